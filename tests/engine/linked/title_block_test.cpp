/*
 * Tests TitleBlock on its own. Each case feeds a text's lines to FindTitle, one by one, until the
 * block reports Done, and passes a separate flag for empty lines. It then checks what the block
 * wrote into the Outline: the header lines kept, where the header ended, the RFC number and the
 * title. It also checks whether the block finished.
 */
#include "linked/title_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linked/outline.h"

namespace tocsmith::linked {
namespace {

// Builds a line list of `first`, then `blanks` empty lines, then `last`. The last case uses it to
// push an indented title past line two hundred with 250 blanks.
std::vector<std::string> Lines(std::vector<std::string> first, size_t blanks, std::vector<std::string> last) {
  first.insert(first.end(), blanks, "");
  first.insert(first.end(), last.begin(), last.end());
  return first;
}

// The title block is read on its own here; the titles of whole texts are in
// outline_test.cpp.
TEST(TitleBlockTest, HeaderLinesNumberAndWhereTheSearchStops) {
  // Forty-five header lines, then a blank and an indented title. HeaderLines stops at 40 entries,
  // while HeaderEnd, the index of the blank line ending the header, still reaches 45.
  std::vector<std::string> longHeader(45, "Updates: 1234");
  longHeader.insert(longHeader.end(), {"", "      The Title", ""});
  const struct {
    const char* Name;
    std::vector<std::string> Lines;
    size_t HeaderLineCount;
    uint64_t HeaderEnd;
    std::string RfcNumber;
    std::string Title;
    bool Done;
  } cases[] = {
      {"blank lines before the header",
       {"", "", "Request for Comments: 9999", "Category: Standards Track", "", "      The Title", "", "Abstract"},
       2, 4, "9999", "The Title", true},
      {"the first number named", {"RFC 1111", "Request for Comments: 2222", "", "Abstract"}, 2, 2, "1111", "", true},
      {"a header of more than forty lines", longHeader, 40, 45, "", "The Title", true},
      {"first-column text before any title", {"RFC 791", "", "Abstract", "", "      Not the Title"}, 1, 1, "791", "",
       true},
      {"the title still to come", {"RFC 791", "", ""}, 1, 1, "791", "", false},
      {"no title in the first two hundred lines", Lines({"RFC 791", ""}, 250, {"      Too Late", ""}), 1, 1, "791",
       "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TitleBlock block;
    Outline outline;
    for (uint64_t i = 0; i < c.Lines.size(); ++i) {
      // Lines stop going to FindTitle once the block is Done, so a later line can no longer change
      // the Outline.
      if (!block.Done()) block.FindTitle(i, c.Lines[i], c.Lines[i].empty(), outline);
    }
    EXPECT_EQ(outline.HeaderLines.size(), c.HeaderLineCount);
    EXPECT_EQ(outline.HeaderEnd, c.HeaderEnd);
    EXPECT_EQ(outline.RfcNumber, c.RfcNumber);
    EXPECT_EQ(outline.Title, c.Title);
    EXPECT_EQ(block.Done(), c.Done);
  }
}

}  // namespace
}  // namespace tocsmith::linked
