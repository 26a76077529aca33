// The library with the RFC Editor's errata list: each erratum on its RFC's
// page, marks at the headings they name, and a changed erratum writing
// again only its RFC's page.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "library_pages.h"
#include "library_test.h"

namespace tocsmith::cli::testing {
namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The text between `from` and the next `to` after it; empty when either is
// missing.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t begin = text.find(from);
  if (begin == std::string::npos) return {};
  const size_t end = text.find(to, begin);
  return end == std::string::npos ? std::string() : text.substr(begin, end - begin);
}

class LibraryErrata : public LibraryTest {
 protected:
  void SetUp() override {
    fs::copy_file(Fixture("showcase_rfc.txt"), In("rfc9998.txt"));
    fs::copy_file(Fixture("linked_sample.txt"), In("rfc9999.txt"));
    errata_ = ReadFile(Fixture("errata-sample.json"));
    WriteFile(sandbox_.File("errata.json"), errata_);
  }

  std::string errata_;
};

TEST_F(LibraryErrata, EachPageShowsItsErrataAndMarksTheirHeadings) {
  const CliResult run = Build({"--errata", "errata.json"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::string page = ReadFile(Site("rfc9998.html"));
  const std::string block = Between(page, "<section class=\"rfc-status\"", "</section>");
  EXPECT_TRUE(Has(block, "1 verified, 1 held for document update, 1 reported, not yet verified (1 rejected)")) << block;
  EXPECT_TRUE(Has(block, "href=\"https://www.rfc-editor.org/errata/rfc9998\"")) << block;
  // GLOBAL names no heading: it is listed in the block; rejected ones are not.
  EXPECT_TRUE(Has(Between(block, "rfc-errata-loose", "</p>"), "href=\"#eid9003\"")) << block;
  EXPECT_FALSE(Has(Between(block, "rfc-errata-loose", "</p>"), "eid9004")) << block;

  const size_t mainEnd = page.find("</main>");
  ASSERT_NE(mainEnd, std::string::npos);
  const std::string text = page.substr(0, mainEnd);
  const std::string after = page.substr(mainEnd);
  // Marks at the headings that the sections name, inside them, linked to
  // their errata; none for the rejected one or the one of the whole text.
  const std::string heading = Between(text, "<h4 id=\"section-2.1.1\">", "</h4>");
  EXPECT_TRUE(Has(heading, "<a class=\"erratum-mark verified\" href=\"#eid9001\"")) << heading;
  EXPECT_TRUE(Has(heading, "aria-label=\"Erratum 9001: Verified, Technical\"></a>")) << heading;
  EXPECT_TRUE(Has(Between(text, "<h2 id=\"appendix-A\">", "</h2>"), "href=\"#eid9002\""));
  EXPECT_FALSE(Has(text, "#eid9003\" data-status"));
  EXPECT_FALSE(Has(text, "#eid9004"));
  EXPECT_FALSE(Has(text, "id=\"eid")) << "the errata stand outside <main>";

  for (const char* id : {"9001", "9002", "9003", "9004"}) {
    EXPECT_TRUE(Has(after, std::string("id=\"eid") + id + "\"")) << id;
    EXPECT_TRUE(Has(after, std::string("href=\"https://www.rfc-editor.org/errata/eid") + id + "\"")) << id;
  }
  EXPECT_TRUE(Has(after, "<details class=\"erratum rejected\" id=\"eid9004\">"));
  EXPECT_TRUE(Has(Between(after, "id=\"eid9002\"", "</article>"), "not yet verified"));
  EXPECT_TRUE(Has(Between(after, "id=\"eid9001\"", "</article>"), "<a href=\"#section-2.1.1\">"));
  // Notes hold markup that is shown, never run.
  EXPECT_TRUE(Has(after, "&lt;b&gt;bold&lt;/b&gt;"));
  EXPECT_FALSE(Has(after, "<b>bold</b>"));
  EXPECT_FALSE(Has(after, "<a href=\"javascript"));
  EXPECT_FALSE(Has(ReadFile(Site("rfc9999.html")), "<code>"));

  const std::string index = ReadFile(Site("index.html"));
  EXPECT_TRUE(Has(index, "<tr data-n=\"9998\" class=\"errata\">")) << index;
  EXPECT_TRUE(Has(index, "id=\"only-errata\""));
  EXPECT_TRUE(Has(index, "<a class=\"mark errata-mark\" href=\"./rfc9998.html#rfc_errata\">3 errata</a>")) << index;
  EXPECT_TRUE(Has(page, "<section class=\"errata\" id=\"rfc_errata\""));
}

// Only the page whose errata changed is written again; without the list the
// pages are written again without errata.
TEST_F(LibraryErrata, AChangedErratumWritesOnlyItsPage) {
  ASSERT_EQ(Build({"--errata", "errata.json"}).ExitCode, 0);
  auto before = Inodes(Site());
  const CliResult same = Build({"--errata", "errata.json"});
  ASSERT_EQ(same.ExitCode, 0) << same.Err;
  EXPECT_TRUE(Has(same.Err, "0 pages written, 2 kept")) << same.Err;
  EXPECT_EQ(Rewritten(before, Site()), std::vector<std::string>{});

  std::string changed = errata_;
  const size_t at = changed.find("letter outside ASCII");
  ASSERT_NE(at, std::string::npos) << "the corrected text of erratum 9005";
  changed.replace(at, 20, "letter beyond ASCII");
  WriteFile(sandbox_.File("errata.json"), changed);
  const CliResult one = Build({"--errata", "errata.json"});
  ASSERT_EQ(one.ExitCode, 0) << one.Err;
  EXPECT_TRUE(Has(one.Err, "1 page written, 1 kept")) << one.Err;
  EXPECT_EQ(Rewritten(before, Site()), std::vector<std::string>{"rfc9999.html"});
  EXPECT_TRUE(Has(ReadFile(Site("rfc9999.html")), "letter beyond ASCII"));

  before = Inodes(Site());
  const CliResult without = Build();
  ASSERT_EQ(without.ExitCode, 0) << without.Err;
  EXPECT_EQ(Rewritten(before, Site()), (std::vector<std::string>{"rfc9998.html", "rfc9999.html"}));
  EXPECT_FALSE(Has(ReadFile(Site("rfc9998.html")), "eid9001"));
  EXPECT_FALSE(Has(ReadFile(Site("index.html")), "id=\"only-errata\""));
}

// An RFC the index lists but the library lacks keeps its mark in the index
// page: it leads to the RFC Editor's list, there being no page of its own.
TEST_F(LibraryErrata, AnAbsentRfcsMarkLeadsToTheRfcEditorsList) {
  WriteFile(sandbox_.File("rfc-index.txt"),
            "RFC INDEX\n\n9997 An Absent Protocol. A. Writer. May 2024. (Status: INFORMATIONAL)\n\n"
            "9998 A Showcase. A. Writer. May 2024. (Status: INFORMATIONAL)\n\n"
            "9999 The Sample Protocol. A. Writer. May 2024. (Status: INFORMATIONAL)\n");
  std::string errata = errata_;
  errata.insert(errata.find('{'), "{\"errata_id\": \"9100\", \"doc-id\": \"RFC9997\", \"errata_status_code\": "
                                  "\"Verified\", \"errata_type_code\": \"Technical\", \"section\": \"1\"},\n");
  WriteFile(sandbox_.File("errata.json"), errata);
  const CliResult run = Build({"--errata", "errata.json", "--index", "rfc-index.txt"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::string index = ReadFile(Site("index.html"));
  const std::string row = Between(index, "<tr data-n=\"9997\"", "</tr>");
  EXPECT_TRUE(Has(row, "class=\"absent errata\"")) << row;
  EXPECT_TRUE(Has(row, "<a class=\"mark errata-mark\" href=\"https://www.rfc-editor.org/errata/rfc9997\">1 erratum</a>"))
      << row;
  EXPECT_TRUE(Has(index, "href=\"./rfc9998.html#rfc_errata\">3 errata</a>"));
}

// A folder's errata.json is taken as its rfc-index.txt is; --errata wins.
TEST_F(LibraryErrata, AFoldersErrataListIsTaken) {
  WriteFile(In("errata.json"), errata_);
  WriteFile(sandbox_.File("none.json"), "[]");
  ASSERT_EQ(Build().ExitCode, 0);
  EXPECT_TRUE(Has(ReadFile(Site("rfc9998.html")), "id=\"eid9001\""));
  ASSERT_EQ(Build({"--errata", "none.json"}).ExitCode, 0);
  EXPECT_FALSE(Has(ReadFile(Site("rfc9998.html")), "id=\"eid9001\""));
}

// A list that does not read stops the run before anything is written; a
// record that does not read is noted and skipped.
TEST_F(LibraryErrata, AListThatDoesNotReadIsAnError) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    const char* reason;
  };
  const Case cases[] = {
      {"not JSON", "[{\"errata_id\": ", "cannot read errata 'bad.json'"},
      {"an object", "{\"errata_id\": \"1\"}", "not an array"},
      {"missing", nullptr, "cannot read errata 'bad.json'"},
  };
  for (const Case& c : cases) {
    fs::remove(sandbox_.File("bad.json"));
    if (c.text) WriteFile(sandbox_.File("bad.json"), c.text);
    const CliResult run = Build({"--errata", "bad.json"});
    EXPECT_EQ(run.ExitCode, 1) << c.name;
    EXPECT_TRUE(Has(run.Err, c.reason)) << c.name << ": " << run.Err;
    EXPECT_FALSE(fs::exists(Site())) << c.name;
  }
  WriteFile(sandbox_.File("bad.json"), "[{\"doc-id\": \"RFC9998\"}, {\"errata_id\": \"7\", \"doc-id\": \"RFC9998\"}]");
  const CliResult run = Build({"--errata", "bad.json"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_TRUE(Has(run.Err, "bad.json: record 1: no errata_id (skipped)")) << run.Err;
  EXPECT_TRUE(Has(ReadFile(Site("rfc9998.html")), "id=\"eid7\""));
}

// The JSON reader is a module beside the program: a program without it still
// builds a library without errata, and names the module when given a list.
TEST_F(LibraryErrata, OnlyARunWithErrataNeedsTheJsonReader) {
  fs::create_directory(sandbox_.File("alone"));
  fs::copy_file(TOCSMITH_CLI, sandbox_.File("alone/tocsmith-cli"));
  sandbox_.UseProgram(sandbox_.File("alone/tocsmith-cli"));
  const CliResult without = Build();
  ASSERT_EQ(without.ExitCode, 0) << without.Err;
  EXPECT_TRUE(fs::exists(Site("rfc9998.html")));
  fs::remove_all(Site());
  const CliResult with = Build({"--errata", "errata.json"});
  EXPECT_EQ(with.ExitCode, 1);
  EXPECT_TRUE(Has(with.Err,
                  "cannot read errata 'errata.json': the JSON reader cannot be loaded "
                  "(tocsmith-errata-json.so is neither in " +
                      fs::canonical(sandbox_.File("alone")).string()))
      << with.Err;
  EXPECT_FALSE(fs::exists(Site()));
}

}  // namespace
}  // namespace tocsmith::cli::testing
