// The library against hostile inputs and bad runs: a state file edited to
// name files elsewhere, markup in the index file, file names that read as
// schemes or hold line breaks, inputs gone missing, runs at the same time,
// a disk that will not take the pages.
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "common/file_descriptor.h"
#include "library_texts.h"

namespace tocsmith::cli::testing {
namespace {

namespace fs = std::filesystem;

// Every file under `dir` (by its path relative to the sandbox) and its bytes.
std::map<std::string, std::string> Contents(const CliSandbox& box, const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(box.File(dir))) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), box.File("")).string()] = ReadFile(entry.path());
  }
  return files;
}

// The state file with the page name of each line that lists `page` replaced.
void RenamePageInState(const CliSandbox& box, const std::string& page, const std::string& name) {
  std::string state = ReadFile(box.File("site/.tocsmith-library"));
  const size_t at = state.find("\n" + page + "\t");
  ASSERT_NE(at, std::string::npos) << state;
  state.replace(at + 1, page.size(), name);
  WriteFile(box.File("site/.tocsmith-library"), state);
}

const std::string DamagedNote = ".tocsmith-library is damaged: the library is made again whole";

struct Case {
  const char* Name;
  // Changes the sandbox after a first build of in/ into site/.
  std::function<void(const CliSandbox&)> Prepare;
  std::vector<std::string> Args;  // after "--library site"
  int ExitCode;
  std::vector<std::string> Unchanged;  // files (or folders, whole) that stay byte for byte
  std::vector<std::string> Absent;     // names that must not exist afterwards
  std::vector<std::string> ErrHas;     // on standard error
  std::vector<std::string> ErrLacks = {};
  // More checks of the sandbox afterwards; the second run's standard error
  // (-q, same arguments) is empty unless `AgainHas` says otherwise.
  std::function<void(const CliSandbox&)> Check = nullptr;
  std::vector<std::string> AgainHas = {};
};

TEST(LibraryHostile, KeepsItsPromises) {
  const auto nothing = [](const CliSandbox&) {};
  const std::string index =
      "0001 The First Protocol. A. Writer. March 2024. (Obsoleted by <svg/onload=alert(1)>, NIC7724, RFC0002)\n"
      "     (Status: INFORMATIONAL)\n\n"
      "0002 The Second Protocol. A. Writer. March 2024. (Status: INFORMATIONAL)\n\n";
  std::string repeated = index;
  for (int i = 0; i < 10'000; ++i) repeated += "0002 The Second Protocol Again. A. Writer. March 2024.\n\n";
  const std::string longEntry = "0003 " + std::string(1 << 20, 'x') + ". A. Writer. March 2024.\n\n";
  const auto pageIsLibrarys = [](const std::string& page) {
    return [page](const CliSandbox& box) {
      EXPECT_NE(ReadFile(box.File("site/" + page)).find("<meta name=\"generator\" content=\"tocsmith library\">"),
                std::string::npos) << page;
    };
  };

  const Case cases[] = {
      {"a state naming a page outside the folder",
       [](const CliSandbox& box) {
         WriteFile(box.File("outside.html"), "mine");
         RenamePageInState(box, "rfc1.html", "../outside.html");
       },
       {"in"}, 0, {"outside.html"}, {}, {DamagedNote}, {}, pageIsLibrarys("rfc1.html")},
      {"a state naming a page by an absolute path",
       [](const CliSandbox& box) {
         WriteFile(box.File("outside.html"), "mine");
         RenamePageInState(box, "rfc1.html", box.File("outside.html"));
       },
       {"in"}, 0, {"outside.html"}, {}, {DamagedNote}, {}, pageIsLibrarys("rfc1.html")},
      {"a state naming the index page as a page",
       [](const CliSandbox& box) { RenamePageInState(box, "rfc1.html", "index.html"); }, {"in"}, 0, {}, {},
       {DamagedNote}, {}, pageIsLibrarys("index.html")},
      {"a state cut short, with a foreign page, a marked one and a note of mine",
       [](const CliSandbox& box) {
         const std::string state = ReadFile(box.File("site/.tocsmith-library"));
         WriteFile(box.File("site/.tocsmith-library"), state.substr(0, state.size() / 2));
         WriteFile(box.File("site/notes.txt"), "mine");
         WriteFile(box.File("site/rfc5.html"), "my own page");
         WriteFile(box.File("in/rfc5.txt"), RfcText(5, "The Fifth Protocol", {}, FirstBody));
         // A page of the library whose input is gone, which only its mark
         // tells: it goes as the run finds no input for it.
         fs::copy_file(box.File("site/rfc1.html"), box.File("site/rfc9.html"));
       },
       {"in"}, 0, {"site/notes.txt", "site/rfc5.html"}, {"site/rfc9.html"},
       {DamagedNote, "rfc5.txt skipped: site/rfc5.html was not written by the library"}, {"rfc1.txt skipped"},
       pageIsLibrarys("rfc2.html"), {"rfc5.txt skipped"}},
      {"an empty state", [](const CliSandbox& box) { WriteFile(box.File("site/.tocsmith-library"), ""); }, {"in"}, 0,
       {}, {}, {DamagedNote}, {"skipped", "was not written"}, pageIsLibrarys("rfc1.html")},
      {"a state of garbage",
       [](const CliSandbox& box) { WriteFile(box.File("site/.tocsmith-library"), std::string(5000, '\t')); },
       {"in"}, 0, {}, {}, {DamagedNote}, {"skipped", "was not written"}, pageIsLibrarys("rfc1.html")},
      {"a state gone, the library's index page still there",
       [](const CliSandbox& box) { fs::remove(box.File("site/.tocsmith-library")); }, {"in"}, 0, {}, {}, {},
       {"skipped", "was not written", "damaged"}, pageIsLibrarys("rfc2.html")},
      {"markup and names of no RFC in the index file",
       [&](const CliSandbox& box) { WriteFile(box.File("rfc-index.txt"), index); }, {"--index", "rfc-index.txt", "in"},
       0, {}, {}, {}, {},
       [](const CliSandbox& box) {
         for (const std::string page : {"site/index.html", "site/rfc1.html"}) {
           const std::string html = ReadFile(box.File(page));
           EXPECT_EQ(html.find("<svg"), std::string::npos) << page;
           EXPECT_NE(html.find("&lt;svg/onload=alert(1)&gt;"), std::string::npos) << page;
           EXPECT_EQ(html.find("rfcNIC7724"), std::string::npos) << page;
           EXPECT_NE(html.find("NIC7724"), std::string::npos) << page;
         }
         EXPECT_NE(ReadFile(box.File("site/index.html")).find("<a href=\"rfc2.html\">2</a>"), std::string::npos);
       }},
      {"a file name that reads as a scheme",
       [](const CliSandbox& box) { WriteFile(box.File("javascript:alert(1).txt"), "A Draft\n\n1.  One\n\n   Text.\n"); },
       {"in", "javascript:alert(1).txt"}, 0, {}, {}, {}, {},
       [](const CliSandbox& box) {
         const std::string html = ReadFile(box.File("site/index.html"));
         EXPECT_EQ(html.find("href=\"javascript:"), std::string::npos);
         EXPECT_NE(html.find("href=\"./javascript%3Aalert%281%29.html\""), std::string::npos);
         EXPECT_TRUE(fs::exists(box.File("site/javascript:alert(1).html")));
       }},
      {"a file name with a line break and an escape",
       [](const CliSandbox& box) {
         WriteFile(box.File("a\nDone without errors!\x1b[2K.txt"), "A Draft\n\n1.  One\n\n   Text.\n");
       },
       {"in", "a\nDone without errors!\x1b[2K.txt"}, 0, {}, {},
       {"a\\nDone without errors!\\x1b[2K.txt: Done without errors!"},
       {"\nDone without errors!\x1b", "\x1b"}},
      {"the input folder missing", nothing, {"gone"}, 1, {"site"}, {}, {"cannot read input 'gone'"}},
      {"an input file missing", nothing, {"in", "in/rfc3.txt"}, 1, {"site"}, {}, {"cannot read input 'in/rfc3.txt'"}},
      {"the input folder empty",
       [](const CliSandbox& box) {
         fs::create_directory(box.File("empty"));
         // What a run killed while writing left: a run that stops leaves it.
         WriteFile(box.File("site/.tocsmith-tmp-99-0-rfc1.html"), "<!DOCTYPE html>");
       },
       {"empty"}, 1,
       {"site"}, {}, {"the inputs hold no document, and the library in 'site' has 2 pages: nothing was changed"}},
      {"only a document that is no RFC",
       [](const CliSandbox& box) { WriteFile(box.File("draft.txt"), "A Draft\n\n1.  One\n\n   Text.\n"); },
       {"draft.txt"}, 1, {"site"}, {"site/draft.html"},
       {"the inputs hold no RFC, and the library in 'site' has 2 pages of RFCs: nothing was changed"}},
      {"an index entry of a megabyte",
       [&](const CliSandbox& box) { WriteFile(box.File("rfc-index.txt"), index + longEntry); },
       {"--index", "rfc-index.txt", "in"}, 0, {}, {},
       {"rfc-index.txt: line 6: an entry of more than 16384 bytes (skipped)"}, {},
       [](const CliSandbox& box) {
         // Its own scripts and style make some 64 KB; the entry would make a megabyte more.
         EXPECT_LT(fs::file_size(box.File("site/index.html")), 128u << 10);
         EXPECT_EQ(ReadFile(box.File("site/index.html")).find("xxxx"), std::string::npos);
       },
       {"line 6: an entry of more than 16384 bytes"}},
      {"ten thousand entries listed again, quiet",
       [&](const CliSandbox& box) { WriteFile(box.File("rfc-index.txt"), repeated); },
       {"-q", "--index", "rfc-index.txt", "in"}, 0, {}, {},
       {"rfc-index.txt: line 6: RFC 2 listed again (skipped)", "100 more notes on entries of the index file left out by -q"},
       {"line 8: RFC 2 listed again"},
       [](const CliSandbox& box) { EXPECT_LT(fs::file_size(box.File("site/.tocsmith-library")), 16u << 10); },
       {"line 6: RFC 2 listed again", "100 more notes"}},
      {"ten thousand entries listed again",
       [&](const CliSandbox& box) { WriteFile(box.File("rfc-index.txt"), repeated); },
       {"--index", "rfc-index.txt", "in"}, 0, {}, {},
       {"rfc-index.txt: line 204: RFC 2 listed again (skipped)\ntocsmith-cli: rfc-index.txt: and 9900 more entries (skipped)\n"},
       {"line 206: RFC 2 listed again"}, nullptr, {"line 6: RFC 2 listed again", "100 more notes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CliSandbox box;
    fs::create_directory(box.File("in"));
    WriteFile(box.File("in/rfc1.txt"), RfcText(1, "The First Protocol", {}, FirstBody));
    WriteFile(box.File("in/rfc0002.txt"), RfcText(2, "The Second Protocol", {"Updates: 1"}, SecondBody));
    const CliResult first = box.Run({"--library", "site", "-q", "in"});
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    c.Prepare(box);
    std::map<std::string, std::string> before;
    for (const std::string& name : c.Unchanged) {
      if (fs::is_directory(box.File(name))) {
        before.merge(Contents(box, name));
      } else {
        before[name] = ReadFile(box.File(name));
      }
    }

    std::vector<std::string> args = {"--library", "site"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const CliResult run = box.Run(args);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err;
    for (const auto& [name, bytes] : before) EXPECT_EQ(ReadFile(box.File(name)), bytes) << name;
    for (const std::string& name : c.Absent) EXPECT_FALSE(fs::exists(box.File(name))) << name;
    for (const std::string& text : c.ErrHas) EXPECT_NE(run.Err.find(text), std::string::npos) << text << "\n" << run.Err;
    for (const std::string& text : c.ErrLacks) EXPECT_EQ(run.Err.find(text), std::string::npos) << text << "\n" << run.Err;
    EXPECT_EQ(run.Err.find(DamagedNote), run.Err.rfind(DamagedNote)) << "said once";
    if (c.Check) c.Check(box);

    if (c.ExitCode != 0) continue;
    // The next run finds the library whole and says nothing more of it.
    std::vector<std::string> again = {"--library", "site", "-q"};
    again.insert(again.end(), c.Args.begin(), c.Args.end());
    const CliResult next = box.Run(again);
    EXPECT_EQ(next.ExitCode, 0) << next.Err;
    for (const std::string& text : c.AgainHas) EXPECT_NE(next.Err.find(text), std::string::npos) << text << "\n" << next.Err;
    if (c.AgainHas.empty()) {
      EXPECT_EQ(next.Err, "");
    }
    EXPECT_EQ(next.Err.find("damaged"), std::string::npos) << next.Err;
  }
}

// An index file of one entry with a title of 128 MB: skipped, and read past
// without being held (a whole reading would take the file's size several
// times over).
TEST(LibraryHostile, AHugeIndexEntryIsReadPastNotHeld) {
  CliSandbox box;
  fs::create_directory(box.File("in"));
  WriteFile(box.File("in/rfc1.txt"), RfcText(1, "The First Protocol", {}, FirstBody));
  const size_t titleSize = size_t{128} << 20;
  WriteFile(box.File("rfc-index.txt"), "0001 The First Protocol. A. Writer. March 2024.\n\n0002 " +
                                           std::string(titleSize, 'x') + ". A. Writer. March 2024.\n");
  const CliResult run = box.Run({"--library", "site", "-q", "--index", "rfc-index.txt", "in"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_NE(run.Err.find("rfc-index.txt: line 3: an entry of more than 16384 bytes (skipped)"), std::string::npos)
      << run.Err;
  EXPECT_LT(run.PeakKiB, static_cast<long>(titleSize / 1024) / 2);
}

class LibraryRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(box_.File("in"));
    for (int number = 1; number <= 12; ++number) WriteInput(number, "Updates: 1");
    const CliResult first = box_.Run({"--library", "site", "-q", "in"});
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
  }
  void WriteInput(int number, const std::string& relation, const std::string& more = "") const {
    WriteFile(box_.File("in/rfc" + std::to_string(number) + ".txt"),
              RfcText(number, "Protocol " + std::to_string(number), {relation}, SecondBody + more));
  }

  CliSandbox box_;
};

// One run at a time: a second one stops, changing nothing, or waits with
// --wait; the lock goes with the process that held it.
TEST_F(LibraryRuns, OneAtATime) {
  const auto before = Contents(box_, "site");
  WriteInput(3, "Obsoletes: 2");
  FileDescriptor lock(::open(box_.File("site/.tocsmith-lock").c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(lock.IsOpen());
  ASSERT_EQ(::flock(lock.Get(), LOCK_EX), 0);

  const CliResult refused = box_.Run({"--library", "site", "in"});
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_NE(refused.Err.find("another run is updating the library in 'site': nothing was changed"), std::string::npos)
      << refused.Err;
  EXPECT_EQ(Contents(box_, "site"), before);

  const pid_t waiting = box_.Start({"--library", "site", "-q", "--wait", "in"});
  ::usleep(300'000);
  EXPECT_EQ(::waitpid(waiting, nullptr, WNOHANG), 0) << "it waits";
  EXPECT_EQ(Contents(box_, "site"), before);
  lock = FileDescriptor();
  const CliResult waited = box_.Finish(waiting);
  EXPECT_EQ(waited.ExitCode, 0) << waited.Err;
  EXPECT_NE(waited.Err.find("waiting for the other run that is updating site"), std::string::npos) << waited.Err;
  EXPECT_NE(ReadFile(box_.File("site/rfc2.html")).find("rfc3.html"), std::string::npos) << "obsoleted by 3 now";
}

// Runs started together, each with --wait, all end well, and no page is lost
// to another's clean-up.
TEST_F(LibraryRuns, RunsStartedTogetherLoseNothing) {
  for (int number = 1; number <= 12; ++number) WriteInput(number, "Obsoletes: 1");
  std::vector<pid_t> runs;
  for (int i = 0; i < 3; ++i) runs.push_back(box_.Start({"--library", "site", "-q", "--wait", "in"}));
  for (const pid_t pid : runs) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const CliResult after = box_.Run({"--library", "site", "-q", "in"});
  EXPECT_EQ(after.ExitCode, 0);
  EXPECT_EQ(after.Err, "");
  const std::string index = ReadFile(box_.File("site/index.html"));
  for (int number = 1; number <= 12; ++number) {
    EXPECT_NE(index.find("href=\"./rfc" + std::to_string(number) + ".html\""), std::string::npos) << number;
  }
}

// A disk that takes no more than 16 KB a file (a file size limit stands in
// for a full disk; the state and standard error stay below it, the pages
// do not): every page that fails says which and why, and keeps its previous
// version.
TEST_F(LibraryRuns, AFullDiskNamesEachFileAndItsReason) {
  const std::string padding(24 << 10, ' ');
  for (int number = 1; number <= 12; ++number) WriteInput(number, "Updates: 1", padding);
  const auto before = Contents(box_, "site");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 16 << 10;
  // Set for the child alone, which takes both with it when it starts.
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const pid_t pid = box_.Start({"--library", "site", "-q", "in"});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  const CliResult run = box_.Finish(pid);

  EXPECT_EQ(run.ExitCode, 1);
  for (int number = 1; number <= 12; ++number) {
    const std::string input = "in/rfc" + std::to_string(number) + ".txt";
    const std::string page = "site/rfc" + std::to_string(number) + ".html";
    EXPECT_NE(run.Err.find(input + ": cannot write output '" + page + "': File too large\n" + input +
                           ": The previous page is kept\n"),
              std::string::npos) << page << "\n" << run.Err;
    EXPECT_EQ(ReadFile(box_.File(page)), before.at(page)) << page;
  }
  for (const auto& [name, bytes] : Contents(box_, "site")) {
    EXPECT_FALSE(name.starts_with("site/.tocsmith-tmp-")) << name;
  }

  const CliResult again = box_.Run({"--library", "site", "-q", "in"});
  EXPECT_EQ(again.ExitCode, 0) << again.Err;
  EXPECT_GT(fs::file_size(box_.File("site/rfc2.html")), padding.size());
}

}  // namespace
}  // namespace tocsmith::cli::testing
