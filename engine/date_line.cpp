#include "date_line.h"

namespace tocsmith {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// \s of the engine's tables: no vertical tab.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// `$` matches at the very end or before one line break that ends the line;
// after a line break the very end follows no digit, so only the place before
// the break can end a date.
size_t DateEnd(std::string_view line) {
  const auto endsWith = [&](std::string_view tail) { return line.ends_with(tail); };
  if (endsWith("\r\n")) return line.size() - 2;
  if (endsWith("\r") || endsWith("\n") || endsWith("\v") || endsWith("\f")) return line.size() - 1;
  if (endsWith("\xC2\x85")) return line.size() - 2;
  if (endsWith("\xE2\x80\xA8") || endsWith("\xE2\x80\xA9")) return line.size() - 3;
  return line.size();
}

}  // namespace

// The shape, read from the right: four digits, one space, then either a day
// ("\d{1,2}(,)?\s") or nothing, then a run of letters, optionally preceded by
// "\d{1,2}\s". Each choice is forced by the character before it, so the
// leftmost match is the one with the longest run of letters.
std::optional<size_t> DateStartAtLineEnd(std::string_view line) noexcept {
  const size_t end = DateEnd(line);
  if (end < 6) return std::nullopt;
  for (size_t i = end - 4; i < end; ++i) {
    if (!IsDigit(line[i])) return std::nullopt;
  }
  const size_t space = end - 5;
  if (!IsSpace(line[space])) return std::nullopt;

  size_t lastLetter = space - 1;
  if (!IsLetter(line[lastLetter])) {
    size_t day = space - 1;
    if (line[day] == ',') {
      if (day == 0) return std::nullopt;
      --day;
    }
    if (!IsDigit(line[day])) return std::nullopt;
    if (day > 0 && IsDigit(line[day - 1])) --day;
    if (day < 2 || !IsSpace(line[day - 1]) || !IsLetter(line[day - 2])) return std::nullopt;
    lastLetter = day - 2;
  }

  size_t start = lastLetter;
  while (start > 0 && IsLetter(line[start - 1])) --start;
  if (start >= 2 && IsSpace(line[start - 1]) && IsDigit(line[start - 2])) {
    start -= 2;
    if (start >= 1 && IsDigit(line[start - 1])) --start;
  }
  return start;
}

}  // namespace tocsmith
