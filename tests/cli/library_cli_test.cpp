// The library as the command line makes it: a folder of RFC texts in, a site
// of pages and an index out, brought up to date by running the same command
// again.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>


#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "library_pages.h"
#include "library_test.h"
#include "library_texts.h"

namespace tocsmith::cli::testing {
namespace {

namespace fs = std::filesystem;

class LibraryCli : public LibraryTest {
 protected:
  void SetUp() override {
    WriteFile(In("rfc1.txt"), RfcText(1, "The First Protocol", {}, FirstBody));
    WriteFile(In("rfc0002.txt"), RfcText(2, "The Second Protocol", {"Updates: 1"}, SecondBody));
  }
};

TEST_F(LibraryCli, BuildsLinkedPagesAndAnIndexThenKeepsWhatDidNotChange) {
  const CliResult first = Build();
  ASSERT_EQ(first.ExitCode, 0) << first.Err;
  EXPECT_NE(first.Err.find("2 pages written, 0 kept, 0 removed: site/index.html"), std::string::npos) << first.Err;
  const std::string second = ReadFile(Site("rfc2.html"));
  EXPECT_NE(second.find("href=\"rfc1.html#section-2\""), std::string::npos);
  EXPECT_NE(second.find("href=\"https://www.rfc-editor.org/rfc/rfc7\""), std::string::npos);
  EXPECT_NE(second.find("href=\"index.html\""), std::string::npos);
  // Without an index file the relations come from the headers, both ways.
  EXPECT_NE(ReadFile(Site("rfc1.html")).find("href=\"rfc2.html\""), std::string::npos);
  const std::string index = ReadFile(Site("index.html"));
  EXPECT_LT(index.find("RFC 2<"), index.find("RFC 1<")) << "newest first";
  EXPECT_TRUE(fs::exists(Site(".tocsmith-library")));

  const auto before = Inodes(Site());
  const CliResult again = Build({"-q"});
  ASSERT_EQ(again.ExitCode, 0) << again.Err;
  EXPECT_EQ(again.Err, "");
  EXPECT_EQ(Rewritten(before, Site()), std::vector<std::string>{});
  EXPECT_EQ(Inodes(Site()).size(), before.size()) << "no temporary file left";
}

// A page's links to the sections of another reach them whether that page is
// written before it or after it; the ids the library keeps for the next run
// are those of the pages as written.
TEST_F(LibraryCli, SectionLinksReachPagesWrittenBeforeAndAfter) {
  WriteFile(In("rfc1.txt"), RfcText(1, "The First Protocol", {}, FirstBody + "\n   See Section 2 of RFC 3.\n"));
  WriteFile(In("rfc3.txt"), RfcText(3, "The Third Protocol", {}, SecondBody));
  // One page at a time, in the order of the inputs' names.
  const auto build = [&] { return sandbox_.Run({"--library", "site", "-j", "1", "in"}); };
  const CliResult first = build();
  ASSERT_EQ(first.ExitCode, 0) << first.Err;
  EXPECT_NE(ReadFile(Site("rfc1.html")).find("href=\"rfc3.html#section-2\""), std::string::npos) << "written after";
  EXPECT_NE(ReadFile(Site("rfc3.html")).find("href=\"rfc1.html#section-2\""), std::string::npos) << "written before";

  // Text that changes no heading: the pages linking to its sections stay.
  const auto before = Inodes(Site());
  WriteFile(In("rfc3.txt"), RfcText(3, "The Third Protocol", {}, SecondBody + "\n   Even more.\n"));
  const CliResult second = build();
  ASSERT_EQ(second.ExitCode, 0) << second.Err;
  EXPECT_EQ(Rewritten(before, Site()), std::vector<std::string>{"rfc3.html"});
}

// Each input is read once: an RFC a page names that comes later is read
// ahead for its section ids and its page written then, within the page that
// names it; a chain of such RFCs too long to write one within another has
// the rest held for their own turn or, too large to hold, read again then. A
// page that names an RFC whose input fails links to the RFC's address, not
// to a page that is not there. However many pages are written at a time,
// they come out the same.
TEST_F(LibraryCli, APageWaitsForTheRfcsItNames) {
  WriteFile(In("rfc1.txt"), RfcText(1, "The First Protocol", {}, FirstBody + "\n   See Section 2 of RFC 3 and RFC 4.\n"));
  WriteFile(In("rfc0002.txt"), RfcText(2, "The Second Protocol", {}, FirstBody + "\n   See Section 2 of RFC 5.\n"));
  WriteFile(In("rfc3.txt"), RfcText(3, "The Third Protocol", {}, SecondBody));
  fs::create_symlink("nowhere.txt", In("rfc4.txt"));
  std::string large = FirstBody;
  while (large.size() < (size_t{1} << 20) + 1000) large += "\n   A line of text that makes this RFC large.\n";
  WriteFile(In("rfc5.txt"), RfcText(5, "The Fifth Protocol", {}, large));
  // RFC 10 names RFC 11, which names RFC 12, and so on.
  constexpr int ChainBegin = 10, ChainEnd = 24;
  for (int n = ChainBegin; n <= ChainEnd; ++n) {
    const std::string next = n < ChainEnd ? "\n   See Section 2 of RFC " + std::to_string(n + 1) + ".\n" : "";
    WriteFile(In("rfc" + std::to_string(n) + ".txt"), RfcText(n, "A Link in the Chain", {}, SecondBody + next));
  }
  std::map<std::string, std::string> pages[2];
  for (const int jobs : {1, 4}) {
    std::map<std::string, std::string>& got = pages[jobs == 1 ? 0 : 1];
    fs::remove_all(Site());
    const CliResult run = sandbox_.Run({"--library", "site", "-j", std::to_string(jobs), "in"});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_NE(run.Err.find("in/rfc4.txt: cannot read"), std::string::npos) << run.Err;
    for (const char* page : {"rfc1.html", "rfc2.html", "rfc3.html", "rfc5.html", "index.html"}) {
      got[page] = ReadFile(Site(page));
    }
    for (int n = ChainBegin; n <= ChainEnd; ++n) {
      const std::string page = "rfc" + std::to_string(n) + ".html";
      got[page] = ReadFile(Site(page));
      if (n == ChainEnd) continue;
      const std::string link = "href=\"rfc" + std::to_string(n + 1) + ".html#section-2\"";
      EXPECT_NE(got[page].find(link), std::string::npos) << page << " " << jobs;
    }
    EXPECT_NE(got["rfc1.html"].find("href=\"rfc3.html#section-2\""), std::string::npos) << jobs;
    EXPECT_EQ(got["rfc1.html"].find("href=\"rfc4.html"), std::string::npos) << jobs;
    EXPECT_NE(got["rfc1.html"].find("href=\"https://www.rfc-editor.org/rfc/rfc4\""), std::string::npos) << jobs;
    EXPECT_NE(got["rfc2.html"].find("href=\"rfc5.html#section-2\""), std::string::npos) << jobs;
    EXPECT_TRUE(got["rfc5.html"].ends_with("</html>\n")) << jobs;
    EXPECT_FALSE(fs::exists(Site("rfc4.html")));
  }
  EXPECT_EQ(pages[0], pages[1]);
}

TEST_F(LibraryCli, RewritesOnlyThePagesAChangeReaches) {
  ASSERT_EQ(Build().ExitCode, 0);
  struct Step {
    const char* Name;
    std::function<void()> Change;
    std::vector<std::string> Rewritten;
    std::string Summary;
  };
  const Step steps[] = {
      {"one input changed, nothing else depends on what changed",
       [&] { WriteFile(In("rfc0002.txt"), RfcText(2, "The Second Protocol", {"Updates: 1"}, SecondBody + "\n   Even more: <https://www.rfc-editor.org/info/rfc4>.\n")); },
       {"rfc2.html"}, "1 page written, 1 kept, 0 removed"},
      {"a new RFC that obsoletes an old one rewrites the old one's page",
       [&] { WriteFile(In("rfc3.txt"), RfcText(3, "The Third Protocol", {"Obsoletes: 1"}, FirstBody)); },
       {"rfc1.html"}, "2 pages written, 1 kept, 0 removed"},
      // rfc3.html links to rfc1.html from its "Obsoletes:" line: a page that
      // links to an RFC is written again when that RFC's headings change.
      {"a heading that is gone rewrites the pages that link to it",
       [&] { WriteFile(In("rfc1.txt"), RfcText(1, "The First Protocol", {}, "1.  Introduction\n\n   Hello.\n")); },
       {"rfc1.html", "rfc2.html", "rfc3.html"}, "3 pages written, 0 kept, 0 removed"},
      {"a page removed by hand is written again",
       [&] { fs::remove(Site("rfc2.html")); },
       {"rfc2.html"}, "1 page written, 2 kept, 0 removed"},
      {"an input removed takes its page and its row",
       [&] { fs::remove(In("rfc3.txt")); },
       {"rfc1.html"}, "1 page written, 1 kept, 1 removed"},
      {"an RFC that a page names only by the URL of its page on the web comes",
       [&] { WriteFile(In("rfc4.txt"), RfcText(4, "The Fourth Protocol", {}, FirstBody)); },
       {"rfc2.html"}, "2 pages written, 1 kept, 0 removed"},
  };
  for (const Step& step : steps) {
    const auto before = Inodes(Site());
    step.Change();
    const auto changed = Inodes(Site());
    const CliResult run = Build();
    ASSERT_EQ(run.ExitCode, 0) << step.Name << "\n" << run.Err;
    EXPECT_EQ(Rewritten(before, Site(), &changed), step.Rewritten) << step.Name;
    EXPECT_NE(run.Err.find(step.Summary), std::string::npos) << step.Name << "\n" << run.Err;
  }
  EXPECT_FALSE(fs::exists(Site("rfc3.html")));
  EXPECT_EQ(ReadFile(Site("index.html")).find("RFC 3<"), std::string::npos);
  EXPECT_EQ(ReadFile(Site("rfc1.html")).find("rfc3.html"), std::string::npos);
  EXPECT_EQ(ReadFile(Site("rfc2.html")).find("rfc1.html#section-2"), std::string::npos) << "a link to a heading that is gone";
  EXPECT_NE(ReadFile(Site("rfc2.html")).find("<a href=\"rfc4.html\">https://www.rfc-editor.org/info/rfc4</a>"),
            std::string::npos);
}

// An index file of the two RFCs of the fixture and one the library lacks.
const std::string SmallIndex =
    "RFC INDEX\n\n0001 The First Protocol. A. Writer. March 2024. (Format: TXT=1 bytes) (Updated by RFC0002)\n"
    "     (Status: INFORMATIONAL)\n\n0002 The Second Protocol. A. Writer. March 2024. (Format: TXT=1 bytes)\n"
    "     (Updates RFC0001) (Status: INFORMATIONAL)\n\n0005 Absent Protocol. B. Other. May 2024. (Status: "
    "EXPERIMENTAL)\n";

TEST_F(LibraryCli, AChangedIndexFileRewritesThePagesItChanges) {
  const std::string index = SmallIndex;
  WriteFile(sandbox_.File("rfc-index.txt"), index);
  const CliResult first = Build({"--index", "rfc-index.txt"});
  ASSERT_EQ(first.ExitCode, 0) << first.Err;
  const std::string page = ReadFile(Site("index.html"));
  EXPECT_NE(page.find("https://www.rfc-editor.org/rfc/rfc5\">RFC 5</a><span class=\"mark\">absent"), std::string::npos);

  const auto before = Inodes(Site());
  std::string changed = index;
  changed.replace(changed.find("(Status: INFORMATIONAL)\n\n0002"), 23, "(Status: HISTORIC)");
  WriteFile(sandbox_.File("rfc-index.txt"), changed);
  const CliResult second = Build({"--index", "rfc-index.txt"});
  ASSERT_EQ(second.ExitCode, 0) << second.Err;
  EXPECT_EQ(Rewritten(before, Site()), std::vector<std::string>{"rfc1.html"});
  EXPECT_NE(ReadFile(Site("rfc1.html")).find("HISTORIC"), std::string::npos);
}

// A run that finds the settings, the index file, the inputs and every page as
// the last run left them writes nothing, not even the state; any change of
// one of them is still noticed.
TEST_F(LibraryCli, ARunThatFindsNothingChangedWritesNothingAndEveryChangeIsNoticed) {
  // An entry given twice: the note on it comes with every run.
  const std::string index = SmallIndex + "\n0002 The Second Protocol Again. A. Writer. March 2024.\n";
  std::string historic = index;
  historic.replace(historic.find("(Status: INFORMATIONAL)\n\n0002"), 23, "(Status: HISTORIC)");
  const std::string note = "rfc-index.txt: line 11: RFC 2 listed again (skipped)";
  WriteFile(sandbox_.File("rfc-index.txt"), index);
  ASSERT_EQ(Build({"--index", "rfc-index.txt"}).ExitCode, 0);
  const std::vector<std::string> otherUrl = {"--rfc-url", "https://example.org/{n}"};
  struct Step {
    const char* Name;
    std::function<void()> Change;
    std::vector<std::string> Options;
    std::vector<std::string> Rewritten;
    bool IndexPageWritten;
    std::string Summary;
  };
  const Step steps[] = {
      {"nothing", [] {}, {}, {}, false, "0 pages written, 2 kept, 0 removed"},
      {"the index file changed", [&] { WriteFile(sandbox_.File("rfc-index.txt"), historic); }, {}, {"rfc1.html"},
       true, "1 page written, 1 kept, 0 removed"},
      {"the index file written again as it was", [&] { WriteFile(sandbox_.File("rfc-index.txt"), historic); }, {},
       {}, false, "0 pages written, 2 kept, 0 removed"},
      {"a page removed", [&] { fs::remove(Site("rfc2.html")); }, {}, {"rfc2.html"}, false,
       "1 page written, 1 kept, 0 removed"},
      {"the index page removed", [&] { fs::remove(Site("index.html")); }, {}, {}, true,
       "0 pages written, 2 kept, 0 removed"},
      {"the index page changed", [&] { WriteFile(Site("index.html"), "mine"); }, {}, {}, true,
       "0 pages written, 2 kept, 0 removed"},
      {"another setting", [] {}, otherUrl, {"rfc1.html", "rfc2.html"}, true, "2 pages written, 0 kept, 0 removed"},
      {"an input changed", [&] { WriteFile(In("rfc1.txt"), RfcText(1, "The First Protocol", {}, SecondBody)); },
       otherUrl, {"rfc1.html"}, false, "1 page written, 1 kept, 0 removed"},
      {"an input removed", [&] { fs::remove(In("rfc1.txt")); }, otherUrl, {"rfc2.html"}, true,
       "1 page written, 0 kept, 1 removed"},
  };
  for (const Step& step : steps) {
    const auto before = Inodes(Site());
    step.Change();
    const auto changed = Inodes(Site());
    std::vector<std::string> options = {"--index", "rfc-index.txt"};
    options.insert(options.end(), step.Options.begin(), step.Options.end());
    const CliResult run = Build(options);
    ASSERT_EQ(run.ExitCode, 0) << step.Name << "\n" << run.Err;
    EXPECT_NE(run.Err.find(step.Summary), std::string::npos) << step.Name << "\n" << run.Err;
    EXPECT_NE(run.Err.find(note), std::string::npos) << step.Name << "\n" << run.Err;
    EXPECT_EQ(Rewritten(before, Site(), &changed), step.Rewritten) << step.Name;
    const auto after = Inodes(Site());
    // As with the pages: an index page removed by the step may be written
    // again under its old inode.
    EXPECT_EQ(!changed.contains("index.html") || before.at("index.html") != after.at("index.html"),
              step.IndexPageWritten) << step.Name;
    EXPECT_NE(ReadFile(Site("index.html")), "mine") << step.Name;
    if (step.Name == std::string("nothing")) {
      EXPECT_EQ(before, after) << "not even the state is written";
    }
  }
}

// A library whose state an earlier version wrote is taken as it is. The
// second version's state lacks the hash of the index page's text alone: a
// run that finds nothing changed leaves it all, state included. The first
// lacks the index file's and the index page's stamps too: the pages are
// kept, and the index page, which that state does not tell, is written
// again.
TEST_F(LibraryCli, ALibraryOfAnEarlierVersionIsKept) {
  WriteFile(sandbox_.File("rfc-index.txt"), SmallIndex);
  ASSERT_EQ(Build({"--index", "rfc-index.txt"}).ExitCode, 0);
  const std::string current = ReadFile(Site(".tocsmith-library"));
  ASSERT_TRUE(current.starts_with("tocsmith-library 3\n"));
  const size_t third = current.find('\n', current.find('\n') + 1) + 1;
  const size_t fourth = current.find('\n', third) + 1;
  const size_t pages = current.find('\n', fourth) + 1;
  const std::string second = "tocsmith-library 2\n" + current.substr(19, fourth - 19) +
                             current.substr(fourth, current.rfind('\t', pages) - fourth) + "\n" +
                             current.substr(pages);
  const std::string first = "tocsmith-library 1\n" + current.substr(19, third - 19) + current.substr(pages);
  struct Case {
    const char* Name;
    std::string State;
    bool IndexPageWritten;
  };
  for (const Case& c : {Case{"second", second, false}, Case{"first", first, true}}) {
    WriteFile(Site(".tocsmith-library"), c.State);
    const auto before = Inodes(Site());
    const CliResult run = Build({"--index", "rfc-index.txt"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(run.Err.find("0 pages written, 2 kept, 0 removed"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("cannot be read"), std::string::npos) << run.Err;
    EXPECT_EQ(Rewritten(before, Site()), std::vector<std::string>{}) << c.Name;
    EXPECT_EQ(Inodes(Site()).at("index.html") != before.at("index.html"), c.IndexPageWritten) << c.Name;
    const std::string now = ReadFile(Site(".tocsmith-library"));
    if (c.IndexPageWritten) {
      EXPECT_TRUE(now.starts_with("tocsmith-library 3\n")) << c.Name;
      EXPECT_TRUE(now.ends_with(current.substr(pages))) << c.Name << ": the pages' lines as they were";
    } else {
      EXPECT_EQ(now, c.State) << c.Name;
    }
  }
}

TEST_F(LibraryCli, AFailingInputKeepsItsPreviousPageAndTheOthersAreWritten) {
  ASSERT_EQ(Build().ExitCode, 0);
  const std::string oldPage = ReadFile(Site("rfc2.html"));
  fs::remove(In("rfc0002.txt"));
  fs::create_symlink("nowhere.txt", In("rfc0002.txt"));
  WriteFile(In("rfc1.txt"), RfcText(1, "The First Protocol Revised", {}, FirstBody));
  const CliResult run = Build({"-q"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("in/rfc0002.txt: Something went wrong :(\n"
                         "in/rfc0002.txt: cannot read 'in/rfc0002.txt': No such file or directory\n"),
            std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("in/rfc0002.txt: The previous page is kept"), std::string::npos) << run.Err;
  EXPECT_EQ(ReadFile(Site("rfc2.html")), oldPage);
  EXPECT_NE(ReadFile(Site("rfc1.html")).find("Revised"), std::string::npos);
  EXPECT_NE(ReadFile(Site("index.html")).find("RFC 2<"), std::string::npos);
}

TEST_F(LibraryCli, LeavesWhatItDidNotWriteAndReplacesLinksNotTheirTargets) {
  fs::create_directory(Site());
  WriteFile(Site("notes.txt"), "mine");
  WriteFile(Site("rfc5.html"), "my own page");
  WriteFile(In("rfc5.txt"), RfcText(5, "The Fifth Protocol", {}, FirstBody));
  const CliResult first = Build();
  ASSERT_EQ(first.ExitCode, 0) << first.Err;
  EXPECT_NE(first.Err.find("rfc5.txt skipped: site/rfc5.html was not written by the library"),
            std::string::npos) << first.Err;
  EXPECT_EQ(ReadFile(Site("rfc5.html")), "my own page");

  // A page replaced by a link to a file elsewhere: the link is replaced, the
  // file it points to stays as it is.
  WriteFile(sandbox_.File("elsewhere.html"), "elsewhere");
  fs::remove(Site("rfc1.html"));
  fs::create_symlink("../elsewhere.html", Site("rfc1.html"));
  WriteFile(In("rfc1.txt"), RfcText(1, "The First Protocol Revised", {}, FirstBody));
  fs::remove(In("rfc5.txt"));
  const CliResult second = Build();
  ASSERT_EQ(second.ExitCode, 0) << second.Err;
  EXPECT_EQ(ReadFile(sandbox_.File("elsewhere.html")), "elsewhere");
  EXPECT_FALSE(fs::is_symlink(Site("rfc1.html")));
  EXPECT_NE(ReadFile(Site("rfc1.html")).find("Revised"), std::string::npos);
  EXPECT_EQ(ReadFile(Site("notes.txt")), "mine");
  EXPECT_EQ(ReadFile(Site("rfc5.html")), "my own page");
}

// Killed at whatever moment, a run leaves every page of the library before
// it whole, and the next run finishes the work and leaves no temporary file.
TEST_F(LibraryCli, AnInterruptedRunLeavesThePreviousLibraryWhole) {
  for (int number = 10; number < 250; ++number) {
    WriteFile(In("rfc" + std::to_string(number) + ".txt"), RfcText(number, "Protocol " + std::to_string(number), {"Updates: 1"}, SecondBody));
  }
  ASSERT_EQ(Build({"-q"}).ExitCode, 0);
  for (int number = 10; number < 250; ++number) {
    WriteFile(In("rfc" + std::to_string(number) + ".txt"), RfcText(number, "Protocol " + std::to_string(number), {"Obsoletes: 2"}, SecondBody));
  }
  for (const int delayMs : {5, 30, 120}) {
    const pid_t pid = sandbox_.Start({"--library", "site", "-q", "in"});
    ::usleep(delayMs * 1000);
    ::kill(pid, SIGKILL);
    sandbox_.Finish(pid);
    for (const auto& entry : fs::directory_iterator(Site())) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".html") && !name.starts_with(".")) {
        EXPECT_TRUE(ReadFile(entry.path().string()).ends_with("</html>\n")) << name << " after " << delayMs << " ms";
      }
    }
    EXPECT_TRUE(fs::exists(Site("index.html")));
    EXPECT_TRUE(fs::exists(Site("rfc249.html")));
  }
  const CliResult last = Build({"-q"});
  ASSERT_EQ(last.ExitCode, 0) << last.Err;
  EXPECT_EQ(last.Err, "") << "no page of the interrupted runs is taken for a foreign file";
  for (const auto& entry : fs::directory_iterator(Site())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".tocsmith-tmp-")) << entry.path();
  }
  EXPECT_NE(ReadFile(Site("rfc2.html")).find("rfc249.html"), std::string::npos) << "obsoleted by the new versions";
  EXPECT_NE(ReadFile(Site("rfc249.html")).find("Obsoletes"), std::string::npos);
}

TEST_F(LibraryCli, DuplicatesAndNameClashesAreReportedAndSkipped) {
  WriteFile(In("rfc01.txt"), RfcText(1, "Another First", {}, FirstBody));
  WriteFile(sandbox_.File("index.txt"), "A document named like the index page.\n");
  WriteFile(sandbox_.File("draft-mine.txt"), "My Own Draft\n\n1.  Introduction\n\n   Text.\n");
  const CliResult run = sandbox_.Run({"--library", "site", "in", "index.txt", "draft-mine.txt"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_NE(run.Err.find("in/rfc1.txt skipped: RFC 1 is already given by in/rfc01.txt"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("index.txt skipped: its page would be named index.html"), std::string::npos) << run.Err;
  EXPECT_NE(ReadFile(Site("rfc1.html")).find("Another First"), std::string::npos);
  EXPECT_TRUE(fs::exists(Site("draft-mine.html")));
  const std::string index = ReadFile(Site("index.html"));
  EXPECT_NE(index.find("Other documents"), std::string::npos);
  EXPECT_NE(index.find("href=\"./draft-mine.html\""), std::string::npos);
}

TEST_F(LibraryCli, AnIndexFileThatCannotServeStopsBeforeAnythingIsWritten) {
  WriteFile(sandbox_.File("empty-index.txt"), "RFC INDEX\n\nNo entries here.\n");
  const struct {
    const char* Name;
    std::string Index;
    std::string Message;
  } cases[] = {
      {"missing", "missing-index.txt", "missing-index.txt"},
      {"no entry", "empty-index.txt", "holds no RFC entry"},
  };
  for (const auto& c : cases) {
    const CliResult run = Build({"--index", c.Index});
    EXPECT_EQ(run.ExitCode, 1) << c.Name;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << c.Name << "\n" << run.Err;
    EXPECT_FALSE(fs::exists(Site())) << c.Name;
  }
}

TEST_F(LibraryCli, OptionsOfSingleDocumentsAreUsageErrors) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--library", "site", "--toc", "toc.txt", "in"},
           {"--library", "site", "--find-topics", "in"},
           {"--library", "site", "--style", "classic", "in"},
           {"--library", "site", "-o", "out.html", "in"},
           {"--index", "rfc-index.txt", "in/rfc1.txt"},
       }) {
    const CliResult run = sandbox_.Run(args);
    EXPECT_EQ(run.ExitCode, 2) << args[2];
    EXPECT_NE(run.Err.find("usage:"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(Site()));
}

}  // namespace
}  // namespace tocsmith::cli::testing
