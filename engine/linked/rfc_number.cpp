/*
 * Reads a bounded run of ASCII digits as an RFC number; a whole-string check builds on that read.
 */
#include "linked/rfc_number.h"

#include "common/ascii.h"
#include "common/text.h"

namespace tocsmith::linked {

std::optional<RfcNumberRead> ReadRfcNumber(std::string_view text, size_t pos, size_t maxDigits) noexcept {
  size_t end = pos;
  while (end < text.size() && IsDigit(text[end])) ++end;
  if (end == pos || end - pos > maxDigits) return std::nullopt;
  return RfcNumberRead{WithoutLeadingZeros(text.substr(pos, end - pos)), end};
}

bool IsRfcNumber(std::string_view text, size_t maxDigits) noexcept {
  const auto number = ReadRfcNumber(text, 0, maxDigits);
  // Text left after the digits, as in "791a", makes this false.
  return number && number->End == text.size();
}

}  // namespace tocsmith::linked
