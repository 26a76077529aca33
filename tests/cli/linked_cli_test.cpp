#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli_runner.h"
#include "status_lines.h"

namespace tocsmith::cli {
namespace {

using testing::CliResult;
using testing::CliSandbox;
using testing::DoneLinked;
using testing::Fixture;
using testing::ReadFile;
using testing::WriteFile;

// The whole linked document for the sample RFC. After a deliberate change to
// the output, regenerate it with:
//   TOCSMITH_UPDATE_GOLDEN=1 build/tests/cli_tests --gtest_filter='*Golden*'
TEST(LinkedStyle, GoldenDocument) {
  CliSandbox box;
  const CliResult result = box.Run({"--style", "linked", "-o", "out.html", Fixture("linked_sample.txt")});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Err, DoneLinked);
  if (std::getenv("TOCSMITH_UPDATE_GOLDEN") != nullptr) {
    WriteFile(Fixture("linked_sample.html"), ReadFile(box.File("out.html")));
  }
  EXPECT_EQ(ReadFile(box.File("out.html")), ReadFile(Fixture("linked_sample.html")));
}

// From standard input the document is the same; a text whose header names
// nothing is called "standard input", not by the name of its private copy.
TEST(LinkedStyle, FromStandardInput) {
  CliSandbox box;
  const CliResult sample = box.Run({"--style", "linked", "-"}, {.In = Fixture("linked_sample.txt")});
  EXPECT_EQ(sample.ExitCode, 0);
  EXPECT_EQ(sample.Out, ReadFile(Fixture("linked_sample.html")));

  WriteFile(box.File("plain.txt"), "just text\n");
  const CliResult plain = box.Run({"--style", "linked", "-"}, {.In = box.File("plain.txt")});
  EXPECT_EQ(plain.ExitCode, 0);
  EXPECT_NE(plain.Out.find("<title>standard input</title>"), std::string::npos);
}

// Inputs that once tripped converters end with "Done without errors!" and a
// whole document.
TEST(LinkedStyle, HostileInputs) {
  struct Case {
    const char* Name;
    std::string Input;
  };
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 7919) % 256));
  std::string headings;
  for (int i = 1; i <= 50000; ++i) headings += std::to_string(i) + ".  Heading " + std::to_string(i) + "\n\n";
  const Case cases[] = {
      {"binary", binary},
      {"50,000 headings", headings},
      {"table of contents without a body", "Table of Contents\n\n   1.  Introduction ........ 1\n"},
      {"text without pages", "just\nsome\nlines\n"},
      {"form feeds only", "\f\f\n\f\n\f"},
  };
  for (const Case& c : cases) {
    CliSandbox box;
    WriteFile(box.File("in.txt"), c.Input);
    const CliResult result = box.Run({"--style", "linked", "in.txt", "-o", "out.html"});
    EXPECT_EQ(result.ExitCode, 0) << c.Name;
    EXPECT_EQ(result.Err, DoneLinked) << c.Name;
    const std::string document = ReadFile(box.File("out.html"));
    EXPECT_TRUE(document.ends_with("</main>\n</body>\n</html>\n")) << c.Name;
    EXPECT_EQ(ReadFile(box.File("in.txt")), c.Input) << c.Name << ": the input is never changed";
  }
}

TEST(LinkedStyle, HundredMegabyteLine) {
  CliSandbox box;
  {
    const std::string block(1 << 20, 'x');
    std::ofstream out(box.File("long.txt"), std::ios::binary);
    out << "1.  ";
    for (int i = 0; i < 100; ++i) out << block << " Section 3 RFC 1 [x] ";
  }
  const CliResult result = box.Run({"--style", "linked", "long.txt", "-o", "out.html"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Err, DoneLinked);
  const auto lineSize = static_cast<long>(std::filesystem::file_size(box.File("long.txt")));
  EXPECT_GT(static_cast<long>(std::filesystem::file_size(box.File("out.html"))), lineSize);
  // The line is held as read and once more as written, never more often.
  // Sanitizer builds keep shadow memory and freed blocks: no bound there.
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(result.PeakKiB, 3 * lineSize / 1024 + 64 * 1024);
#endif
}

}  // namespace
}  // namespace tocsmith::cli
