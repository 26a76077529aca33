#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "cli_runner.h"
#include "library/errata.h"
#include "library/errata_section.h"
#include "library_check.h"
#include "linked_check.h"

namespace tocsmith::testing {
namespace {

using cli::testing::CliResult;
using cli::testing::CliSandbox;
using cli::testing::ReadFile;

// The number of a corpus file's name ("rfc0791.txt" -> "791"); empty for
// another name.
std::string NumberOfInput(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (!name.starts_with("rfc") || path.extension() != ".txt") return {};
  std::string number = name.substr(3, name.size() - 7);
  while (number.size() > 1 && number[0] == '0') number.erase(0, 1);
  return number;
}

// By erratum id, the heading a page marks it at: every mark inside <main>
// and inside a heading element, the id of that heading; a mark elsewhere is
// a failure.
std::map<std::string, std::string> MarksOf(const std::string& page, std::vector<std::string>& failures) {
  std::map<std::string, std::string> marks;
  const size_t mainEnd = page.find("</main>");
  static const std::regex Mark("<a class=\"erratum-mark [a-z]+\" href=\"#eid([0-9]+)\"[^>]*></a>");
  static const std::regex Heading("<h([2-6]) id=\"([^\"]+)\">");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), Mark); it != std::sregex_iterator(); ++it) {
    const size_t at = static_cast<size_t>(it->position());
    const std::string id = (*it)[1];
    const size_t open = page.rfind("<h", at);
    std::smatch heading;
    const std::string from = open == std::string::npos ? std::string() : page.substr(open, 200);
    const bool inHeading = std::regex_search(from, heading, Heading, std::regex_constants::match_continuous) &&
                           page.find("</h" + heading[1].str() + ">", open) > at;
    if (at > mainEnd || !inHeading) {
      failures.push_back("erratum " + id + ": its mark is not in a heading of <main>");
      continue;
    }
    marks[id] = heading[2];
  }
  return marks;
}

// A library of the corpus with the RFC Editor's real index file: every link
// lands, across files too; every status block agrees with the index; the
// text of every page's <main> is still its input's.
TEST(Library, OfTheCorpusWithTheRealIndex) {
  if (!std::filesystem::is_directory(TOCSMITH_CORPUS)) GTEST_SKIP() << "no corpus folder at " << TOCSMITH_CORPUS;
  if (!std::filesystem::is_regular_file(TOCSMITH_RFC_INDEX)) GTEST_SKIP() << "no index file at " << TOCSMITH_RFC_INDEX;
  CliSandbox sandbox;
  const CliResult run = sandbox.Run({"--library", "site", "--index", TOCSMITH_RFC_INDEX, "-q", "-j", "2",
                                     TOCSMITH_CORPUS});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;

  const auto index = ReadIndexForCheck(ReadFile(TOCSMITH_RFC_INDEX));
  const LibraryReport report = CheckLibrary(sandbox.File("site"), index);
  std::string failures;
  for (const std::string& failure : report.Failures) failures += "  " + failure + "\n";
  EXPECT_TRUE(report.Failures.empty()) << failures;
  EXPECT_GT(report.Pages, 0);
  EXPECT_EQ(report.DanglingLinks, 0);
  EXPECT_GT(report.CrossFileLinks, 0);
  EXPECT_EQ(report.StatusBlocksChecked + report.NewerThanIndex, report.Pages);

  int textDiffers = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TOCSMITH_CORPUS)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("rfc") || entry.path().extension() != ".txt") continue;
    std::string number = name.substr(3, name.size() - 7);
    while (number.size() > 1 && number[0] == '0') number.erase(0, 1);
    const LinkedReport page = CheckLinkedFile(entry.path().string(), ReadFile(sandbox.File("site/rfc" + number + ".html")));
    if (!page.TextEqual) ++textDiffers;
    EXPECT_EQ(page.DanglingLinks, 0) << name;
  }
  EXPECT_EQ(textDiffers, 0);
  std::printf("library: pages %d, local links %d (%d to another page), remote links %d, dangling %d, status blocks checked %d "
              "(%d RFCs newer than the index), index rows %d, text differs in %d\n",
              report.Pages, report.LocalLinks, report.CrossFileLinks, report.RemoteLinks, report.DanglingLinks, report.StatusBlocksChecked,
              report.NewerThanIndex, report.IndexRows, textDiffers);
}

// The fixture RFCs with the fixture errata: marks at the headings their
// sections name, every erratum after <main>, and <main>'s text still the
// input's.
TEST(Library, OfTheFixturesWithErrata) {
  CliSandbox sandbox;
  std::filesystem::create_directory(sandbox.File("in"));
  std::filesystem::copy_file(TOCSMITH_FIXTURES "/showcase_rfc.txt", sandbox.File("in/rfc9998.txt"));
  std::filesystem::copy_file(TOCSMITH_FIXTURES "/linked_sample.txt", sandbox.File("in/rfc9999.txt"));
  const CliResult run = sandbox.Run({"--library", "site", "--errata", TOCSMITH_FIXTURES "/errata-sample.json", "-q", "in"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::map<std::string, std::map<std::string, std::string>> expected = {
      {"9998", {{"9001", "section-2.1.1"}, {"9002", "appendix-A"}}},
      {"9999", {{"9005", "section-2.1"}, {"9007", "abstract"}}},
  };
  for (const auto& [number, marks] : expected) {
    const std::string page = ReadFile(sandbox.File("site/rfc" + number + ".html"));
    std::vector<std::string> failures;
    EXPECT_EQ(MarksOf(page, failures), marks) << number;
    EXPECT_EQ(failures, std::vector<std::string>{}) << number;
    const LinkedReport report = CheckLinkedFile(sandbox.File("in/rfc" + number + ".txt"), page);
    EXPECT_TRUE(report.TextEqual) << number;
    EXPECT_EQ(report.DanglingLinks, 0) << number;
    EXPECT_EQ(report.WrongTargets, 0) << number;
  }
}

// A library of the corpus with the RFC Editor's real errata: every erratum
// of a corpus RFC has its element and its link, every mark stands in a
// heading of <main> at the heading its section names, and <main>'s text is
// still the input's.
TEST(Library, OfTheCorpusWithTheRealErrata) {
  if (!std::filesystem::is_directory(TOCSMITH_CORPUS)) GTEST_SKIP() << "no corpus folder at " << TOCSMITH_CORPUS;
  if (!std::filesystem::is_regular_file(TOCSMITH_ERRATA)) GTEST_SKIP() << "no errata file at " << TOCSMITH_ERRATA;
  CliSandbox sandbox;
  std::vector<std::string> args = {"--library", "site", "--errata", TOCSMITH_ERRATA, "-q", "-j", "2"};
  if (std::filesystem::is_regular_file(TOCSMITH_RFC_INDEX)) args.insert(args.end(), {"--index", TOCSMITH_RFC_INDEX});
  args.push_back(TOCSMITH_CORPUS);
  const CliResult run = sandbox.Run(args);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const library::Errata errata = library::ReadErrata(TOCSMITH_ERRATA);
  // Every link lands, the marks', the status blocks' and the index page's
  // links to the errata too.
  const LibraryReport library = CheckLibrary(sandbox.File("site"), {});
  EXPECT_EQ(library.DanglingLinks, 0);
  EXPECT_EQ(library.Failures, std::vector<std::string>{});

  int shown = 0, marked = 0, rejected = 0, global = 0, empty = 0, noHeading = 0, textDiffers = 0;
  std::vector<std::string> failures;
  for (const auto& entry : std::filesystem::directory_iterator(TOCSMITH_CORPUS)) {
    const std::string number = NumberOfInput(entry.path());
    if (number.empty()) continue;
    const std::string page = ReadFile(sandbox.File("site/rfc" + number + ".html"));
    const size_t mainEnd = page.find("</main>");
    const std::map<std::string, std::string> marks = MarksOf(page, failures);
    for (const library::Erratum& erratum : errata.Of(number)) {
      const std::string element = "id=\"eid" + erratum.Id + "\"";
      const size_t at = page.find(element);
      if (at == std::string::npos || at < mainEnd ||
          page.find("href=\"https://www.rfc-editor.org/errata/eid" + erratum.Id + "\"", at) == std::string::npos) {
        failures.push_back("RFC " + number + ": erratum " + erratum.Id + " has no element with its link after <main>");
        continue;
      }
      ++shown;
      const auto mark = marks.find(erratum.Id);
      const library::SectionForm form = library::ReadErratumSection(erratum.Section).Form;
      if (erratum.Status == library::ErrataStatus::Rejected) {
        ++rejected;
        if (mark != marks.end()) failures.push_back("RFC " + number + ": rejected erratum " + erratum.Id + " is marked");
      } else if (mark != marks.end()) {
        ++marked;
        if (form == library::SectionForm::Global || form == library::SectionForm::Empty) {
          failures.push_back("RFC " + number + ": erratum " + erratum.Id + " of no section is marked");
        }
      } else if (form == library::SectionForm::Global) {
        ++global;
      } else if (form == library::SectionForm::Empty) {
        ++empty;
      } else {
        ++noHeading;
      }
      // One that is not marked is listed in the status block, above <main>.
      if (mark == marks.end() && erratum.Status != library::ErrataStatus::Rejected &&
          page.rfind("<a href=\"#eid" + erratum.Id + "\">", mainEnd) == std::string::npos) {
        failures.push_back("RFC " + number + ": erratum " + erratum.Id + " is neither marked nor listed in the status block");
      }
    }
    if (!CheckLinkedFile(entry.path().string(), page).TextEqual) ++textDiffers;
  }
  std::string text;
  for (size_t i = 0; i < failures.size() && i < 20; ++i) text += "  " + failures[i] + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " faults:\n" << text;
  EXPECT_EQ(textDiffers, 0);
  EXPECT_GT(marked, 0);
  std::printf("errata: %d shown, %d marked at their heading; not marked: %d rejected, %d GLOBAL, %d without a section, "
              "%d naming no heading of the page\n",
              shown, marked, rejected, global, empty, noHeading);
}

}  // namespace
}  // namespace tocsmith::testing
