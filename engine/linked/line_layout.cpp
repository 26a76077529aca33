#include "linked/line_layout.h"

#include <algorithm>
#include <cstdint>

namespace tocsmith::linked {
namespace {

// Does the byte at `i`, which is no space, make its line laid out? Box
// corners ("+-", "-+"), arrows ("->", "<-", "=>"), ":=" (a grammar's; "="
// as the second word is looked at apart), runs of four (rules, underlines),
// and every bar, brace and control. The bytes before the line's first
// character are spaces, so they neither pair nor repeat with it.
bool DrawnAt(std::string_view line, size_t i) {
  const auto c = static_cast<unsigned char>(line[i]);
  const auto previous = static_cast<unsigned char>(i > 0 ? line[i - 1] : ' ');
  const bool repeated = i >= 3 && previous == c && static_cast<unsigned char>(line[i - 2]) == c &&
                        static_cast<unsigned char>(line[i - 3]) == c;
  switch (c) {
    case '+': return previous == '-';
    case '-': return previous == '+' || previous == '<' || repeated;
    case '>': return previous == '-' || previous == '=';
    case '=': return previous == ':' || repeated;
    case '_': case '*': case '.': case '~': case '#': return repeated;
    case '|': case '{': case '}': case 0x7F: return true;
    default: return c < 0x20;  // a control; the other bytes draw nothing
  }
}

}  // namespace

LineLayout ReadLineLayout(std::string_view line) {
  LineScan scan;
  scan.Read(line);
  return ReadLineLayout(scan);
}

LineLayout ReadLineLayout(const LineScan& scan) noexcept {
  // The layout is read from the masks of the line's one scan, 64 bytes at a
  // time. Bits rather than branches: where a word ends or a drawing begins
  // is too uneven to be guessed.
  constexpr size_t None = std::string_view::npos;
  const std::string_view line = scan.Line();
  const size_t size = line.size();
  size_t begin = None, wordEnd = None, second = None, end = 0;
  bool spaced = false, drawn = false;
  uint64_t lastSpaces = 0;  // of the stretch before
  for (size_t base = 0, w = 0; base < size; base += 64, ++w) {
    const LineScan::Word& word = scan.Words()[w];
    const uint64_t spaces = word.Spaces;
    const uint64_t nonSpaces = ~spaces & (size - base >= 64 ? ~uint64_t{0} : (uint64_t{1} << (size - base)) - 1);
    if (nonSpaces != 0) end = base + 64 - static_cast<size_t>(__builtin_clzll(nonSpaces));
    // The first character, the end of the first word, the start of the
    // second: each the first of its kind after the one before.
    if (second == None) {
      uint64_t after = ~uint64_t{0};  // the bits from the last one found on
      const auto find = [&](size_t& found, uint64_t wanted) {
        if (found != None) return true;
        wanted &= after;
        if (wanted == 0) return false;
        const unsigned at = static_cast<unsigned>(__builtin_ctzll(wanted));
        found = base + at;
        after = ~uint64_t{0} << at;
        return true;
      };
      if (find(begin, nonSpaces) && find(wordEnd, spaces)) find(second, nonSpaces);
    }
    // A character after three spaces, but for the first: a run of spaces
    // inside the line.
    uint64_t runs = nonSpaces & ((spaces << 1) | (lastSpaces >> 63)) & ((spaces << 2) | (lastSpaces >> 62)) &
                    ((spaces << 3) | (lastSpaces >> 61));
    if (begin - base < 64) runs &= ~(uint64_t{1} << (begin - base));
    spaced = spaced || runs != 0;
    lastSpaces = spaces;
    for (uint64_t candidates = word.Candidates; candidates != 0 && !drawn; candidates &= candidates - 1) {
      drawn = DrawnAt(line, base + static_cast<size_t>(__builtin_ctzll(candidates)));
    }
  }
  if (begin == None) begin = end = size;  // no character: all indent
  wordEnd = std::min(wordEnd, end);
  second = std::min(second, end);
  // "=" as the second word is a grammar's, where "TTL = 60" in a sentence
  // is not.
  drawn = drawn || (second < end && line[second] == '=');

  // Columns count characters: in UTF-8 text, all but the continuation bytes.
  const bool continued = scan.Continued();
  const auto columns = [&](size_t bytes) {
    if (!continued) return static_cast<uint32_t>(bytes);
    uint32_t count = 0;
    for (size_t i = 0; i < bytes; ++i) count += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    return count;
  };
  LineLayout layout;
  layout.Indent = static_cast<uint32_t>(begin);
  layout.Letters = scan.Letters();
  layout.Marks = scan.Characters() - layout.Letters;
  layout.Width = columns(end);
  layout.FirstWord = columns(wordEnd) - layout.Indent;
  layout.SecondWord = second < end ? columns(second) : 0;
  layout.EndsSentence = end > begin && line[end - 1] == '.';
  layout.Spaced = spaced;
  layout.Drawn = drawn;
  layout.LaidOut = drawn || spaced || layout.Indent > MaxProseIndent;
  return layout;
}

}  // namespace tocsmith::linked
