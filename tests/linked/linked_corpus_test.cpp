/*
 * Converts every .txt file of a folder with the command-line tool in its linked style and checks
 * each HTML result against its input with CheckLinkedFile. ConvertAndCheck walks the sorted file
 * list, runs each conversion in one shared sandbox, prints one table row per document and adds the
 * report's figures into a Totals. ExpectEveryLinkLands then asserts on those sums: nothing
 * dangles, nothing points at a wrong target, every TOC entry found is linked and no text changed.
 * Two tests feed it the project's fixtures and an optional corpus folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "cli_runner.h"
#include "linked_check.h"

namespace tocsmith::testing {
namespace {

using cli::testing::CliResult;
using cli::testing::CliSandbox;
using cli::testing::ReadFile;

// Sums of the per-document report figures; Documents also counts conversions whose tool run
// failed, and UrlLinks is printed but never asserted on.
struct Totals {
  int Documents = 0;
  int InternalLinks = 0;
  int ExternalLinks = 0;
  int UrlLinks = 0;
  int DanglingLinks = 0;
  int WrongTargets = 0;
  int TocEntriesFound = 0;
  int TocEntriesLinked = 0;
  int TextDiffers = 0;
};

// Keeps only regular files whose extension is exactly ".txt" and sorts them, so the printed rows
// come out in the same order whatever order the directory iterator yields; the iterator throws if
// the folder cannot be opened.
std::vector<std::filesystem::path> TextFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Converts every text file of `folder` with --style linked, checks each
// document and prints one line per document and the totals.
Totals ConvertAndCheck(const std::filesystem::path& folder) {
  CliSandbox sandbox;
  Totals totals;
  std::printf("%-34s %8s %8s %8s %6s %9s\n", "document", "internal", "external", "dangling", "wrong", "toc");
  for (const std::filesystem::path& input : TextFiles(folder)) {
    const std::string name = input.filename().string();
    const std::string output = sandbox.File("out.html");
    // Removed first, so the file read after a successful run can only be this document's output
    // and never the one left by the previous document.
    std::filesystem::remove(output);
    const CliResult result = sandbox.Run({"--style", "linked", "-o", output, input.string()});
    // Counted before the exit-code check, so a failing conversion still counts as a document while
    // ADD_FAILURE marks the test failed and the loop moves on.
    ++totals.Documents;
    if (result.ExitCode != 0) {
      ADD_FAILURE() << name << ": tocsmith-cli exited with " << result.ExitCode << ":\n" << result.Err;
      continue;
    }
    const LinkedReport report = CheckLinkedFile(input.string(), ReadFile(output));
    // The last column shows linked over found TOC entries, e.g. "12/14", followed by a note only
    // when the text differs.
    std::printf("%-34s %8d %8d %8d %6d %4d/%-4d%s\n", name.c_str(), report.InternalLinks, report.ExternalLinks,
                report.DanglingLinks, report.WrongTargets, report.TocEntriesLinked, report.TocEntriesFound,
                report.TextEqual ? "" : "  text differs");
    std::string failures;
    // Each failure goes on its own indented line under the document's name, so the expectation's
    // message lists them all.
    for (const std::string& failure : report.Failures) failures += "  " + failure + "\n";
    EXPECT_TRUE(report.Failures.empty()) << name << ":\n" << failures;
    totals.InternalLinks += report.InternalLinks;
    totals.ExternalLinks += report.ExternalLinks;
    totals.UrlLinks += report.UrlLinks;
    totals.DanglingLinks += report.DanglingLinks;
    totals.WrongTargets += report.WrongTargets;
    totals.TocEntriesFound += report.TocEntriesFound;
    totals.TocEntriesLinked += report.TocEntriesLinked;
    // Counts documents whose text differs, not the number of differences.
    totals.TextDiffers += report.TextEqual ? 0 : 1;
  }
  std::printf(
      "documents %d, internal links %d, external links %d (URLs %d), dangling %d, wrong targets %d, "
      "TOC entries linked %d of %d, text differs in %d\n",
      totals.Documents, totals.InternalLinks, totals.ExternalLinks, totals.UrlLinks, totals.DanglingLinks,
      totals.WrongTargets,
      totals.TocEntriesLinked, totals.TocEntriesFound, totals.TextDiffers);
  // Flushed so the table is written out at once instead of waiting in stdout's buffer.
  std::fflush(stdout);
  return totals;
}

// Every failure is also listed per document above; these name the figures
// the linked style promises.
void ExpectEveryLinkLands(const Totals& totals) {
  // Keeps an empty folder from passing with all sums at zero.
  EXPECT_GT(totals.Documents, 0);
  EXPECT_EQ(totals.DanglingLinks, 0);
  EXPECT_EQ(totals.WrongTargets, 0);
  EXPECT_EQ(totals.TocEntriesLinked, totals.TocEntriesFound);
  EXPECT_EQ(totals.TextDiffers, 0);
}

TEST(LinkedDocuments, OfTheProjectsFixtures) { ExpectEveryLinkLands(ConvertAndCheck(TOCSMITH_FIXTURES)); }

// The folder of real RFCs is given by the CMake variable TOCSMITH_CORPUS.
TEST(LinkedDocuments, OfTheCorpus) {
  // Skipped rather than run, because listing a missing folder would throw inside ConvertAndCheck.
  if (!std::filesystem::is_directory(TOCSMITH_CORPUS)) GTEST_SKIP() << "no corpus folder at " << TOCSMITH_CORPUS;
  ExpectEveryLinkLands(ConvertAndCheck(TOCSMITH_CORPUS));
}

}  // namespace
}  // namespace tocsmith::testing
