/*
 * Table checks of ContainsNoCase, which reports whether a text holds a lowercase word, folding
 * only the case of letters and comparing all other bytes exactly.
 */
#include "common/ascii.h"

#include <gtest/gtest.h>

namespace tocsmith {
namespace {

TEST(Ascii, ContainsNoCaseComparesLettersWithoutCase) {
  struct Case {
    const char* Name;
    std::string_view Text;
    std::string_view LowerWord;
    bool Expected;
  };
  // The 0xD2 and the comma cases show that bytes that are not letters must match exactly. An empty
  // word is found in any text, while an empty text holds no nonempty word.
  const Case cases[] = {
      {"same case", "Normative references", "reference", true},
      {"capitals", "7.  REFERENCES", "reference", true},
      {"mixed", "BiBlIoGrApHy", "bibliograph", true},
      {"at the very end", "See reference", "reference", true},
      {"cut short at the end", "See referenc", "reference", false},
      {"a byte that is no letter's other case", "\xD2" "eference", "reference", false},
      {"no letter first", "section 4.1", ".1", true},
      {"no letter first, other bytes the same", "section 4,1", ".1", false},
      {"an empty word", "anything", "", true},
      {"an empty text", "", "r", false},
      {"a second chance after a false start", "rreference", "reference", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ContainsNoCase(c.Text, c.LowerWord), c.Expected) << c.Name;
}

}  // namespace
}  // namespace tocsmith
