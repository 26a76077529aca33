#pragma once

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

}  // namespace tocsmith
