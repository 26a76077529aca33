/*
 * Exercises FragmentWriter, which creates an output file and writes either text converted to the
 * code page or raw bytes. Also exercises WritesAtOnce, which decides whether a descriptor gets
 * each write immediately. The tests cover replacing old content, large outputs and refusing the
 * job's own input under any spelling of its path. They also cover EngineError from calls without a
 * successful Create or on a full device, and the terminal check against files, devices, a pipe and
 * a pseudo-terminal.
 */
#include "common/fragment_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "common/engine_error.h"
#include "common/line_reader.h"
#include "../test_support.h"

namespace tocsmith {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(FragmentWriter, WritesTextInTheCodePageAndBytesAsTheyAre) {
  TempDir dir;
  WriteFile(dir.File("out.html"), "old content that must go");
  FragmentWriter writer;
  writer.Create(dir.File("out.html"));
  writer.WriteText("caf\u00E9 \u20AC \u65E5\r\n");
  writer.WriteBytes("\xC3\xA9");
  writer.Close();
  // é becomes 0xE9, € becomes 0x80 and the CJK character becomes '?', while WriteBytes passes the
  // UTF-8 pair through unchanged; nothing of the longer old content remains.
  EXPECT_EQ(ReadFile(dir.File("out.html")), "caf\xE9 \x80 ?\r\n\xC3\xA9");
}

TEST(FragmentWriter, LargeOutputArrivesWhole) {
  TempDir dir;
  FragmentWriter writer;
  writer.Create(dir.File("out.html"));
  std::string expected;
  // Twenty thousand small writes; the file must hold every line, in order, with nothing lost.
  for (int i = 0; i < 20'000; ++i) {
    const std::string line = "line " + std::to_string(i) + "\r\n";
    writer.WriteText(line);
    expected += line;
  }
  writer.Close();
  EXPECT_EQ(ReadFile(dir.File("out.html")), expected);
}

TEST(FragmentWriter, RefusesTheInputHoweverItIsSpelled) {
  TempDir dir;
  const std::string input = dir.File("rfc.txt");
  WriteFile(input, "input text\n");
  std::filesystem::create_symlink(input, dir.File("link.txt"));
  std::filesystem::create_hard_link(input, dir.File("hard.txt"));
  LineReader reader;
  // Create gets the Identity of the opened input, and each spelling below names that same file.
  reader.Open(input);
  const std::string spellings[] = {input, dir.File("link.txt"), dir.File("hard.txt"), dir.File("./rfc.txt"),
                                   dir.File("sub/../rfc.txt")};
  // sub is created after the paths are built but before any Create, so "sub/../rfc.txt" resolves
  // to the input.
  std::filesystem::create_directory(dir.File("sub"));
  for (const std::string& output : spellings) {
    FragmentWriter writer;
    EXPECT_THROW(writer.Create(output, reader.Identity()), EngineError) << output;
    // The input must be unchanged after each refusal, so the check has to come before any
    // truncation.
    EXPECT_EQ(ReadFile(input), "input text\n") << output;
  }
}

TEST(FragmentWriter, FailuresThrow) {
  TempDir dir;
  FragmentWriter writer;
  EXPECT_THROW(writer.Create(dir.File("missing/out.html")), EngineError);
  EXPECT_THROW(writer.Create(""), EngineError);
  // Writing and closing after a failed Create must also throw, rather than writing nowhere.
  EXPECT_THROW(writer.WriteText("x"), EngineError);
  EXPECT_THROW(writer.WriteBytes("x"), EngineError);
  EXPECT_THROW(writer.Close(), EngineError);

  // A character device that is no terminal gets the gathered bytes: a full
  // device fails at Close.
  writer.Create("/dev/full");
  EXPECT_NO_THROW(writer.WriteText("x"));
  EXPECT_THROW(writer.Close(), EngineError);
}

// Only a terminal is written at every write: /dev/null as standard output
// would otherwise take thousands of small writes for one document.
TEST(FragmentWriter, WritesAtOnceOnlyToATerminal) {
  TempDir dir;
  struct Case {
    const char* Name;
    std::string Path;
    bool AtOnce;
  };
  std::vector<Case> cases = {
      {"a regular file", dir.File("out.html"), false},
      {"/dev/null", "/dev/null", false},
      {"/dev/zero", "/dev/zero", false},
  };
  // The terminal side of a new pseudo-terminal, where the system has them.
  FileDescriptor terminal(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  // A pseudo-terminal counts only if both grantpt and unlockpt succeed; ptsname then gives the
  // path of its terminal side.
  const bool haveTerminal = terminal.IsOpen() && ::grantpt(terminal.Get()) == 0 && ::unlockpt(terminal.Get()) == 0;
  if (haveTerminal) {
    cases.push_back({"a pseudo-terminal", ::ptsname(terminal.Get()), true});
  }
  for (const Case& c : cases) {
    // O_CREAT lets the regular-file case create out.html; the device paths already exist.
    FileDescriptor file(::open(c.Path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666));
    ASSERT_TRUE(file.IsOpen()) << c.Name;
    EXPECT_EQ(WritesAtOnce(file.Get()), c.AtOnce) << c.Name;
  }
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const FileDescriptor readEnd(pipeEnds[0]), writeEnd(pipeEnds[1]);
  // A pipe has no path to open, so it is checked on its own.
  EXPECT_FALSE(WritesAtOnce(writeEnd.Get())) << "a pipe";
  // The skip comes last, so the other cases still run and count when no pseudo-terminal is
  // available.
  if (!haveTerminal) GTEST_SKIP() << "no pseudo-terminal to try the terminal case on";
}

}  // namespace
}  // namespace tocsmith
