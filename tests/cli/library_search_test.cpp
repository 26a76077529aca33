// The library's search index as the command line keeps it: the files in
// search/ and the store beside the pages, brought up to date with them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "library_pages.h"
#include "library_test.h"
#include "library_texts.h"

namespace tocsmith::cli::testing {
namespace {

namespace fs = std::filesystem;

const std::string ThirdBody = "1.  Overview\n\n   Widgets, gadgets and RFC 1.\n\n2.  Widget Rules\n\n   Rules.\n";

// The names a manifest gives, with ".js".
std::set<std::string> NamedBy(const std::string& manifest) {
  std::set<std::string> names;
  // Group 1 is a quoted name made of w, p or t, a dash and sixteen lowercase hex digits. For
  // example "\"p-0123456789abcdef\"" gives "p-0123456789abcdef.js". The set drops a name that the
  // manifest gives more than once.
  const std::regex name("\"([wpt]-[0-9a-f]{16})\"");
  for (auto it = std::sregex_iterator(manifest.begin(), manifest.end(), name); it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1].str() + ".js");
  }
  return names;
}

// Every entry counts, folder or file, but the walk is not recursive. A sorted set lets a whole
// folder be compared with an expected set regardless of listing order.
std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

class LibrarySearch : public LibraryTest {
 protected:
  void SetUp() override {
    // RFC 2 carries "Updates: 1", and the texts of RFC 2 and RFC 3 both mention RFC 1, so every
    // test starts with pages that name one another.
    WriteFile(In("rfc1.txt"), RfcText(1, "The First Protocol", {}, FirstBody));
    WriteFile(In("rfc2.txt"), RfcText(2, "The Second Protocol", {"Updates: 1"}, SecondBody));
    WriteFile(In("rfc3.txt"), RfcText(3, "The Widget Protocol", {}, ThirdBody));
  }
  // The manifest of `site` and every file it names, each as it reads.
  std::map<std::string, std::string> IndexOf(const std::string& site) const {
    // Every file is read as text into a map keyed by name. Comparing two such maps compares two
    // indexes file by file and byte by byte.
    std::map<std::string, std::string> files;
    const std::string manifest = ReadFile(Site("search/manifest.js", site));
    files["manifest.js"] = manifest;
    for (const std::string& name : NamedBy(manifest)) {
      // This is EXPECT rather than ASSERT, so each name the manifest gives but the folder lacks is
      // reported on its own.
      EXPECT_TRUE(fs::exists(Site("search/" + name, site))) << site << ": " << name;
      files[name] = ReadFile(Site("search/" + name, site));
    }
    return files;
  }
};

TEST_F(LibrarySearch, AnUpdatedIndexIsTheFreshOneAndKeepsThePreviousManifestsFiles) {
  ASSERT_EQ(Build().ExitCode, 0);
  const std::string firstManifest = ReadFile(Site("search/manifest.js"));
  EXPECT_NE(firstManifest.find("\"docs\": [\n[\"rfc1.html\", \"t-"), std::string::npos) << firstManifest;
  // RFC 1 is named by the texts of RFC 2 and RFC 3.
  EXPECT_NE(firstManifest.find("\"rfc1.html\", \"t-"), std::string::npos);
  // The trailing 2 in RFC 1's entry is checked because two texts name RFC 1.
  EXPECT_TRUE(std::regex_search(firstManifest, std::regex("\\[\"rfc1.html\", \"t-[0-9a-f]{16}\", 2\\]")))
      << firstManifest;
  EXPECT_TRUE(fs::exists(Site(".tocsmith-search")));

  // One RFC changed, one added, one removed.
  WriteFile(In("rfc1.txt"), RfcText(1, "The First Protocol", {}, FirstBody + "\n3.  More\n\n   Sprockets.\n"));
  WriteFile(In("rfc4.txt"), RfcText(4, "The Fourth Protocol", {}, SecondBody));
  fs::remove(In("rfc3.txt"));
  ASSERT_EQ(Build().ExitCode, 0);
  // A library built into an empty folder from the same inputs is the index made from scratch. The
  // updated index must match it exactly.
  fs::create_directory(sandbox_.File("fresh"));
  ASSERT_EQ(Build({}, "fresh").ExitCode, 0);
  const auto updated = IndexOf("site");
  EXPECT_EQ(updated, IndexOf("fresh"));
  EXPECT_NE(updated.at("manifest.js"), firstManifest);
  // Besides the new manifest's files, only the previous one's are there.
  std::set<std::string> expected = NamedBy(updated.at("manifest.js"));
  const std::set<std::string> previous = NamedBy(firstManifest);
  expected.insert(previous.begin(), previous.end());
  expected.insert("manifest.js");
  EXPECT_EQ(FilesIn(Site("search")), expected);

  // Nothing changed: no search file is written, nor the store.
  const auto before = Inodes(Site("search"));
  const auto storeBefore = Inodes(Site());
  const CliResult again = Build();
  ASSERT_EQ(again.ExitCode, 0) << again.Err;
  EXPECT_EQ(Inodes(Site("search")), before);
  EXPECT_EQ(Inodes(Site()), storeBefore);

  // Another change: the files of the first manifest go, the second's stay.
  WriteFile(In("rfc4.txt"), RfcText(4, "The Fourth Protocol", {}, ThirdBody));
  ASSERT_EQ(Build().ExitCode, 0);
  // After a second update, the files that only the first manifest named are gone. What stays is
  // the union of the current and the previous manifest.
  std::set<std::string> now = NamedBy(ReadFile(Site("search/manifest.js")));
  const std::set<std::string> second = NamedBy(updated.at("manifest.js"));
  now.insert(second.begin(), second.end());
  now.insert("manifest.js");
  EXPECT_EQ(FilesIn(Site("search")), now);
}

TEST_F(LibrarySearch, AMissingOrDamagedPartIsMadeAgain) {
  ASSERT_EQ(Build().ExitCode, 0);
  const auto built = IndexOf("site");
  const std::string store = ReadFile(Site(".tocsmith-search"));
  std::string shard;
  // std::map iterates in name order, so the shard kept is the last p- name and the text kept is
  // the last t- name.
  for (const auto& [name, text] : built) {
    if (name.starts_with("p-")) shard = name;
  }
  ASSERT_FALSE(shard.empty());
  std::string text;
  for (const auto& [name, bytes] : built) {
    if (name.starts_with("t-")) text = name;
  }
  struct Case {
    const char* Name;
    std::function<void()> Damage;
    // Only a store that is present but unreadable has to be reported on stderr. Parts that are
    // simply gone are made again without that message.
    bool Noted = false;
  };
  const Case cases[] = {
      {"the store emptied", [&] { WriteFile(Site(".tocsmith-search"), ""); }, true},
      {"the store cut short", [&] { WriteFile(Site(".tocsmith-search"), store.substr(0, store.size() / 2)); }, true},
      {"the store gone", [&] { fs::remove(Site(".tocsmith-search")); }},
      {"a shard gone", [&] { fs::remove(Site("search/" + shard)); }},
      {"a text gone", [&] { fs::remove(Site("search/" + text)); }},
      {"the manifest gone", [&] { fs::remove(Site("search/manifest.js")); }},
      // As a run cut short after the store leaves it: the store names
      // another manifest than the one in place.
      {"the manifest another's",
       [&] { WriteFile(Site("search/manifest.js"), "tocsmithSearch(\"manifest\", {\"format\": 1});\n"); }},
      {"the folder gone", [&] { fs::remove_all(Site("search")); }},
  };
  // The cases share one site. Each case damages the index as the previous rebuild left it, and
  // each rebuild must give back the first index and store exactly.
  for (const Case& c : cases) {
    c.Damage();
    const CliResult run = Build();
    ASSERT_EQ(run.ExitCode, 0) << c.Name << "\n" << run.Err;
    EXPECT_EQ(run.Err.find("site/.tocsmith-search is damaged: the search index is made again from the inputs") !=
                  std::string::npos,
              c.Noted)
        << c.Name << "\n"
        << run.Err;
    EXPECT_EQ(IndexOf("site"), built) << c.Name;
    EXPECT_TRUE(ReadFile(Site(".tocsmith-search")) == store) << c.Name << ": the store as it was";
  }
}

TEST_F(LibrarySearch, TheManifestNamesAPageAsTheIndexPageLinksIt) {
  // A name with a space, a '#' and a byte of no UTF-8, which JSON could
  // only give as U+FFFD.
  WriteFile(In("caf\xE9 #1.txt"), "   Notes\n\n1.  Widgets\n\n   Widgets here.\n");
  // Both the "in" folder and the odd file are inputs, so the manifest holds the RFC pages as well
  // as the odd page.
  const CliResult run = Build({"in"}, "site", "in/caf\xE9 #1.txt");
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  ASSERT_TRUE(fs::exists(Site("caf\xE9 #1.html")));
  // Each byte is percent-encoded: 0xE9 becomes %E9, the space %20 and '#' %23. The manifest must
  // carry this same href, not a JSON string of the raw name.
  EXPECT_NE(ReadFile(Site("index.html")).find("href=\"./caf%E9%20%231.html\""), std::string::npos);
  const std::string manifest = ReadFile(Site("search/manifest.js"));
  EXPECT_NE(manifest.find("[\"caf%E9%20%231.html\", \"t-"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("[\"rfc1.html\", \"t-"), std::string::npos) << manifest;
}

TEST_F(LibrarySearch, ATemporaryFileOfARunCutShortGoes) {
  ASSERT_EQ(Build().ExitCode, 0);
  // The name looks like a leftover from a run cut short in search/. The next build must delete it.
  const std::string temporary = Site("search/.tocsmith-tmp-1-1-p-0123456789abcdef.js");
  WriteFile(temporary, "tocsmithSearch(\"p-0123");
  ASSERT_EQ(Build().ExitCode, 0);
  EXPECT_FALSE(fs::exists(temporary));
}

TEST_F(LibrarySearch, ASearchThatIsNoFolderOfItsOwnIsRefused) {
  fs::create_directory(Site());
  fs::create_directory(sandbox_.File("elsewhere"));
  struct Case {
    const char* Name;
    std::function<void()> Make;
    std::string Error;
  };
  // Both cases must fail with exit code 1 before any page is written. The link's target folder
  // must stay empty too.
  const Case cases[] = {
      {"a symbolic link", [&] { fs::create_directory_symlink("../elsewhere", Site("search")); },
       "cannot use the search folder 'site/search': it is a symbolic link"},
      {"a file", [&] { WriteFile(Site("search"), "mine"); },
       "cannot use the search folder 'site/search': it is not a folder"},
  };
  for (const Case& c : cases) {
    c.Make();
    const CliResult run = Build();
    EXPECT_EQ(run.ExitCode, 1) << c.Name;
    EXPECT_NE(run.Err.find(c.Error), std::string::npos) << c.Name << "\n" << run.Err;
    EXPECT_FALSE(fs::exists(Site("rfc1.html"))) << c.Name << ": nothing is written";
    EXPECT_TRUE(fs::is_empty(sandbox_.File("elsewhere"))) << c.Name;
    // fs::remove deletes the link or the file, never the link's target, so the next case starts
    // with no "search" entry.
    fs::remove(Site("search"));
  }
}

TEST_F(LibrarySearch, NoSearchRemovesOnlyTheLibrarysSearchFiles) {
  ASSERT_EQ(Build().ExitCode, 0);
  const auto pages = ReadFile(Site("rfc1.html"));
  // --no-search deletes the search folder and the store, and leaves the pages byte for byte as
  // they were.
  const CliResult without = Build({"--no-search"});
  ASSERT_EQ(without.ExitCode, 0) << without.Err;
  EXPECT_FALSE(fs::exists(Site("search")));
  EXPECT_FALSE(fs::exists(Site(".tocsmith-search")));
  EXPECT_EQ(ReadFile(Site("rfc1.html")), pages);

  // Files of someone else's, even under a name the library might give, stay.
  ASSERT_EQ(Build().ExitCode, 0);
  WriteFile(Site("search/notes.txt"), "mine");
  // This name fits the library's p-<16 hex>.js pattern, yet the file was not made by a build. The
  // pattern alone must not mark it for removal.
  WriteFile(Site("search/p-0123456789abcdef.js"), "my own script");
  ASSERT_EQ(Build({"--no-search"}).ExitCode, 0);
  // The folder stays because files the library did not make are left in it.
  EXPECT_EQ(FilesIn(Site("search")), (std::set<std::string>{"notes.txt", "p-0123456789abcdef.js"}));
  EXPECT_FALSE(fs::exists(Site(".tocsmith-search")));
  ASSERT_EQ(Build().ExitCode, 0);
  // A later build with search neither overwrites nor removes a file under a matching name that it
  // did not write.
  EXPECT_EQ(ReadFile(Site("search/p-0123456789abcdef.js")), "my own script");
  EXPECT_EQ(ReadFile(Site("search/notes.txt")), "mine");
}

}  // namespace
}  // namespace tocsmith::cli::testing
