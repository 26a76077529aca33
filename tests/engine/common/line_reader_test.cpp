#include "common/line_reader.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include <random>

#include "common/code_page.h"
#include "common/engine_error.h"
#include "../test_support.h"

namespace tocsmith {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Reads lines the way every pass does: at least one, until AtEnd after a line.
// What the reader says it knows of a line must hold for it.
std::vector<std::string> ReadAll(LineReader& reader) {
  std::vector<std::string> lines;
  do {
    const std::string_view line = reader.ReadLine();
    EXPECT_TRUE(!reader.LastLineIsAscii() || IsAscii(line)) << line;
    EXPECT_TRUE(reader.LastLineMayHoldBracket() || line.find('[') == std::string_view::npos) << line;
    lines.emplace_back(line);
  } while (!reader.AtEnd());
  return lines;
}

TEST(LineReader, ByteRules) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {"empty file", "", {""}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"mixed", "a\r\nb\nc", {"a", "b", "c"}},
      {"last line without end", "a\nb", {"a", "b"}},
      {"empty lines kept", "a\n\n\nb\n", {"a", "", "", "b"}},
      {"lone CR dropped", "ab\rcd\r\n", {"abcd"}},
      {"CR-only file is one line", "a\rb\rc\r", {"abc"}},
      {"CR CR LF", "a\r\r\nb", {"a", "b"}},
      {"Ctrl-Z after a line end ends the input", "a\n\x1A" "b\nc\n", {"a"}},
      {"Ctrl-Z inside a line cuts it", "ab\x1A" "cd\nef\n", {"ab", "ef"}},
      {"Ctrl-Z first", "\x1A" "ab\ncd\n", {""}},
      {"two Ctrl-Z in a line", "ab\x1A" "c\x1A" "d\nef\n", {"ab"}},
      {"form feed kept", "\f\nx\f\n", {"\f", "x\f"}},
      {"NUL kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
      {"code page decoded", "caf\xE9 \x80\n", {"caf\u00E9 \u20AC"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteFile(dir.File("in.txt"), c.Bytes);
    LineReader reader;
    reader.Open(dir.File("in.txt"));
    EXPECT_EQ(ReadAll(reader), c.Lines) << c.Name;
    EXPECT_TRUE(reader.AtEnd()) << c.Name;
    EXPECT_EQ(reader.ReadLine(), "") << c.Name << ": reading at the end stays at the end";
    EXPECT_TRUE(reader.AtEnd()) << c.Name;
  }
}

TEST(LineReader, LinesLongerThanTheBufferAndRewind) {
  TempDir dir;
  const std::string longLine(300'000, 'x');
  const std::string crSplit = std::string(131'071, 'y');  // CR LF falls across a buffer boundary
  WriteFile(dir.File("in.txt"), longLine + "\r\n" + crSplit + "\r\nend");
  const std::vector<std::string> expected = {longLine, crSplit, "end"};
  // Read in pieces, and whole.
  for (const size_t wholeFileSize : {size_t{0}, LineReader::DefaultWholeFileSize}) {
    LineReader reader(wholeFileSize);
    reader.Open(dir.File("in.txt"));
    EXPECT_EQ(ReadAll(reader), expected) << wholeFileSize;
    reader.Rewind();
    EXPECT_EQ(ReadAll(reader), expected) << wholeFileSize;
    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
  }
}

// A file read whole is read once: after Rewind it reads as it did, whatever
// became of it on disk. One read in pieces is read again, and so is one that
// grew past its buffer before it was read.
TEST(LineReader, RewindReadsAWholeFileFromMemory) {
  TempDir dir;
  const std::string path = dir.File("in.txt");
  const auto readAfterChange = [&](size_t wholeFileSize, const std::string& before, const std::string& after) {
    WriteFile(path, before);
    LineReader reader(wholeFileSize);
    reader.Open(path);
    ReadAll(reader);
    WriteFile(path, after);
    reader.Rewind();
    return ReadAll(reader);
  };
  using Lines = std::vector<std::string>;
  const std::string longLine(LineReader::ReadBufferSize * 2, 'x');
  EXPECT_EQ(readAfterChange(LineReader::DefaultWholeFileSize, "a\n" + longLine, "c\n"), (Lines{"a", longLine}));
  EXPECT_EQ(readAfterChange(0, "a\nb\n", "c\n"), (Lines{"a", "b"}));
  EXPECT_EQ(readAfterChange(0, "", "c\n"), (Lines{""}));
  EXPECT_EQ(readAfterChange(0, "a\n" + longLine, "c\n"), (Lines{"c"}));

  WriteFile(path, "a\n");
  LineReader reader;
  reader.Open(path);
  WriteFile(path, "a\n" + longLine + "\nb");
  EXPECT_EQ(ReadAll(reader), (Lines{"a", longLine, "b"}));
  WriteFile(path, "c\n");
  reader.Rewind();
  EXPECT_EQ(ReadAll(reader), (Lines{"c"}));
}

// The byte rules read naively, one byte after the other.
std::vector<std::string> ReadByRule(std::string_view bytes) {
  size_t i = 0;
  const auto atEnd = [&] { return i == bytes.size() || bytes[i] == '\x1A'; };
  std::vector<std::string> lines;
  do {
    std::string raw;
    while (!atEnd() && bytes[i] != '\n') {
      if (bytes[i] != '\r') raw.push_back(bytes[i]);
      ++i;
    }
    if (i < bytes.size() && bytes[i] == '\x1A') {
      ++i;
      while (!atEnd() && bytes[i] != '\n') ++i;
    }
    if (i < bytes.size() && bytes[i] == '\n') ++i;
    AppendCodePageAsUtf8(raw, lines.emplace_back());
  } while (!atEnd());
  return lines;
}

// Plain stretches and the bytes that end them (CR without LF, bytes above
// 0x7F, Ctrl-Z) anywhere, in files read whole and across buffer boundaries; and skipping lines
// loses none that the skip must leave: those with a '[', and for the skip of
// indented lines those that do not begin with two blanks.
TEST(LineReader, AgreesWithTheByteRulesOnRandomFiles) {
  std::mt19937 random(5);
  const std::string pieces[] = {"a", "bc", " ", "\n", "\r\n", "\r", "\xE9", "\x80", "\f", "[", "\t"};
  TempDir dir;
  for (int round = 0; round < 12; ++round) {
    std::string bytes;
    while (bytes.size() < 300'000) {
      if (random() % 50'000 == 0 && round % 3 == 0) bytes += '\x1A';
      const size_t pick = random() % 100;
      const std::string& piece = pick < 70 ? pieces[pick % 3] : pieces[3 + pick % 8];
      // Odd rounds hold few '[': whole buffers go without one.
      bytes += piece == "[" && round % 2 == 1 && random() % 1'000 != 0 ? "a" : piece;
    }
    WriteFile(dir.File("in.txt"), bytes);
    // Half the rounds read in pieces, across buffer boundaries.
    LineReader reader(round % 4 < 2 ? 0 : LineReader::DefaultWholeFileSize);
    reader.Open(dir.File("in.txt"));
    const std::vector<std::string> lines = ReadByRule(bytes);
    ASSERT_EQ(ReadAll(reader), lines) << "round " << round;

    const auto bracket = [](const std::string& line) { return line.find('[') != std::string::npos; };
    const auto unindented = [&](const std::string& line) {
      const auto blank = [](char c) { return c == ' ' || c == '\t'; };
      return bracket(line) || line.size() < 2 || !blank(line[0]) || !blank(line[1]);
    };
    const auto expectSkipping = [&](const auto& skip, const auto& needed, const char* name) {
      std::vector<std::string> expected, seen;
      std::copy_if(lines.begin(), lines.end(), std::back_inserter(expected), needed);
      reader.Rewind();
      do {
        if (!skip()) break;
        const std::string line(reader.ReadLine());
        if (needed(line)) seen.push_back(line);
      } while (!reader.AtEnd());
      ASSERT_EQ(seen, expected) << name << ", round " << round;
    };
    expectSkipping([&] { return reader.SkipLinesWithout('['); }, bracket, "lines without '['");
    expectSkipping([&] { return reader.SkipIndentedLinesWithoutBracket(); }, unindented, "indented lines");
  }
}

TEST(LineReader, FailuresThrow) {
  TempDir dir;
  LineReader reader;
  EXPECT_THROW(reader.Open(""), EngineError);
  EXPECT_THROW(reader.Open(dir.File("missing.txt")), EngineError);
  std::filesystem::create_directory(dir.File("folder"));
  EXPECT_THROW(reader.Open(dir.File("folder")), EngineError);
  EXPECT_THROW(reader.ReadLine(), EngineError);
  EXPECT_THROW(reader.AtEnd(), EngineError);
  EXPECT_THROW(reader.Rewind(), EngineError);
  EXPECT_THROW(reader.Close(), EngineError);
}

// Such inputs could block or never end; they are refused at once, and a FIFO
// without a writer does not keep Open waiting.
TEST(LineReader, RefusesInputsThatAreNoRegularFiles) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  const FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.File("socket");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  WriteFile(dir.File("in.txt"), "a\n");
  std::filesystem::create_symlink(dir.File("fifo"), dir.File("link-to-fifo"));
  std::filesystem::create_symlink(dir.File("in.txt"), dir.File("link-to-file"));

  const char* refused[] = {"fifo", "link-to-fifo", "socket"};
  for (const char* name : refused) {
    LineReader reader;
    EXPECT_THROW(reader.Open(dir.File(name)), EngineError) << name;
    EXPECT_FALSE(reader.IsOpen()) << name;
  }
  for (const char* device : {"/dev/zero", "/dev/null"}) {
    LineReader reader;
    EXPECT_THROW(reader.Open(device), EngineError) << device;
  }

  LineReader reader;
  reader.Open(dir.File("link-to-file"));
  EXPECT_EQ(reader.ReadLine(), "a") << "a symlink to a regular file is read";
}

}  // namespace
}  // namespace tocsmith
