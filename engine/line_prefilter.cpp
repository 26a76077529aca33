#include "line_prefilter.h"

#include <array>
#include <cstring>

namespace tocsmith {
namespace {

// The classes of the patterns' character tables: ASCII only, and \s without
// the vertical tab.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsWord(char c) { return IsDigit(c) || IsLetter(c) || c == '_'; }

// The line breaks that PCRE2 with NEWLINE_ANY knows, in UTF-8.
constexpr std::array<std::string_view, 8> LineBreaks = {
    "\r\n", "\r", "\n", "\v", "\f", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9",
};

// Calls `test` with the line cut at each place where '$' can match: the end,
// and before any line break that ends the line. True when one call is.
template <typename Test>
bool AnyDollarPlace(std::string_view line, Test test) {
  if (test(line)) return true;
  for (std::string_view lineBreak : LineBreaks) {
    if (line.ends_with(lineBreak) && test(line.substr(0, line.size() - lineBreak.size()))) return true;
  }
  return false;
}

// The date pattern anchored at both ends of `head`: four digits at its end,
// one space, then either a day ("\d{1,2}(,)?\s") or nothing, then a run of
// letters, optionally preceded by "\d{1,2}\s". Each choice is forced by the
// character before it, so the leftmost match is the one with the longest run
// of letters.
std::optional<size_t> DateStartBefore(std::string_view head) {
  const size_t end = head.size();
  if (end < 6) return std::nullopt;
  for (size_t i = end - 4; i < end; ++i) {
    if (!IsDigit(head[i])) return std::nullopt;
  }
  const size_t space = end - 5;
  if (!IsSpace(head[space])) return std::nullopt;

  size_t lastLetter = space - 1;
  if (!IsLetter(head[lastLetter])) {
    size_t day = space - 1;
    if (head[day] == ',') {
      if (day == 0) return std::nullopt;
      --day;
    }
    if (!IsDigit(head[day])) return std::nullopt;
    if (day > 0 && IsDigit(head[day - 1])) --day;
    if (day < 2 || !IsSpace(head[day - 1]) || !IsLetter(head[day - 2])) return std::nullopt;
    lastLetter = day - 2;
  }

  size_t start = lastLetter;
  while (start > 0 && IsLetter(head[start - 1])) --start;
  if (start >= 2 && IsSpace(head[start - 1]) && IsDigit(head[start - 2])) {
    start -= 2;
    if (start >= 1 && IsDigit(head[start - 1])) --start;
  }
  return start;
}

}  // namespace

bool MayHoldPageMarker(std::string_view line) noexcept {
  if (line.empty()) return false;
  const void* open = std::memchr(line.data(), '[', line.size());
  if (open == nullptr) return false;
  const size_t from = static_cast<size_t>(static_cast<const char*>(open) - line.data());
  return line.find(']', from) != std::string_view::npos;
}

bool MayBeHeading(std::string_view line) noexcept {
  if (line.empty()) return false;
  const char first = line[0];
  if (!IsWord(first) && !IsSpace(first) && first != '.') return false;
  if (line.size() >= 2 && IsSpace(first) && IsSpace(line[1])) return false;
  return AnyDollarPlace(line, [](std::string_view head) { return !head.empty() && IsWord(head.back()); });
}

std::optional<size_t> DateStartAtLineEnd(std::string_view line) noexcept {
  // At most one '$' place follows a digit, so at most one place can end a date.
  std::optional<size_t> start;
  AnyDollarPlace(line, [&](std::string_view head) {
    start = DateStartBefore(head);
    return start.has_value();
  });
  return start;
}

}  // namespace tocsmith
