#pragma once

#include <optional>
#include <string_view>

namespace tocsmith::linked {

// What an RFC number is, wherever one is read: a run of ASCII digits, kept
// without its leading zeros ("0791" is RFC 791, "000" is "0"), and no longer
// than the reader's limit, the zeros counted. Pure functions.

// The digits an RFC number may have where the text writes it (a mention, a
// header line, a header's lists): RFCs have four today, five leave room, and
// a longer run is some other number ("RFC 123456" names no RFC).
inline constexpr size_t MaxRfcDigits = 5;

// No limit, for a reader whose numbers a bounded reader took in before, or
// that only compares them with such numbers.
inline constexpr size_t AnyRfcDigits = std::string_view::npos;

struct RfcNumberRead {
  std::string_view Number;  // without leading zeros; points into the text read
  size_t End = 0;           // after the last digit
};

// Reads the RFC number at `pos`: the whole run of digits there; nothing when
// there is none or it has more than `maxDigits` digits. What may follow the
// digits is the caller's business.
std::optional<RfcNumberRead> ReadRfcNumber(std::string_view text, size_t pos,
                                           size_t maxDigits = MaxRfcDigits) noexcept;

// True when `text` is an RFC number and nothing else.
bool IsRfcNumber(std::string_view text, size_t maxDigits = MaxRfcDigits) noexcept;

}  // namespace tocsmith::linked
