#include "linked/prose.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include "common/ascii.h"
#include "common/byte_set.h"
#include "common/text.h"

namespace tocsmith::linked {
namespace {

// What a byte is to the layout of a line. Drawing: the characters of box
// drawing, arrows, grammars and rules, and controls.
enum class ByteKind : uint8_t { Mark, Letter, Space, Continuation, Drawing };

constexpr std::array<ByteKind, 256> ByteKinds = [] {
  std::array<ByteKind, 256> kinds{};
  for (int c = 0; c < 256; ++c) {
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') kinds[c] = ByteKind::Letter;
    else if (c >= 0xC0) kinds[c] = ByteKind::Letter;  // the lead byte of a character beyond ASCII
    else if (c >= 0x80) kinds[c] = ByteKind::Continuation;
    else if (c < 0x20 || c == 0x7F) kinds[c] = ByteKind::Drawing;
    else kinds[c] = ByteKind::Mark;
  }
  kinds[' '] = ByteKind::Space;
  for (unsigned char c : std::string_view("|{}+-<>=:_*.~#")) kinds[c] = ByteKind::Drawing;
  return kinds;
}();

// Does the byte at `i` make its line laid out? Box corners
// ("+-", "-+"), arrows ("->", "<-", "=>"), "=" as the second word or ":="
// (a grammar, where "TTL = 60" in a sentence is not), runs of four (rules,
// underlines), and every bar, brace and control. `begin` is where the
// line's text starts, `second` its second word.
bool DrawnAt(std::string_view line, size_t begin, size_t i, size_t second) {
  const auto c = static_cast<unsigned char>(line[i]);
  const auto previous = static_cast<unsigned char>(i > begin ? line[i - 1] : ' ');
  const bool repeated = i >= begin + 3 && previous == c && static_cast<unsigned char>(line[i - 2]) == c &&
                        static_cast<unsigned char>(line[i - 3]) == c;
  switch (c) {
    case '+': return previous == '-';
    case '-': return previous == '+' || previous == '<' || repeated;
    case '>': return previous == '-' || previous == '=';
    case '=': return previous == ':' || i == second || repeated;
    case '_': case '*': case '.': case '~': case '#': return repeated;
    case '|': case '{': case '}': case 0x7F: return true;
    default: return c < 0x20;  // a control; the other bytes draw nothing
  }
}

// The first position from `pos` on where `line` holds a space (`space`
// true) or a byte that is not one; the line's size when there is none.
// Sixteen bytes at a time where the processor can: words and indents are
// too uneven in length for a loop over bytes to guess where it ends.
size_t FindSpaceOr(std::string_view line, size_t pos, bool space) {
  const size_t size = line.size();
#if defined(__SSE2__)
  const uint32_t flip = space ? 0 : 0xFFFF;
  for (; pos < size; pos += 16) {
    // Past the end, a byte that is never what is looked for.
    const __m128i v = LoadPaddedBlock(line.data(), pos, size, space ? 'x' : ' ');
    const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))) ^ flip;
    if (mask != 0) return std::min(pos + static_cast<size_t>(__builtin_ctz(mask)), size);
  }
  return size;
#else
  while (pos < size && (line[pos] == ' ') != space) ++pos;
  return pos;
#endif
}

// Line `a` ends where its next word would not have fitted: it was wrapped
// before `b`.
bool WrappedBefore(const LineLayout& a, const LineLayout& b) {
  return a.width + 1 + b.firstWord > WrapColumn;
}

// May `next`, the second line of a paragraph, go on from `first`? The same
// indent, a first line that hangs out to where `next` begins ("o  Item",
// "[RFC2119]  Bradner"), or a first line indented further.
bool GoesOn(const LineLayout& first, const LineLayout& next) {
  if (next.indent <= first.indent) return true;
  return first.secondWord == next.indent;
}

}  // namespace

LineLayout ReadLineLayout(std::string_view line) noexcept {
  LineLayout layout;
  const size_t size = line.size();
  const size_t begin = FindSpaceOr(line, 0, false);
  size_t end = size;
  while (end > begin && line[end - 1] == ' ') --end;
  const size_t wordEnd = std::min(FindSpaceOr(line, begin, true), end);
  const size_t second = std::min(FindSpaceOr(line, wordEnd, false), end);

  // One pass over the bytes, which every line of the text takes: sixteen
  // at a time where the processor can, a table for the rest; only the
  // characters that may begin a drawing get a closer look.
  uint32_t letters = 0, marks = 0;
  bool spaced = false;
  // "=" as the second word is a grammar's; the blocks below see an "=" only
  // as half of a pair.
  bool drawn = second < end && line[second] == '=';
  unsigned char high = 0;
  size_t i = begin;
#if defined(__SSE2__)
  const auto bytes = [](char c) { return _mm_set1_epi8(c); };
  const auto is = [&bytes](__m128i x, char c) { return _mm_cmpeq_epi8(x, bytes(c)); };
  const auto either = [](__m128i x, __m128i y) { return _mm_or_si128(x, y); };
  const auto both = [](__m128i x, __m128i y) { return _mm_and_si128(x, y); };
  // The bytes from `low` to `low + count - 1`.
  const auto within = [&bytes](__m128i x, char low, char count) {
    const __m128i offset = _mm_sub_epi8(x, bytes(low));
    return _mm_cmpeq_epi8(_mm_min_epu8(offset, bytes(static_cast<char>(count - 1))), offset);
  };
  // Letters and marks counted in each byte's lane, added up before a lane
  // could overflow.
  __m128i letterCounts = _mm_setzero_si128(), markCounts = _mm_setzero_si128(), highBytes = _mm_setzero_si128();
  uint64_t letterSum = 0, markSum = 0;
  const auto addUp = [&] {
    const __m128i letterSums = _mm_sad_epu8(letterCounts, _mm_setzero_si128());
    const __m128i markSums = _mm_sad_epu8(markCounts, _mm_setzero_si128());
    letterSum += static_cast<uint64_t>(_mm_cvtsi128_si32(letterSums) + _mm_cvtsi128_si32(_mm_srli_si128(letterSums, 8)));
    markSum += static_cast<uint64_t>(_mm_cvtsi128_si32(markSums) + _mm_cvtsi128_si32(_mm_srli_si128(markSums, 8)));
    letterCounts = markCounts = _mm_setzero_si128();
  };
  size_t blocks = 0;
  uint32_t lastSpaces = 0;  // bit 1: the byte before the block is a space; bit 0: the one before that
  uint32_t lastPair = 0;    // bit 0: the byte before the block may be half of a drawing pair
  for (; i < end; i += 16) {
    // The last bytes padded with spaces, which count as nothing below once
    // their bits are cleared from the runs of spaces.
    const __m128i v = LoadPaddedBlock(line.data(), i, end, ' ');
    const uint32_t valid = i + 16 <= end ? 0xFFFF : (1u << (end - i)) - 1;
    highBytes = either(highBytes, v);
    const __m128i space = is(v, ' ');
    const __m128i lower = either(v, bytes(0x20));
    const __m128i asciiLetter = within(lower, 'a', 26);
    // Signed bytes: a lead byte beyond ASCII (0xC0 on) is above -65, a
    // continuation byte (0x80 to 0xBF) below -64.
    const __m128i lead =
        both(_mm_cmpgt_epi8(v, bytes(static_cast<char>(0xBF))), _mm_cmplt_epi8(v, _mm_setzero_si128()));
    const __m128i continuation = _mm_cmplt_epi8(v, bytes(static_cast<char>(0xC0)));
    const __m128i letter = either(asciiLetter, lead);
    const __m128i mark = _mm_andnot_si128(either(either(space, continuation), letter), bytes(-1));
    // A lane's all-ones is -1: subtracting it counts one.
    letterCounts = _mm_sub_epi8(letterCounts, letter);
    markCounts = _mm_sub_epi8(markCounts, mark);
    if (++blocks % 255 == 0) addUp();
    // A run of three spaces, counting the last two bytes of the last block.
    const uint32_t spaces = static_cast<uint32_t>(_mm_movemask_epi8(space)) & valid;
    const uint32_t runs = (spaces << 2) | lastSpaces;
    spaced = spaced || (runs & (runs >> 1) & (runs >> 2)) != 0;
    lastSpaces = (spaces >> 14) & 3;
    // Where DrawnAt could say yes: bars, braces and controls wherever they
    // stand, and the second of two bytes side by side that corners, arrows,
    // ":=" and runs are made of ("#", "*" to ".", ":" to ">", "_", "~"), so
    // that a dash or a full stop in a sentence costs nothing.
    const __m128i control = _mm_andnot_si128(_mm_cmplt_epi8(v, _mm_setzero_si128()), _mm_cmplt_epi8(v, bytes(0x20)));
    const __m128i always = either(either(control, is(v, '\x7f')), within(v, '{', 3));
    const __m128i pairing =
        either(either(within(v, '*', 5), within(v, ':', 5)), either(is(v, '#'), either(is(v, '_'), is(v, '~'))));
    const auto pairs = static_cast<uint32_t>(_mm_movemask_epi8(pairing));
    const uint32_t candidates =
        (static_cast<uint32_t>(_mm_movemask_epi8(always)) | (pairs & ((pairs << 1) | lastPair))) & valid;
    lastPair = pairs >> 15;
    for (uint32_t mask = candidates; mask != 0 && !drawn; mask &= mask - 1) {
      drawn = DrawnAt(line, begin, i + static_cast<size_t>(__builtin_ctz(mask)), second);
    }
  }
  addUp();
  letters = static_cast<uint32_t>(letterSum);
  marks = static_cast<uint32_t>(markSum);
  if (_mm_movemask_epi8(highBytes) != 0) high = 0x80;
#endif
  // Without branches for letters and spaces, which alternate too often to
  // be guessed.
  uint32_t spaces = 0;
  for (; i < end; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    const ByteKind kind = ByteKinds[c];
    const bool isSpace = kind == ByteKind::Space;
    const bool character = !isSpace && kind != ByteKind::Continuation;
    high |= c;
    letters += kind == ByteKind::Letter;
    marks += character && kind != ByteKind::Letter;
    // The indent is behind us: three spaces before a character are inside
    // the line, after its first word.
    spaced |= character && spaces >= 3;
    spaces = isSpace ? spaces + 1 : (character ? 0 : spaces);
    if (kind == ByteKind::Drawing) drawn = drawn || DrawnAt(line, begin, i, second);
  }

  // Columns count characters: in UTF-8 text, the lead bytes only.
  const auto columns = [&](size_t bytes) {
    if ((high & 0x80) == 0) return static_cast<uint32_t>(bytes);
    uint32_t count = 0;
    for (size_t i = 0; i < bytes; ++i) count += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    return count;
  };
  layout.indent = static_cast<uint32_t>(begin);
  layout.width = columns(end);
  layout.firstWord = columns(wordEnd) - layout.indent;
  layout.secondWord = second < end ? columns(second) : 0;
  layout.letters = letters;
  layout.marks = marks;
  layout.endsSentence = end > begin && line[end - 1] == '.';
  layout.spaced = spaced;
  layout.drawn = drawn;
  layout.laidOut = drawn || spaced || layout.indent > MaxProseIndent;
  return layout;
}

std::vector<Paragraph> SplitParagraphs(const std::vector<LineLayout>& lines) {
  std::vector<Paragraph> paragraphs;
  if (lines.empty()) return paragraphs;
  bool laidOut = false;
  bool wrapped = false;
  uint64_t letters = 0, marks = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    laidOut = laidOut || lines[i].laidOut;
    letters += lines[i].letters;
    marks += lines[i].marks;
    if (i + 1 < lines.size()) wrapped = wrapped || WrappedBefore(lines[i], lines[i + 1]);
  }
  // A term over its one-line description ("fragment" and then "The
  // encrypted form of ...") is two paragraphs, though neither is wrapped.
  const bool term = lines.size() == 2 && lines[1].indent > lines[0].indent && lines[0].secondWord == 0 &&
                    lines[1].endsSentence && lines[1].secondWord != 0;
  if (laidOut && lines.size() >= 3) {
    // A label set off by a run of spaces ("o    If a", "[49]       Duke")
    // keeps its line; the wrapped lines that hang under it are prose.
    const LineLayout& label = lines[0];
    const std::vector<LineLayout> rest(lines.begin() + 1, lines.end());
    const bool hanging = label.spaced && !label.drawn && rest[0].indent > label.indent &&
                         WrappedBefore(label, rest[0]) &&
                         std::all_of(rest.begin(), rest.end(), [&](const LineLayout& line) {
                           return !line.laidOut && line.indent == rest[0].indent;
                         });
    if (hanging) {
      std::vector<Paragraph> under = SplitParagraphs(rest);
      if (std::all_of(under.begin(), under.end(), [](const Paragraph& p) { return p.prose; })) {
        paragraphs.push_back({0, 1, false, label.indent, label.indent});
        for (Paragraph& p : under) {
          ++p.first;
          paragraphs.push_back(p);
        }
        return paragraphs;
      }
    }
  }
  // A line on its own pushed far in is a caption or a centred title.
  const bool centred = lines.size() == 1 && lines[0].indent > MaxLoneLineIndent;
  if (laidOut || centred || marks > letters || (lines.size() > 1 && !wrapped && !term)) {
    paragraphs.push_back({0, lines.size(), false, lines[0].indent, lines[0].indent});
    return paragraphs;
  }
  Paragraph paragraph{0, 1, true, lines[0].indent, lines[0].indent};
  for (size_t i = 1; i < lines.size(); ++i) {
    const LineLayout& line = lines[i];
    const bool goesOn = WrappedBefore(lines[i - 1], line) &&
                        (paragraph.count == 1 ? GoesOn(lines[paragraph.first], line) : line.indent == paragraph.indent);
    if (goesOn) {
      if (paragraph.count == 1) paragraph.indent = line.indent;
      ++paragraph.count;
      continue;
    }
    paragraphs.push_back(paragraph);
    paragraph = {i, 1, true, line.indent, line.indent};
  }
  paragraphs.push_back(paragraph);
  return paragraphs;
}

std::string& BlockWrapper::NextLine(std::string_view line, LineRole role, std::string& out) {
  if (layouts_.size() >= MaxLines || line.size() > LongLine || heading_ || role == LineRole::Heading) Flush(out);
  heading_ = role == LineRole::Heading;
  if (line.size() > LongLine) {
    out += "<span class=\"l\">";
    openInOut_ = true;
    lastProse_ = false;
    pageBreak_ = false;
    return out;
  }
  if (!layouts_.empty()) ends_.push_back(html_.size());
  LineLayout layout = ReadLineLayout(line);
  if (role == LineRole::TocEntry) layout.laidOut = layout.drawn = true;
  if (layouts_.empty()) {
    continued_ = pageBreak_ && lastProse_ && !layout.laidOut && layout.indent == lastIndent_ &&
                 WrappedBefore(last_, layout);
    pageBreak_ = false;
  }
  layouts_.push_back(layout);
  return html_;
}

void BlockWrapper::Flush(std::string& out) {
  if (openInOut_) {
    out += "</span>";
    openInOut_ = false;
  }
  if (layouts_.empty()) return;
  ends_.push_back(html_.size());
  if (heading_) {
    // A heading wraps at its spaces but never joins other lines. A div, as
    // a heading may not stand in a span; it ends with the line's end, so a
    // wide screen shows it as before.
    out += layouts_[0].laidOut ? "<div class=\"h l\">" : "<div class=\"h\">";
    out += html_;
    out += "</div>";
    heading_ = false;
    lastProse_ = false;
    layouts_.clear();
    ends_.clear();
    html_.clear();
    return;
  }
  size_t begin = 0;
  for (const Paragraph& paragraph : SplitParagraphs(layouts_)) {
    const size_t end = ends_[paragraph.first + paragraph.count - 1];
    const bool continued = continued_ && paragraph.first == 0;
    if (!paragraph.prose) {
      out += "<span class=\"l\">";
    } else if (paragraph.indent == 0 && paragraph.firstIndent == 0) {
      out += continued ? "<span class=\"p c\">" : "<span class=\"p\">";
    } else {
      // The first line's own indent, like the others', becomes padding once
      // the spaces that made it collapse.
      const long first = static_cast<long>(paragraph.firstIndent) - static_cast<long>(paragraph.indent);
      out += continued ? "<span class=\"p c\" style=\"--indent:" : "<span class=\"p\" style=\"--indent:";
      out += std::to_string(paragraph.indent);
      out += "ch";
      if (first != 0) {
        out += ";--first:";
        out += std::to_string(first);
        out += "ch";
      }
      out += "\">";
    }
    if (paragraph.prose) {
      AppendJoiningHyphens(paragraph, out);
    } else {
      out.append(html_, begin, end - begin);
    }
    out += "</span>";
    begin = end;
    lastProse_ = paragraph.prose;
    lastIndent_ = paragraph.indent;
  }
  last_ = layouts_.back();
  layouts_.clear();
  ends_.clear();
  html_.clear();
}

// A line of prose that ends in a word's hyphen ("end-", the next line going
// on with "to-end") has its line end and the next line's indent in
// <span class="hy">, which a narrow screen hides, so that the word is shown
// whole rather than as "end- to-end". Only where the HTML shows plain
// letters on both sides: a link or an escape there keeps its space.
void BlockWrapper::AppendJoiningHyphens(const Paragraph& paragraph, std::string& out) const {
  size_t copied = paragraph.first == 0 ? 0 : ends_[paragraph.first - 1];
  const size_t last = paragraph.first + paragraph.count - 1;
  for (size_t line = paragraph.first; line < last; ++line) {
    const size_t lineEnd = ends_[line] - 1;  // the line's '\n'
    if (lineEnd < 2 || html_[lineEnd] != '\n' || html_[lineEnd - 1] != '-' || !IsLetter(html_[lineEnd - 2])) continue;
    const size_t next = std::min(SkipSpacesAndTabs(html_, lineEnd + 1), ends_[line + 1]);
    if (next == ends_[line + 1] || !IsLetter(html_[next])) continue;
    out.append(html_, copied, lineEnd - copied);
    out += "<span class=\"hy\">";
    out.append(html_, lineEnd, next - lineEnd);
    out += "</span>";
    copied = next;
  }
  out.append(html_, copied, ends_[last] - copied);
}

}  // namespace tocsmith::linked
