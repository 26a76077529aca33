#pragma once

#include <string>
#include <string_view>

namespace tocsmith {

// `text` without its leading and trailing characters of code 32 or less.
std::string_view Trim(std::string_view text) noexcept;

// `text` without its trailing characters of code 32 or less.
std::string_view RightTrim(std::string_view text) noexcept;

// Appends the UTF-8 text with every character replaced by its simple
// (one-to-one) Unicode upper case; a character without one stays as it is.
void AppendUpperCase(std::string& out, std::string_view utf8);

}  // namespace tocsmith
