/*
 * Runs the tocsmith-cli program in a CliSandbox and checks its exit code, the status lines on
 * standard error, standard output and the files it leaves behind. Each CommandLine test gets its
 * own sandbox. WriteFile sets up the inputs, Run starts the program, and ReadFile or
 * std::filesystem inspect the results. Golden documents pin the whole HTML output of both modes.
 * The TocFile test calls ReadTocFile directly to pin how a TOC file's bytes become lines.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cli_runner.h"
#include "common/engine_error.h"
#include "status_lines.h"
#include "toc_file.h"

namespace tocsmith::cli {
namespace {

using testing::CliResult;
using testing::DoneToc;
using testing::DoneTopics;
using testing::Fixture;
using testing::OpeningFailed;
using testing::Prefixed;
using testing::ReadFile;
using testing::WriteFile;

// Every test of this fixture gets a fresh sandbox, so files written by one test cannot leak into
// another.
class CommandLine : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return sandbox_.File(name); }
  CliResult Run(const std::vector<std::string>& args) const { return sandbox_.Run(args); }

  testing::CliSandbox sandbox_;
};

// The whole documents for the sample RFC. After a deliberate change to the
// output, regenerate them with:
//   TOCSMITH_UPDATE_GOLDEN=1 build/tests/cli_tests --gtest_filter='*Golden*'
TEST_F(CommandLine, GoldenDocumentsInBothModes) {
  // Statuses binds to the namespace-level DoneToc or DoneTopics strings, which outlive the loop.
  struct Case {
    const char* Golden;
    std::vector<std::string> Options;
    const std::string& Statuses;
  };
  const Case cases[] = {
      {"sample_rfc.toc.html", {"--toc", Fixture("sample_toc.txt")}, DoneToc},
      {"sample_rfc.topics.html", {"--find-topics"}, DoneTopics},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.Options;
    // The output and input come after the mode options, so both cases convert the same sample RFC
    // into out.html.
    args.insert(args.end(), {"-o", "out.html", Fixture("sample_rfc.txt")});
    const CliResult result = Run(args);
    EXPECT_EQ(result.ExitCode, 0) << c.Golden;
    EXPECT_EQ(result.Err, c.Statuses) << c.Golden;
    EXPECT_EQ(result.Out, "");
    // With the variable set, the golden file is first overwritten with this run's output, so the
    // next comparison always passes; without it the golden file is only read.
    if (std::getenv("TOCSMITH_UPDATE_GOLDEN") != nullptr) WriteFile(Fixture(c.Golden), ReadFile(File("out.html")));
    EXPECT_EQ(ReadFile(File("out.html")), ReadFile(Fixture(c.Golden))) << c.Golden;
  }
}

TEST_F(CommandLine, CrLfAndLfInputsGiveTheSameDocument) {
  const std::string lf = ReadFile(Fixture("sample_rfc.txt"));
  std::string crlf;
  // Each LF becomes CR LF, so the two inputs differ only in their line ends.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  WriteFile(File("crlf.txt"), crlf);
  WriteFile(File("lf.txt"), lf);
  // Without -o, each output is named after its input, as crlf.txt gives crlf.html.
  const CliResult result = Run({"--find-topics", "crlf.txt", "lf.txt"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(ReadFile(File("crlf.html")), ReadFile(File("lf.html")));
  EXPECT_EQ(ReadFile(File("lf.html")), ReadFile(Fixture("sample_rfc.topics.html")));
}

TEST_F(CommandLine, SeveralInputsEachGoToTheirOwnDocument) {
  WriteFile(File("a.txt"), "   a\n");
  WriteFile(File("b.rfc.txt"), "   b\n");
  // The missing input sits between two good ones, to show that a failure does not stop the inputs
  // after it.
  const CliResult result = Run({"--find-topics", "a.txt", "missing.txt", "b.rfc.txt"});
  EXPECT_EQ(result.ExitCode, 1) << "one input failed";
  EXPECT_TRUE(std::filesystem::exists(File("a.html")));
  // Only the last extension is replaced: b.rfc.txt gives b.rfc.html.
  EXPECT_TRUE(std::filesystem::exists(File("b.rfc.html")));
  EXPECT_FALSE(std::filesystem::exists(File("missing.html")));
  // With several inputs, every status line is prefixed with its input's name, in the order the
  // inputs were given.
  EXPECT_EQ(result.Err, Prefixed("a.txt", DoneTopics) + Prefixed("missing.txt", OpeningFailed) +
                            Prefixed("b.rfc.txt", DoneTopics));
}

// Exit code 0 means done, 1 means a run that started but failed or found entries missing, and 2
// means a usage error reported with a "tocsmith-cli: " message.
TEST_F(CommandLine, ExitCodes) {
  WriteFile(File("rfc.txt"), "   1.  One .. 2\n");
  WriteFile(File("toc.txt"), "   1.  One .. 2\n   2.  Two .. 3\n");
  WriteFile(File("bad-toc.txt"), "   PREFACE .. iii\n");
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
    int ExitCode;
    std::string LastErrLine;
  };
  const Case cases[] = {
      {"done", {"rfc.txt"}, 0, "Done without errors!"},
      {"entries not found", {"--toc", "toc.txt", "rfc.txt"}, 1, "Done, but some TOC entries were not found :("},
      {"unreadable TOC line", {"--toc", "bad-toc.txt", "rfc.txt"}, 1, "Something went wrong :("},
      {"empty input path", {""}, 1, "Something went wrong :("},
      {"output is the input", {"-o", "./rfc.txt", "rfc.txt"}, 1, "Something went wrong :("},
      {"missing TOC file", {"--toc", "nope.txt", "rfc.txt"}, 2, ""},
      {"no input", {"--find-topics"}, 2, ""},
      {"-o with several inputs", {"-o", "x.html", "rfc.txt", "rfc.txt"}, 2, ""},
      {"unknown option", {"--fast", "rfc.txt"}, 2, ""},
      {"option without value", {"rfc.txt", "-o"}, 2, ""},
  };
  for (const Case& c : cases) {
    const CliResult result = Run(c.Args);
    EXPECT_EQ(result.ExitCode, c.ExitCode) << c.Name << "\n" << result.Err;
    // Usage-error cases leave LastErrLine empty, so only their prefix is checked below.
    if (!c.LastErrLine.empty()) {
      EXPECT_TRUE(result.Err.ends_with(c.LastErrLine + "\n")) << c.Name << "\n" << result.Err;
    }
    if (c.ExitCode == 2) {
      EXPECT_NE(result.Err.find("tocsmith-cli: "), std::string::npos) << c.Name;
    }
  }
  // The output-is-the-input case must have refused before writing anything to rfc.txt.
  EXPECT_EQ(ReadFile(File("rfc.txt")), "   1.  One .. 2\n");
}

TEST_F(CommandLine, HelpAndVersion) {
  const CliResult help = Run({"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_TRUE(help.Out.starts_with("usage: tocsmith-cli"));
  const CliResult version = Run({"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Out, "tocsmith-cli 1.0.0.0\n");
}

// Pins how ReadTocFile splits bytes into lines. LF and CR LF both end a line, and a lone CR stays
// inside the line. Only one empty last line is dropped, so "a\n\n" keeps one empty line.
TEST(TocFile, LinesAsTheBoxWouldHandThemOver) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"one empty last line dropped", "a\r\nb\r\n", {"a", "b"}},
      {"no line end at the end", "a\nb", {"a", "b"}},
      {"empty lines in between kept", "a\n\n\nb\n", {"a", "", "", "b"}},
      {"only the last empty line dropped", "a\n\n", {"a", ""}},
      {"single line break", "\n", {""}},
      {"lone CR stays in the line", "a\rb\n", {"a\rb"}},
      {"code page decoded", "caf\xE9\n", {"caf\u00E9"}},
  };
  // All cases reuse one file in the system temp folder, and each case overwrites it.
  const std::string path = (std::filesystem::temp_directory_path() / "tocsmith-toc-file-test.txt").string();
  for (const Case& c : cases) {
    WriteFile(path, c.Bytes);
    EXPECT_EQ(ReadTocFile(path), c.Lines) << c.Name;
  }
  std::filesystem::remove(path);
  // Once the file is removed, reading it must throw EngineError rather than return an empty list.
  EXPECT_THROW(ReadTocFile(path), EngineError);
}

}  // namespace
}  // namespace tocsmith::cli
