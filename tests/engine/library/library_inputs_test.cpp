/*
 * Checks RfcNumberOfFileName, which gives the RFC number of a name of the form rfc<digits>.txt,
 * with leading zeros dropped, and nothing for any other name.
 */
#include "library/library_inputs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tocsmith::library {
namespace {

TEST(LibraryInputs, RfcNumbersOfFileNames) {
  struct Case {
    const char* Name;
    std::string FileName;
    std::optional<std::string> Number;  // nothing: no RFC's file
  };
  // The cases fix the rules: lowercase "rfc", only ".txt", only digits, at most nine digits
  // counting leading zeros (rfc000000791 passes, rfc0000000791 does not), and a number that is not
  // all zeros.
  const Case cases[] = {
      {"plain", "rfc791.txt", "791"},
      {"padded", "rfc0791.txt", "791"},
      {"five digits", "rfc12345.txt", "12345"},
      {"six digits, unlike a mention", "rfc123456.txt", "123456"},
      {"padded to nine digits", "rfc000000791.txt", "791"},
      {"ten digits", "rfc0000000791.txt", std::nullopt},
      {"zero", "rfc0.txt", std::nullopt},
      {"zeros", "rfc0000.txt", std::nullopt},
      {"no digits", "rfc.txt", std::nullopt},
      {"a letter among the digits", "rfc79a.txt", std::nullopt},
      {"a dash", "rfc-791.txt", std::nullopt},
      {"capitals", "RFC791.txt", std::nullopt},
      {"another ending", "rfc791.html", std::nullopt},
      {"the index", "rfc-index.txt", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(RfcNumberOfFileName(c.FileName), c.Number);
  }
}

}  // namespace
}  // namespace tocsmith::library
