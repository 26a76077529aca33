#pragma once

// Whether a text holds a word, its letters compared without case.

#include <string_view>

namespace tocsmith::linked {

// Whether `text` holds `lowerWord`, written in small letters, whatever the
// case of the text's letters.
inline bool ContainsNoCase(std::string_view text, std::string_view lowerWord) {
  if (text.size() < lowerWord.size()) return false;
  for (size_t i = 0; i + lowerWord.size() <= text.size(); ++i) {
    size_t j = 0;
    while (j < lowerWord.size() && (text[i + j] | 0x20) == lowerWord[j]) ++j;
    if (j == lowerWord.size()) return true;
  }
  return false;
}

}  // namespace tocsmith::linked
