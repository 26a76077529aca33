#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tocsmith {

// Where the date at the end of `line` begins: the byte offset (from 0) at
// which DateLinePattern's leftmost match starts, or nothing when the pattern
// does not match. Works backwards from the end of the line in time linear in
// the length of the date, where a regex search from every position of a long
// line of letters takes quadratic time.
std::optional<size_t> DateStartAtLineEnd(std::string_view line) noexcept;

}  // namespace tocsmith
