/*
 * Checks ReadHeaderList, which reads the document numbers of a header list from a position in a
 * line. It is run under two item rules and in two series. Each item is shown as its number and
 * byte span, so a case pins both what was read and where.
 */
#include "linked/header_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tocsmith::linked {
namespace {

// Each item as "number@begin-end".
std::vector<std::string> ItemsOf(const HeaderList& list) {
  std::vector<std::string> items;
  for (const HeaderListItem& item : list.Items) {
    // Begin and End are byte offsets with End one past the last byte. For example, "2068" at the
    // start gives 2068@0-4, and leading zeros are dropped from the number.
    items.push_back(std::string(item.Number) + "@" + std::to_string(item.Begin) + "-" + std::to_string(item.End));
  }
  return items;
}

// Both rules on the same lists: where they agree, and where the linker's
// comma-separated items and the header reader's standing-alone numbers differ.
TEST(HeaderListsTest, CommaSeparatedItemsAndStandingAloneNumbers) {
  using Items = std::vector<std::string>;
  struct Case {
    const char* Name;
    std::string Text;
    Items CommaSeparated;
    bool GoesOn;
    Items StandingAlone;
  };
  // Where the rules differ, a comma-separated item's span takes in an "RFC-" or "RFC #" before it,
  // while a standing-alone number covers only its digits. A six-digit number, a number inside a
  // word or another series' list gives no comma-separated items but does not hide standing-alone
  // numbers. GoesOn is set when the list ends in a comma or gives way to text farther along the
  // line.
  const Case cases[] = {
      {"numbers", "2068, 2616", {"2068@0-4", "2616@6-10"}, false, {"2068@0-4", "2616@6-10"}},
      {"leading zeros", "0791, 00822", {"791@0-4", "822@6-11"}, false, {"791@0-4", "822@6-11"}},
      {"RFCs before the list", "RFCs 777, 760", {"777@5-8", "760@10-13"}, false, {"777@5-8", "760@10-13"}},
      {"RFC- before each", "RFC-1119, RFC-1059", {"1119@0-8", "1059@10-18"}, false, {"1119@4-8", "1059@14-18"}},
      {"RFC #", "RFC #733  (NIC #41952)", {"733@0-8"}, false, {"733@5-8"}},
      {"a parenthesis ends it", "765 (IEN 149)", {"765@0-3"}, false, {"765@0-3"}},
      {"goes on after a comma at the end", "793, 879, 2873,", {"793@0-3", "879@5-8", "2873@10-14"}, true,
       {"793@0-3", "879@5-8", "2873@10-14"}},
      {"goes on before the right column", "2068,    Example Labs", {"2068@0-4"}, true, {"2068@0-4"}},
      {"and after a comma", "1122, and 1123", {"1122@0-4", "1123@10-14"}, false, {"1122@0-4", "1123@10-14"}},
      {"and without a comma", "0882, 883 and RFC-973", {"882@0-4", "883@6-9"}, false,
       {"882@0-4", "883@6-9", "973@18-21"}},
      {"another series' numbers", "IENs 109, 128", {}, false, {"109@5-8", "128@10-13"}},
      {"six digits", "123456, 791", {}, false, {"791@8-11"}},
      {"a number in a word", "2616bis, 7230", {}, false, {"7230@9-13"}},
      {"no numbers", "MMXXVI", {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const HeaderList separated = ReadHeaderList(c.Text, 0, Series::Rfc, ListItems::CommaSeparated);
    EXPECT_EQ(ItemsOf(separated), c.CommaSeparated);
    EXPECT_EQ(separated.GoesOn, c.GoesOn);
    EXPECT_EQ(ItemsOf(ReadHeaderList(c.Text, 0, Series::Rfc, ListItems::StandingAlone)), c.StandingAlone);
  }
}

TEST(HeaderListsTest, FromAPositionAndInAnotherSeries) {
  const std::string line = "Obsoletes: 2068, 2616";
  // Reading starts at offset 11, after "Obsoletes: ", and the spans stay offsets in the whole
  // line.
  EXPECT_EQ(ItemsOf(ReadHeaderList(line, 11, Series::Rfc, ListItems::CommaSeparated)),
            (std::vector<std::string>{"2068@11-15", "2616@17-21"}));
  EXPECT_EQ(ItemsOf(ReadHeaderList("14, 15", 0, Series::Bcp, ListItems::CommaSeparated)),
            (std::vector<std::string>{"14@0-2", "15@4-6"}));
  // "RFC" names no subseries document.
  EXPECT_TRUE(ReadHeaderList("RFC 2119", 0, Series::Bcp, ListItems::CommaSeparated).Items.empty());
}

}  // namespace
}  // namespace tocsmith::linked
