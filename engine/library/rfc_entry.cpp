/*
 * Orders digit strings numerically: shorter first, so "99" before "100".
 */
#include "library/rfc_entry.h"

namespace tocsmith::library {

bool NumberLess(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace tocsmith::library
