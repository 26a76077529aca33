#include "classic/line_prefilter.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "common/ascii.h"

namespace tocsmith {
namespace {

// The classes of the patterns' character tables are ASCII only (see
// common/ascii.h; \s is IsSpace): a word character is \w.
constexpr bool IsWord(char c) { return IsAlnum(c) || c == '_'; }

// The line breaks that PCRE2 with NEWLINE_ANY knows, in UTF-8.
constexpr std::array<std::string_view, 8> LineBreaks = {
    "\r\n", "\r", "\n", "\v", "\f", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9",
};

// Calls `test` with the line cut at each place where '$' can match: the end,
// and before any line break that ends the line. True when one call is.
template <typename Test>
bool AnyDollarPlace(std::string_view line, Test test) {
  if (test(line)) return true;
  // Most lines end otherwise.
  if (line.empty() || !EndsLineBreak(static_cast<unsigned char>(line.back()))) return false;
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
size_t DateStartBefore(std::string_view head) {
  const size_t end = head.size();
  if (end < 6) return NoDate;
  for (size_t i = end - 4; i < end; ++i) {
    if (!IsDigit(head[i])) return NoDate;
  }
  const size_t space = end - 5;
  if (!IsSpace(head[space])) return NoDate;

  size_t lastLetter = space - 1;
  if (!IsLetter(head[lastLetter])) {
    size_t day = space - 1;
    if (head[day] == ',') {
      if (day == 0) return NoDate;
      --day;
    }
    if (!IsDigit(head[day])) return NoDate;
    if (day > 0 && IsDigit(head[day - 1])) --day;
    if (day < 2 || !IsSpace(head[day - 1]) || !IsLetter(head[day - 2])) return NoDate;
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

// HeadingPattern without its anchors,
//   (\d+\.)*(\s)?((\.)?\d+(\.)?(\s)?)?\w+(\s\w+)*?
// as a position automaton: one state per character class in the pattern, a
// state set as a bit mask, each state followed by the states that may read
// the next character. Laziness does not change which texts match whole.
enum HeadingPosition : uint16_t {
  NumberDigit = 1 << 0,   // \d in (\d+\.)*
  NumberDot = 1 << 1,     // \. in (\d+\.)*
  LeadSpace = 1 << 2,     // (\s)?
  GroupDot = 1 << 3,      // (\.)?
  GroupDigit = 1 << 4,    // \d+ of the group
  GroupEndDot = 1 << 5,   // (\.)? after it
  GroupSpace = 1 << 6,    // (\s)? ending the group
  FirstWord = 1 << 7,     // \w+
  WordSpace = 1 << 8,     // \s in (\s\w+)*?
  NextWord = 1 << 9,      // \w+ in (\s\w+)*?
};
constexpr uint16_t AfterNumbers = NumberDigit | LeadSpace | GroupDot | GroupDigit | FirstWord;
constexpr uint16_t HeadingStart = AfterNumbers;
constexpr uint16_t HeadingEnd = FirstWord | NextWord;

constexpr uint16_t HeadingFollowers(uint16_t states) {
  uint16_t next = 0;
  if (states & NumberDigit) next |= NumberDigit | NumberDot;
  if (states & NumberDot) next |= AfterNumbers;
  if (states & LeadSpace) next |= GroupDot | GroupDigit | FirstWord;
  if (states & GroupDot) next |= GroupDigit;
  if (states & GroupDigit) next |= GroupDigit | GroupEndDot | GroupSpace | FirstWord;
  if (states & GroupEndDot) next |= GroupSpace | FirstWord;
  if (states & GroupSpace) next |= FirstWord;
  if (states & (FirstWord | NextWord)) next |= WordSpace;
  if (states & FirstWord) next |= FirstWord;
  if (states & (WordSpace | NextWord)) next |= NextWord;
  return next;
}

// The states that may read each byte (none for a byte above 0x7F: the
// classes are ASCII only).
constexpr std::array<uint16_t, 256> HeadingStatesReading = [] {
  std::array<uint16_t, 256> reading{};
  for (size_t byte = 0; byte < 256; ++byte) {
    const auto c = static_cast<char>(byte);
    if (byte >= 0x80) continue;
    if (IsDigit(c)) {
      reading[byte] = NumberDigit | GroupDigit | FirstWord | NextWord;
    } else if (IsWord(c)) {
      reading[byte] = FirstWord | NextWord;
    } else if (IsSpace(c)) {
      reading[byte] = LeadSpace | GroupSpace | WordSpace;
    } else if (c == '.') {
      reading[byte] = NumberDot | GroupDot | GroupEndDot;
    }
  }
  return reading;
}();

constexpr std::array<uint16_t, 1024> HeadingFollowerTable = [] {
  std::array<uint16_t, 1024> table{};
  for (size_t states = 0; states < table.size(); ++states) table[states] = HeadingFollowers(static_cast<uint16_t>(states));
  return table;
}();

bool WholeHeading(std::string_view text) {
  uint16_t states = 0;
  uint16_t followers = HeadingStart;
  for (const char c : text) {
    states = followers & HeadingStatesReading[static_cast<unsigned char>(c)];
    if (states == 0) return false;
    followers = HeadingFollowerTable[states];
  }
  return (states & HeadingEnd) != 0;
}

}  // namespace

size_t HeadingMatchLengthInFull(std::string_view line) noexcept {
  if (!MayBeHeading(line)) return 0;
  // The match ends with a word character where '$' can match; at most one
  // such place exists, since every line break is a character of no word.
  size_t length = 0;
  AnyDollarPlace(line, [&](std::string_view head) {
    if (head.empty() || !IsWord(head.back()) || !WholeHeading(head)) return false;
    length = head.size();
    return true;
  });
  return length;
}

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

size_t DateStartInFull(std::string_view line) noexcept {
  // At most one '$' place follows a digit, so at most one place can end a date.
  size_t start = NoDate;
  AnyDollarPlace(line, [&](std::string_view head) {
    start = DateStartBefore(head);
    return start != NoDate;
  });
  return start;
}

}  // namespace tocsmith
