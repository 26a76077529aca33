#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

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

// The length of HeadingPattern's match in `line` (it always begins at the
// first byte), or nothing when it does not match. A finite automaton reads
// the line once, in time linear in its length and in constant memory, where
// the regex needs a backtracking stack that grows with the line.
std::optional<size_t> HeadingMatchLength(std::string_view line) noexcept;

// Where DateLinePattern's leftmost match in `line` begins (a byte offset from
// 0), or nothing when it does not match. Works backwards from the end of the
// line in time linear in the length of the date, where a regex search from
// every position of a long run of letters takes quadratic time.
std::optional<size_t> DateStartAtLineEnd(std::string_view line) noexcept;

}  // namespace tocsmith
