#pragma once

#include <string>
#include <string_view>

namespace tocsmith {

// `text` without its leading and trailing characters of code 32 or less.
std::string_view Trim(std::string_view text) noexcept;

// `text` without its trailing characters of code 32 or less.
std::string_view RightTrim(std::string_view text) noexcept;

// The first position from `pos` on that holds neither a space nor a tab; the
// text's size when there is none. Looks at sixteen bytes at a time where the
// processor can: indents vary too much in length for a loop over bytes to
// guess where they end.
size_t SkipSpacesAndTabs(std::string_view text, size_t pos = 0) noexcept;

// `digits` without its leading zeros ("0014" -> "14", "0" stays "0").
std::string_view WithoutLeadingZeros(std::string_view digits) noexcept;

// Appends `byte` percent-encoded, as a URL spells it: '%' and two
// upper-case hex digits.
void AppendPercentEncoded(std::string& out, char byte);

// Appends the UTF-8 text with every character replaced by its simple
// (one-to-one) Unicode upper case; a character without one stays as it is.
void AppendUpperCase(std::string& out, std::string_view utf8);

}  // namespace tocsmith
