#pragma once

#include <string_view>

namespace tocsmith::fuzz {

// Splits fuzz input into the search index's words and finds their terms,
// and aborts when a property that must always hold is broken: every word is
// 1..MaxWordBytes bytes of lowercase word bytes and connectors, a part has no
// connector, a compound is its parts joined by single connectors and comes
// right after them, a compound or a number is its own term, and a form's term
// is found again the same.
void CheckSearchWords(std::string_view input);

}  // namespace tocsmith::fuzz
