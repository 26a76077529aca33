#include "linked/prose.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>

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

// Does the drawing character at `i` make its line laid out? Box corners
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
    case ':': case '<': return false;
    default: return true;
  }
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
  size_t begin = 0;
  while (begin < size && line[begin] == ' ') ++begin;
  size_t end = size;
  while (end > begin && line[end - 1] == ' ') --end;
  size_t wordEnd = begin;
  while (wordEnd < end && line[wordEnd] != ' ') ++wordEnd;
  size_t second = wordEnd;
  while (second < end && line[second] == ' ') ++second;

  // One pass over the bytes, which every line of the text takes: sixteen
  // at a time where the processor can, a table for the rest; only the
  // characters of drawings get a closer look.
  uint32_t letters = 0, marks = 0;
  bool spaced = false, drawn = false;
  unsigned char high = 0;
  uint32_t lastSpaces = 0;  // bit 1: the byte before `i` is a space; bit 0: the one before that
  size_t i = begin;
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  for (; i + 16 <= end; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + i));
    const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
    const __m128i asciiLetter =
        _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
    // Signed bytes: a lead byte beyond ASCII (0xC0 on) is above -65, a
    // continuation byte (0x80 to 0xBF) below -64.
    const __m128i lead =
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(0xBF))), _mm_cmplt_epi8(v, _mm_setzero_si128()));
    const __m128i continuation = _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC0)));
    __m128i drawing = _mm_and_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmpgt_epi8(v, _mm_set1_epi8(-1)));
    for (char c : {'|', '{', '}', '+', '-', '<', '>', '=', ':', '_', '*', '.', '~', '#', '\x7f'}) {
      drawing = _mm_or_si128(drawing, _mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
    }
    const auto spaces = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, space)));
    const auto letterMask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(asciiLetter, lead)));
    const auto continuationMask = static_cast<uint32_t>(_mm_movemask_epi8(continuation));
    if (_mm_movemask_epi8(v) != 0) high = 0x80;
    letters += static_cast<uint32_t>(__builtin_popcount(letterMask));
    marks += static_cast<uint32_t>(__builtin_popcount(~(spaces | continuationMask | letterMask) & 0xFFFF));
    // A run of three spaces, counting the last two bytes of the last chunk.
    const uint32_t runs = (spaces << 2) | lastSpaces;
    spaced = spaced || (runs & (runs >> 1) & (runs >> 2)) != 0;
    lastSpaces = (spaces >> 14) & 3;
    for (auto mask = static_cast<uint32_t>(_mm_movemask_epi8(drawing)); mask != 0 && !drawn; mask &= mask - 1) {
      drawn = DrawnAt(line, begin, i + static_cast<size_t>(__builtin_ctz(mask)), second);
    }
  }
#endif
  // Without branches for letters and spaces, which alternate too often to
  // be guessed.
  uint32_t spaces = (lastSpaces & 2) ? ((lastSpaces & 1) ? 2 : 1) : 0;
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
    out.append(html_, begin, end - begin);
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

}  // namespace tocsmith::linked
