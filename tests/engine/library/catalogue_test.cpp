/*
 * Tests Catalogue's two builders. BuildFromHeaders derives the inverse lists, ObsoletedBy and
 * UpdatedBy, from the headers alone. BuildFromIndex keeps the index entries as given and adds a
 * header only for a number the index lacks. Both are checked through the order of Entries and
 * through Find by number.
 */
#include "library/catalogue.h"

#include <gtest/gtest.h>

namespace tocsmith::library {
namespace {

using Numbers = std::vector<std::string>;

// The title is built from the number, for example "Header of 9110", so a test can tell an entry
// that came from a header apart from one that came from the index.
RfcEntry Header(std::string number, Numbers obsoletes, Numbers updates = {}) {
  RfcEntry entry;
  entry.Number = std::move(number);
  entry.Title = "Header of " + entry.Number;
  entry.Obsoletes = std::move(obsoletes);
  entry.Updates = std::move(updates);
  return entry;
}

// Collects the numbers in the order Entries gives them, which both tests pin down.
Numbers NumbersOf(const Catalogue& catalogue) {
  Numbers numbers;
  for (const RfcEntry& entry : catalogue.Entries()) numbers.push_back(entry.Number);
  return numbers;
}

TEST(Catalogue, FromHeadersInvertsRelationsAcrossTheLibrary) {
  const Catalogue catalogue = Catalogue::BuildFromHeaders({
      Header("7230", {"2616", "2145"}, {"2817"}),
      Header("2616", {"2068"}),
      Header("7231", {"2616"}, {"2817"}),
      Header("2817", {}),
      Header("", {"1"}),                    // no number: not an RFC of the catalogue
      Header("2616", {"999"}),              // a second input of one number: the first counts
      Header("100", {"100"}, {"100"}),      // names itself
  });
  EXPECT_TRUE(catalogue.FromHeaders());
  // The entry with no number is dropped and the second 2616 is folded into the first, which leaves
  // five entries.
  EXPECT_EQ(NumbersOf(catalogue), (Numbers{"7231", "7230", "2817", "2616", "100"}));
  const RfcEntry* http = catalogue.Find("2616");
  ASSERT_NE(http, nullptr);
  // The second 2616 header's claim on 999 is ignored, because the first input for a number is the
  // one that counts.
  EXPECT_EQ(http->Obsoletes, Numbers{"2068"});
  EXPECT_EQ(http->ObsoletedBy, (Numbers{"7230", "7231"}));
  EXPECT_EQ(catalogue.Find("2817")->UpdatedBy, (Numbers{"7230", "7231"}));
  // 100 names itself in both of its lists, yet it gets no ObsoletedBy from itself.
  EXPECT_EQ(catalogue.Find("100")->ObsoletedBy, Numbers{});
  // Not in the library: named, but without an entry.
  EXPECT_EQ(catalogue.Find("2068"), nullptr);
  // Leading zeros are ignored: "02616" returns the very same entry pointer as "2616".
  EXPECT_EQ(catalogue.Find("02616"), http);
}

TEST(Catalogue, TheIndexIsAuthoritativeAndNewerHeadersJoinIt) {
  // As the assertions use them, the sixth to ninth braces fill Obsoletes, ObsoletedBy, Updates and
  // UpdatedBy; in notIssued the eleventh value sets NotIssued.
  RfcEntry old{"2616", "HTTP/1.1", "R. Fielding", "June 1999", "DRAFT STANDARD", {"2068"}, {"7230"}, {}, {}, {}};
  RfcEntry successor{"7230", "HTTP/1.1: Message Syntax", "R. Fielding", "June 2014", "PROPOSED STANDARD",
                     {"2616"}, {}, {}, {}, {}};
  // The index forgot the other direction of this one.
  RfcEntry updated{"2817", "Upgrading to TLS", "R. Khare", "May 2000", "PROPOSED STANDARD", {}, {}, {}, {}, {}};
  RfcEntry updater{"7231", "HTTP/1.1: Semantics", "R. Fielding", "June 2014", "PROPOSED STANDARD",
                   {}, {}, {"2817"}, {}, {}};
  // An entry marked as not issued still takes its place in the order and is still found by number.
  RfcEntry notIssued{"14", "", "", "", "", {}, {}, {}, {}, {}, true};
  // The 2616 header's claim on 1945 loses to the index entry. 9110 is not in the index, so its
  // header becomes an entry of its own, and its relations reach the index entries it names.
  const Catalogue catalogue = Catalogue::BuildFromIndex({old, successor, updated, updater, notIssued}, {
      Header("2616", {"1945"}),            // in the index: its header is not consulted
      Header("9110", {"7230", "7231"}, {"2817"}),  // newer than the index
  });
  EXPECT_FALSE(catalogue.FromHeaders());
  EXPECT_EQ(NumbersOf(catalogue), (Numbers{"9110", "7231", "7230", "2817", "2616", "14"}));
  EXPECT_EQ(catalogue.Find("2616")->Obsoletes, Numbers{"2068"});
  EXPECT_EQ(catalogue.Find("2616")->Title, "HTTP/1.1");
  // 7230 had no ObsoletedBy in the index, and it now gets 9110 from the newer header.
  EXPECT_EQ(catalogue.Find("7230")->ObsoletedBy, Numbers{"9110"});
  EXPECT_EQ(catalogue.Find("7231")->ObsoletedBy, Numbers{"9110"});
  // The index left 2817's UpdatedBy empty, yet both 7231's Updates in the index and the 9110
  // header fill it, giving {7231, 9110}.
  EXPECT_EQ(catalogue.Find("2817")->UpdatedBy, (Numbers{"7231", "9110"}));
  EXPECT_EQ(catalogue.Find("9110")->Title, "Header of 9110");
  // "0014" reaches entry 14 by the same rule on leading zeros.
  EXPECT_TRUE(catalogue.Find("0014")->NotIssued);
}

}  // namespace
}  // namespace tocsmith::library
