#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "linked/rfc_number.h"

namespace tocsmith::library {

// What is known of one RFC: from the RFC Editor's index file, or from the
// RFC's own first page. Numbers are digit strings without leading zeros
// ("2616"), the form RfcTargets takes.
struct RfcEntry {
  std::string Number;
  std::string Title;    // "Hypertext Transfer Protocol -- HTTP/1.1"
  std::string Authors;  // "R. Fielding, J. Gettys"
  std::string Date;     // "June 1999", "1 April 2001"
  std::string Status;   // as the index spells it ("PROPOSED STANDARD"), else the header's words
  // RFC numbers; other documents as the index names them ("IEN115").
  std::vector<std::string> Obsoletes, ObsoletedBy, Updates, UpdatedBy;
  std::vector<std::string> Also;  // other series this RFC belongs to: "BCP0014", "STD0007"
  bool NotIssued = false;         // the number was assigned but no RFC appeared
};

// True for an RFC number as an entry keeps it ("2616"), rather than another
// document's name ("IEN115"): linked::IsRfcNumber of any length, since the
// readers that filled the entry bounded it.
inline bool IsRfcNumber(std::string_view text) noexcept { return linked::IsRfcNumber(text, linked::AnyRfcDigits); }

// Orders RFC numbers (digit strings without leading zeros) by value.
bool NumberLess(std::string_view a, std::string_view b) noexcept;

}  // namespace tocsmith::library
