#pragma once

#include <string_view>

namespace tocsmith {

// ASCII character classes, whatever the locale: RFC text is read byte by byte
// and a byte of a UTF-8 sequence is in none of them.
constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool IsUpper(char c) noexcept { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLower(char c) noexcept { return c >= 'a' && c <= 'z'; }
constexpr bool IsLetter(char c) noexcept { return IsUpper(c) || IsLower(c); }
constexpr bool IsAlnum(char c) noexcept { return IsDigit(c) || IsLetter(c); }
// A blank inside a line: space or tab.
constexpr bool IsSpaceOrTab(char c) noexcept { return c == ' ' || c == '\t'; }
// White space: space, tab, line feed, form feed, carriage return; not the
// vertical tab, which RFC text does not use (the patterns' \s leaves it out
// too).
constexpr bool IsSpace(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
constexpr char ToLower(char c) noexcept { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ToUpper(char c) noexcept { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// True for a letter of Roman numerals in capitals, up to `largest` in the
// order I V X L C D M: IsRomanLetter('L', 'C') is true, IsRomanLetter('D',
// 'C') false. Each reader names how far its numerals go.
constexpr bool IsRomanLetter(char c, char largest = 'M') noexcept {
  constexpr std::string_view Letters = "IVXLCDM";
  const size_t at = Letters.find(c);
  return at != std::string_view::npos && at <= Letters.find(largest);
}

// True when `text` begins with `lowerPrefix` (lower case), ASCII letters
// compared without case.
constexpr bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) noexcept {
  if (text.size() < lowerPrefix.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i) {
    if (ToLower(text[i]) != lowerPrefix[i]) return false;
  }
  return true;
}

// True when `text` holds `lowerWord` (lower case) anywhere, ASCII letters
// compared without case; other bytes must be the same.
constexpr bool ContainsNoCase(std::string_view text, std::string_view lowerWord) noexcept {
  if (lowerWord.empty()) return true;
  // A byte with bit 0x20 set is a lower-case letter only if it was one or
  // its capital: the word's first letter is looked for that way.
  const char first = lowerWord.front();
  const bool firstIsLetter = IsLower(first);
  for (size_t i = 0; i + lowerWord.size() <= text.size(); ++i) {
    if (firstIsLetter ? static_cast<char>(text[i] | 0x20) != first : ToLower(text[i]) != first) continue;
    if (StartsWithNoCase(text.substr(i + 1), lowerWord.substr(1))) return true;
  }
  return false;
}

}  // namespace tocsmith
