#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "cli_runner.h"
#include "library_check.h"
#include "linked_check.h"

namespace tocsmith::testing {
namespace {

using cli::testing::CliResult;
using cli::testing::CliSandbox;
using cli::testing::ReadFile;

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

}  // namespace
}  // namespace tocsmith::testing
