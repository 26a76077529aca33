/*
 * Checks the one rule by which RFC numbers are read. Digits start at a given position, and leading
 * zeros are dropped from the number but count toward the digit limit. Reading stops before a
 * following letter. IsRfcNumber needs the whole string to be such a number. The mention reader and
 * the header-line reader are checked to give the same number for the same digits.
 */
#include "linked/rfc_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "linked/mentions.h"
#include "linked/outline.h"

namespace tocsmith::linked {
namespace {

TEST(RfcNumberTest, DigitsWithoutLeadingZerosUpToTheLimit) {
  struct Case {
    const char* Name;
    std::string Text;
    size_t Pos;
    size_t MaxDigits;
    std::optional<std::string> Number;  // nothing: no RFC number
    size_t End = 0;
  };
  // Under MaxRfcDigits five digits read and six do not, padding included, so "000791" fails while
  // the limit of 9 takes "000000791". End is the index after the last digit, 6 for "RFC791, " read
  // from 3.
  const Case cases[] = {
      {"plain", "791", 0, MaxRfcDigits, "791", 3},
      {"leading zero", "0791", 0, MaxRfcDigits, "791", 4},
      {"zeros only", "00000", 0, MaxRfcDigits, "0", 5},
      {"five digits", "12345", 0, MaxRfcDigits, "12345", 5},
      {"six digits", "123456", 0, MaxRfcDigits, std::nullopt},
      {"padding counts", "000791", 0, MaxRfcDigits, std::nullopt},
      {"a larger limit", "000000791", 0, 9, "791", 9},
      {"past a larger limit", "0000000791", 0, 9, std::nullopt},
      {"no limit", "00000000000000000791", 0, AnyRfcDigits, "791", 20},
      {"followed by a letter", "791a", 0, MaxRfcDigits, "791", 3},
      {"from a position", "RFC791, ", 3, MaxRfcDigits, "791", 6},
      {"no digit", "RFC", 0, MaxRfcDigits, std::nullopt},
      {"at the end", "RFC", 3, MaxRfcDigits, std::nullopt},
      {"empty", "", 0, MaxRfcDigits, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto read = ReadRfcNumber(c.Text, c.Pos, c.MaxDigits);
    ASSERT_EQ(read.has_value(), c.Number.has_value());
    // Cases without a number leave End at its default and it is not compared.
    if (!read) continue;
    EXPECT_EQ(read->Number, *c.Number);
    EXPECT_EQ(read->End, c.End);
  }
  EXPECT_TRUE(IsRfcNumber("0791"));
  EXPECT_FALSE(IsRfcNumber("791a"));
  EXPECT_FALSE(IsRfcNumber("123456"));
  EXPECT_TRUE(IsRfcNumber("123456", AnyRfcDigits));
  EXPECT_FALSE(IsRfcNumber(""));
}

// The readers of the text take numbers by the same rule: a mention and a
// header line agree on every number.
TEST(RfcNumberTest, MentionsAndHeaderLinesReadTheSameNumbers) {
  struct Case {
    const char* Name;
    std::string Mention;  // read at its start
    std::string HeaderLine;
    std::string Number;  // empty: none
  };
  const Case cases[] = {
      {"plain", "RFC 791", "RFC 791", "791"},
      {"leading zero", "RFC 0791", "Request for Comments: 0791", "791"},
      {"zeros only", "RFC 0000", "RFC: 0000", "0"},
      {"five digits", "RFC 12345", "Request for Comments: 12345", "12345"},
      {"six digits", "RFC 123456", "Request for Comments: 123456", ""},
      {"padded past five digits", "RFC 000791", "RFC #  000791", ""},
      {"runs into a letter", "RFC 791a", "RFC 791a", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A mention that reads nothing is compared as an empty number, like the header reader's
    // result.
    const auto mention = ReadSeriesMention(c.Mention, 0);
    EXPECT_EQ(mention ? mention->Number : "", c.Number);
    EXPECT_EQ(HeaderLineRfcNumber(c.HeaderLine), c.Number);
  }
  // The dash of older RFCs, in a mention only.
  ASSERT_TRUE(ReadSeriesMention("RFC-791", 0));
  EXPECT_EQ(ReadSeriesMention("RFC-791", 0)->Number, "791");
  EXPECT_EQ(HeaderLineRfcNumber("RFC-791"), "");
  // Letters alone are compared without case: a control byte is no space.
  EXPECT_EQ(HeaderLineRfcNumber("REQUEST FOR COMMENTS: 5"), "5");
  // The explicit length 23 keeps the NUL byte in the string, between "Request" and "for".
  EXPECT_EQ(HeaderLineRfcNumber(std::string("Request\0for Comments: 5", 23)), "");
}

}  // namespace
}  // namespace tocsmith::linked
