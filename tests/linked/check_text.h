#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace tocsmith::testing {

// ASCII lower case of `text`; other bytes stay.
inline std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// `text` without the spaces and tabs at its start.
inline std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

// `text` without the spaces and tabs at either end.
inline std::string_view Trim(std::string_view text) {
  text = TrimLeft(text);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// True for a line of nothing but spaces and tabs.
inline bool IsBlank(std::string_view line) { return Trim(line).empty(); }

}  // namespace tocsmith::testing
