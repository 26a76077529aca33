#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "common/ascii.h"

namespace tocsmith {

// Cheap tests that rule a line out before a line pattern runs over it. Each
// gives false only when the pattern, as the pattern object runs it, certainly
// finds no match in `line` (UTF-8, any content); true means "run the pattern".
// Pure functions, safe from any thread.

// PageMarkerPattern needs a '[' with a ']' after it.
bool MayHoldPageMarker(std::string_view line) noexcept;

// HeadingPattern needs a word character where its '$' can match, and a line
// that neither begins with two white-space characters nor with a character
// outside digits, word characters, white space and the dot.
bool MayBeHeading(std::string_view line) noexcept;

// Whether `byte` can be the last of a line break that the patterns' '$' can
// stand before (LF, CR, VT, FF, NEL, LS, PS in UTF-8).
constexpr bool EndsLineBreak(unsigned char byte) noexcept {
  switch (byte) {
    case '\r':
    case '\n':
    case '\v':
    case '\f':
    case 0x85:
    case 0xA8:
    case 0xA9:
      return true;
    default:
      return false;
  }
}

// HeadingMatchLength and DateStartAtLineEnd without the look at the line's
// ends that turns most lines away before the call. They give a plain number,
// 0 and NoDate for none (a heading is never empty): an optional coming back
// from a call is stored in two halves and read back whole, which stalls the
// processor once per line.
size_t HeadingMatchLengthInFull(std::string_view line) noexcept;
constexpr size_t NoDate = std::string_view::npos;
size_t DateStartInFull(std::string_view line) noexcept;

// The length of HeadingPattern's match in `line` (it always begins at the
// first byte), or nothing when it does not match. A finite automaton reads
// the line once, in time linear in its length and in constant memory, where
// the regex needs a backtracking stack that grows with the line.
inline std::optional<size_t> HeadingMatchLength(std::string_view line) noexcept {
  // Indented text, most of an RFC, begins with two blanks: no heading does.
  if (line.size() >= 2 && IsSpaceOrTab(line[0]) && IsSpaceOrTab(line[1])) return std::nullopt;
  const size_t length = HeadingMatchLengthInFull(line);
  if (length == 0) return std::nullopt;
  return length;
}

// Where DateLinePattern's leftmost match in `line` begins (a byte offset from
// 0), or nothing when it does not match. Works backwards from the end of the
// line in time linear in the length of the date, where a regex search from
// every position of a long run of letters takes quadratic time.
inline std::optional<size_t> DateStartAtLineEnd(std::string_view line) noexcept {
  // A date ends in a digit, perhaps followed by a line break.
  if (line.empty()) return std::nullopt;
  const auto last = static_cast<unsigned char>(line.back());
  if (!IsDigit(last) && !EndsLineBreak(last)) return std::nullopt;
  const size_t start = DateStartInFull(line);
  if (start == NoDate) return std::nullopt;
  return start;
}

}  // namespace tocsmith
