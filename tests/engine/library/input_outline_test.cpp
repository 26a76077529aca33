/*
 * Checks that reading only an input's header through ReadOutline gives the same RFC number, title,
 * header lines, header end and document title as reading the whole input. ExpectHeaderAsWhole
 * makes both readings of one file and compares them field by field. The tests feed it hand-made
 * texts written one after another to a temporary folder, then every .txt file of two fixture
 * folders, and check that a missing path throws EngineError.
 */
#include "library/input_outline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/engine_error.h"
#include "linked/linked_job.h"
#include "test_support.h"

namespace tocsmith::library {
namespace {

namespace fs = std::filesystem;

// What the library takes from an input before any page is written must be
// what a whole reading finds, however early the header reading stops.
void ExpectHeaderAsWhole(const std::string& path) {
  // The corpus test calls this once per file, so the trace is what names the failing file.
  SCOPED_TRACE(path);
  const linked::Outline header = ReadOutline(path, OutlinePart::Header);
  const linked::Outline whole = ReadOutline(path, OutlinePart::Whole);
  EXPECT_EQ(header.RfcNumber, whole.RfcNumber);
  EXPECT_EQ(header.Title, whole.Title);
  EXPECT_EQ(header.HeaderLines, whole.HeaderLines);
  EXPECT_EQ(header.HeaderEnd, whole.HeaderEnd);
  // DocumentTitle is built from the outline and the path, so it is compared on its own as well as
  // through the fields above.
  EXPECT_EQ(linked::DocumentTitle(header, path), linked::DocumentTitle(whole, path));
}

// Repeats one line count times, each ending in a newline; Lines("   Text.", 300) gives 300 lines,
// which pushes a bad byte or a header's end far past the first lines.
std::string Lines(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

TEST(InputOutline, TheHeaderAloneReadsAsInAWholeReading) {
  const std::string header =
      "Network Working Group                                      A. Writer\n"
      "Request for Comments: 9999                              Example Labs\n"
      "Category: Informational                                   March 2024\n\n\n";
  const std::string body = "1.  Introduction\n\n   Text.\n\n2.  More\n\n   Text.\n";
  struct Case {
    const char* Name;
    std::string Text;
  };
  // Each case is a way a header reading could stop early and then disagree with a whole reading: a
  // two-line title, an encoding decided only by a lone byte after 300 lines, a byte order mark, a
  // form feed before the title, a 300-line header, no header and an empty file.
  const Case cases[] = {
      {"a title over two lines", header + "                  The Sample Protocol:\n"
                                          "                  Messages and Replies\n\n" + body},
      // Valid UTF-8 in the title, but a later line is not: the whole text,
      // title included, is read in the code page.
      {"a UTF-8 title in a text that turns out not to be UTF-8",
       header + "                  Caf\xC3\xA9 Protocol\n\n" + body + Lines("   Text.", 300) + "   Caf\xE9.\n"},
      {"a UTF-8 title in a UTF-8 text", header + "                  Caf\xC3\xA9 Protocol\n\n" + body},
      {"a byte order mark", "\xEF\xBB\xBF" + header + "                  The Protocol\n\n" + body},
      {"the first page ends before any title", header + "\f\n                  The Protocol\n\n" + body},
      {"a header that never ends", Lines("Request for Comments: 1", 300) + body},
      {"no header at all", body},
      {"an empty file", ""},
  };
  // Every case writes the same rfc9999.txt in this folder, overwriting the last case's text.
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = dir.File("rfc9999.txt");
    testing::WriteFile(path, c.Text);
    ExpectHeaderAsWhole(path);
  }
}

TEST(InputOutline, TheHeaderAloneReadsAsInAWholeReadingOverRealRfcs) {
  std::vector<fs::path> files;
  // The error_code form of directory_iterator skips a missing folder instead of throwing.
  for (const char* folder : {TOCSMITH_FIXTURES, TOCSMITH_CORPUS}) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      if (entry.path().extension() == ".txt") files.push_back(entry.path());
    }
  }
  // Stops the test from passing with nothing checked when neither folder holds a .txt file.
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) ExpectHeaderAsWhole(file.string());
}

TEST(InputOutline, AMissingInputThrows) {
  EXPECT_THROW(ReadOutline("no-such-input.txt", OutlinePart::Header), EngineError);
}

}  // namespace
}  // namespace tocsmith::library
