#include "common/fragment_writer.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(ReadFile(dir.File("out.html")), "caf\xE9 \x80 ?\r\n\xC3\xA9");
}

TEST(FragmentWriter, LargeOutputArrivesWhole) {
  TempDir dir;
  FragmentWriter writer;
  writer.Create(dir.File("out.html"));
  std::string expected;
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
  reader.Open(input);
  const std::string spellings[] = {input, dir.File("link.txt"), dir.File("hard.txt"), dir.File("./rfc.txt"),
                                   dir.File("sub/../rfc.txt")};
  std::filesystem::create_directory(dir.File("sub"));
  for (const std::string& output : spellings) {
    FragmentWriter writer;
    EXPECT_THROW(writer.Create(output, reader.Identity()), EngineError) << output;
    EXPECT_EQ(ReadFile(input), "input text\n") << output;
  }
}

TEST(FragmentWriter, FailuresThrow) {
  TempDir dir;
  FragmentWriter writer;
  EXPECT_THROW(writer.Create(dir.File("missing/out.html")), EngineError);
  EXPECT_THROW(writer.Create(""), EngineError);
  EXPECT_THROW(writer.WriteText("x"), EngineError);
  EXPECT_THROW(writer.WriteBytes("x"), EngineError);
  EXPECT_THROW(writer.Close(), EngineError);

  // A character device gets every write at once, so a full device fails the
  // first write, not only Close.
  writer.Create("/dev/full");
  EXPECT_THROW(writer.WriteText("x"), EngineError);
}

}  // namespace
}  // namespace tocsmith
