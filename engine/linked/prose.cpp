#include "linked/prose.h"

#include "common/block_scan.h"

#include <algorithm>
#include <cstdint>
#include "common/ascii.h"
#include "common/byte_set.h"
#include "common/text.h"

namespace tocsmith::linked {
namespace {

// A line read sixteen bytes at a time: masks of the stretch of 64 bytes
// being read, a bit for each byte (the lowest for the first byte, none past
// the line's end), and counts of the whole line so far.
class ByteScan {
 public:
  // Adds the sixteen bytes of `line` from `at` (fewer at its end), which
  // follow those added before, at bit `shift` of the masks.
  void Add(std::string_view line, size_t at, unsigned shift) noexcept;
  // Starts the masks of the next stretch.
  void NextStretch() noexcept { Spaces = Candidates = 0; }
  uint32_t Letters() noexcept;     // ASCII letters and the lead bytes of characters beyond ASCII
  uint32_t Characters() noexcept;  // bytes that are neither spaces nor continuation bytes
  bool Continued() const noexcept;  // whether a byte was a continuation byte (0x80 to 0xBF)

  uint64_t Spaces = 0;
  // Bytes that may draw (DrawnAt tells): bars, braces and controls, and the
  // second of two side by side of "#", "*" to ".", ":" to ">", "_" and
  // "~", of which corners, arrows, ":=" and runs are made; a dash or a full
  // stop in a sentence is passed by.
  uint64_t Candidates = 0;

 private:
#if defined(TOCSMITH_USE_SSE2)
  void AddUp() noexcept;
  // Letters and characters counted in each byte's lane, added up before a
  // lane could overflow.
  __m128i letterCounts_ = _mm_setzero_si128(), characterCounts_ = _mm_setzero_si128();
  __m128i continuations_ = _mm_setzero_si128();
  __m128i lastPairing_ = _mm_setzero_si128();  // of the block before
  uint64_t letters_ = 0, characters_ = 0;
  unsigned blocks_ = 0;
#else
  uint32_t letters_ = 0, characters_ = 0;
  bool continued_ = false;
  bool lastPairing_ = false;  // the byte before
#endif
};

#if defined(TOCSMITH_USE_SSE2)
void ByteScan::Add(std::string_view line, size_t at, unsigned shift) noexcept {
  const size_t size = line.size();
  // A short last block is read as the sixteen bytes that end the line, its
  // bytes already looked at left out; only a line shorter than a block is
  // copied, its padding spaces.
  static constexpr char Keep[32] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  unsigned drop = 0;
  __m128i v;
  if (at + 16 <= size) {
    v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
  } else if (size >= 16) {
    drop = static_cast<unsigned>(at + 16 - size);
    v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + size - 16));
  } else {
    v = LoadPaddedBlock(line.data(), at, size, ' ');
  }
  const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Keep + 16 - drop));
  const auto bytes = [](char c) { return _mm_set1_epi8(c); };
  const auto is = [&bytes](__m128i x, char c) { return _mm_cmpeq_epi8(x, bytes(c)); };
  const auto either = [](__m128i x, __m128i y) { return _mm_or_si128(x, y); };
  // The bytes from `low` to `low + count - 1`.
  const auto within = [&bytes](__m128i x, char low, char count) {
    const __m128i offset = _mm_sub_epi8(x, bytes(low));
    return _mm_cmpeq_epi8(_mm_min_epu8(offset, bytes(static_cast<char>(count - 1))), offset);
  };
  const auto bits = [drop](__m128i x) { return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(x)) >> drop); };
  // Signed bytes: those above 0x7F are the negative ones, the continuation
  // bytes (0x80 to 0xBF) those below -64.
  const __m128i space = is(v, ' ');
  const __m128i high = _mm_cmplt_epi8(v, _mm_setzero_si128());
  const __m128i continuation = _mm_and_si128(_mm_cmplt_epi8(v, bytes(static_cast<char>(0xC0))), keep);
  const __m128i letter =
      _mm_and_si128(either(within(either(v, bytes(0x20)), 'a', 26), _mm_andnot_si128(continuation, high)), keep);
  const __m128i character = _mm_andnot_si128(either(space, continuation), keep);
  const __m128i always = either(either(_mm_andnot_si128(high, _mm_cmplt_epi8(v, bytes(0x20))), is(v, '\x7f')),
                                within(v, '{', 3));
  // "*" to "." and ":" to ">" differ in one bit.
  const __m128i pairing = either(within(_mm_and_si128(v, bytes(static_cast<char>(0xEF))), '*', 5),
                                 either(is(v, '#'), either(is(v, '_'), is(v, '~'))));
  // The byte before each: of the block before, but in a short last block,
  // whose bytes before the kept ones are its own.
  const __m128i before = either(_mm_slli_si128(pairing, 1), drop == 0 ? _mm_srli_si128(lastPairing_, 15) : _mm_setzero_si128());
  lastPairing_ = pairing;
  // A lane's all-ones is -1: subtracting it counts one.
  letterCounts_ = _mm_sub_epi8(letterCounts_, letter);
  characterCounts_ = _mm_sub_epi8(characterCounts_, character);
  continuations_ = either(continuations_, continuation);
  if (++blocks_ % 255 == 0) AddUp();
  // Padding is spaces, which hold no other bit.
  Spaces |= (bits(space) & (0xFFFFu >> (16 - std::min<size_t>(16, size - at)))) << shift;
  Candidates |= bits(either(always, _mm_and_si128(pairing, before))) << shift;
}

void ByteScan::AddUp() noexcept {
  const auto sum = [](__m128i counts) {
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    return static_cast<uint64_t>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  };
  letters_ += sum(letterCounts_);
  characters_ += sum(characterCounts_);
  letterCounts_ = characterCounts_ = _mm_setzero_si128();
}

uint32_t ByteScan::Letters() noexcept {
  AddUp();
  return static_cast<uint32_t>(letters_);
}

uint32_t ByteScan::Characters() noexcept {
  AddUp();
  return static_cast<uint32_t>(characters_);
}

bool ByteScan::Continued() const noexcept { return _mm_movemask_epi8(continuations_) != 0; }
#else
void ByteScan::Add(std::string_view line, size_t at, unsigned shift) noexcept {
  const size_t end = std::min(line.size(), at + 16);
  for (size_t i = at; i < end; ++i, ++shift) {
    const auto c = static_cast<unsigned char>(line[i]);
    const bool letter = IsLetter(static_cast<char>(c)) || c >= 0xC0;
    const bool continuation = c >= 0x80 && c < 0xC0;
    const bool pairing = std::string_view("#*+,-.:;<=>_~").find(static_cast<char>(c)) != std::string_view::npos;
    const bool always = c < 0x20 || c == 0x7F || c == '|' || c == '{' || c == '}';
    letters_ += letter;
    characters_ += c != ' ' && !continuation;
    continued_ = continued_ || continuation;
    Spaces |= uint64_t{c == ' '} << shift;
    Candidates |= uint64_t{always || (pairing && lastPairing_)} << shift;
    lastPairing_ = pairing;
  }
}

uint32_t ByteScan::Letters() noexcept { return letters_; }
uint32_t ByteScan::Characters() noexcept { return characters_; }
bool ByteScan::Continued() const noexcept { return continued_; }
#endif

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

// Line `a` ends where its next word would not have fitted: it was wrapped
// before `b`.
bool WrappedBefore(const LineLayout& a, const LineLayout& b) {
  return a.Width + 1 + b.FirstWord > WrapColumn;
}

// May `next`, the second line of a paragraph, go on from `first`? The same
// indent, a first line that hangs out to where `next` begins ("o  Item",
// "[RFC2119]  Bradner"), or a first line indented further.
bool GoesOn(const LineLayout& first, const LineLayout& next) {
  if (next.Indent <= first.Indent) return true;
  return first.SecondWord == next.Indent;
}

}  // namespace

LineLayout ReadLineLayout(std::string_view line) noexcept {
  // One pass over the bytes, which every line of the text takes: each
  // stretch of 64 becomes masks, and the layout is read from the masks. Bits
  // rather than branches: where a word ends or a drawing begins is too uneven
  // to be guessed.
  constexpr size_t None = std::string_view::npos;
  const size_t size = line.size();
  size_t begin = None, wordEnd = None, second = None, end = 0;
  bool spaced = false, drawn = false;
  ByteScan scan;
  uint64_t lastSpaces = 0;  // of the stretch before
  for (size_t base = 0; base < size; base += 64) {
    scan.NextStretch();
    for (unsigned shift = 0; shift < 64 && base + shift < size; shift += 16) scan.Add(line, base + shift, shift);
    const uint64_t spaces = scan.Spaces;
    const uint64_t nonSpaces = ~spaces & (size - base >= 64 ? ~uint64_t{0} : (uint64_t{1} << (size - base)) - 1);
    if (nonSpaces != 0) end = base + 64 - static_cast<size_t>(__builtin_clzll(nonSpaces));
    // The first character, the end of the first word, the start of the
    // second: each the first of its kind after the one before.
    for (unsigned from = 0; second == None;) {
      const uint64_t wanted = (begin != None && wordEnd == None ? spaces : nonSpaces) & (~uint64_t{0} << from);
      if (wanted == 0) break;
      from = static_cast<unsigned>(__builtin_ctzll(wanted));
      (begin == None ? begin : wordEnd == None ? wordEnd : second) = base + from;
    }
    // A character after three spaces, but for the first: a run of spaces
    // inside the line.
    uint64_t runs = nonSpaces & ((spaces << 1) | (lastSpaces >> 63)) & ((spaces << 2) | (lastSpaces >> 62)) &
                    ((spaces << 3) | (lastSpaces >> 61));
    if (begin - base < 64) runs &= ~(uint64_t{1} << (begin - base));
    spaced = spaced || runs != 0;
    lastSpaces = spaces;
    for (uint64_t candidates = scan.Candidates; candidates != 0 && !drawn; candidates &= candidates - 1) {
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

void SplitParagraphs(std::span<const LineLayout> lines, std::vector<Paragraph>& paragraphs) {
  paragraphs.clear();
  if (lines.empty()) return;
  bool laidOut = false;
  bool wrapped = false;
  uint64_t letters = 0, marks = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    laidOut = laidOut || lines[i].LaidOut;
    letters += lines[i].Letters;
    marks += lines[i].Marks;
    if (i + 1 < lines.size()) wrapped = wrapped || WrappedBefore(lines[i], lines[i + 1]);
  }
  // A term over its one-line description ("fragment" and then "The
  // encrypted form of ...") is two paragraphs, though neither is wrapped.
  const bool term = lines.size() == 2 && lines[1].Indent > lines[0].Indent && lines[0].SecondWord == 0 &&
                    lines[1].EndsSentence && lines[1].SecondWord != 0;
  if (laidOut && lines.size() >= 3) {
    // A label set off by a run of spaces ("o    If a", "[49]       Duke")
    // keeps its line; the wrapped lines that hang under it are prose.
    const LineLayout& label = lines[0];
    const std::span<const LineLayout> rest = lines.subspan(1);
    const bool hanging = label.Spaced && !label.Drawn && rest[0].Indent > label.Indent &&
                         WrappedBefore(label, rest[0]) &&
                         std::all_of(rest.begin(), rest.end(), [&](const LineLayout& line) {
                           return !line.LaidOut && line.Indent == rest[0].Indent;
                         });
    if (hanging) {
      std::vector<Paragraph> under;
      SplitParagraphs(rest, under);
      if (std::all_of(under.begin(), under.end(), [](const Paragraph& p) { return p.Prose; })) {
        paragraphs.push_back({0, 1, false, label.Indent, label.Indent});
        for (Paragraph& p : under) {
          ++p.First;
          paragraphs.push_back(p);
        }
        return;
      }
    }
  }
  // A line on its own pushed far in is a caption or a centred title.
  const bool centred = lines.size() == 1 && lines[0].Indent > MaxLoneLineIndent;
  if (laidOut || centred || marks > letters || (lines.size() > 1 && !wrapped && !term)) {
    paragraphs.push_back({0, lines.size(), false, lines[0].Indent, lines[0].Indent});
    return;
  }
  Paragraph paragraph{0, 1, true, lines[0].Indent, lines[0].Indent};
  for (size_t i = 1; i < lines.size(); ++i) {
    const LineLayout& line = lines[i];
    const bool goesOn = WrappedBefore(lines[i - 1], line) &&
                        (paragraph.Count == 1 ? GoesOn(lines[paragraph.First], line) : line.Indent == paragraph.Indent);
    if (goesOn) {
      if (paragraph.Count == 1) paragraph.Indent = line.Indent;
      ++paragraph.Count;
      continue;
    }
    paragraphs.push_back(paragraph);
    paragraph = {i, 1, true, line.Indent, line.Indent};
  }
  paragraphs.push_back(paragraph);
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
  if (role == LineRole::TocEntry) layout.LaidOut = layout.Drawn = true;
  if (layouts_.empty()) {
    continued_ = pageBreak_ && lastProse_ && !layout.LaidOut && layout.Indent == lastIndent_ &&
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
    out += layouts_[0].LaidOut ? "<div class=\"h l\">" : "<div class=\"h\">";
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
  SplitParagraphs(layouts_, paragraphs_);
  for (const Paragraph& paragraph : paragraphs_) {
    const size_t end = ends_[paragraph.First + paragraph.Count - 1];
    const bool continued = continued_ && paragraph.First == 0;
    if (!paragraph.Prose) {
      out += "<span class=\"l\">";
    } else if (paragraph.Indent == 0 && paragraph.FirstIndent == 0) {
      out += continued ? "<span class=\"p c\">" : "<span class=\"p\">";
    } else {
      // The first line's own indent, like the others', becomes padding once
      // the spaces that made it collapse.
      const long first = static_cast<long>(paragraph.FirstIndent) - static_cast<long>(paragraph.Indent);
      out += continued ? "<span class=\"p c\" style=\"--indent:" : "<span class=\"p\" style=\"--indent:";
      out += std::to_string(paragraph.Indent);
      out += "ch";
      if (first != 0) {
        out += ";--first:";
        out += std::to_string(first);
        out += "ch";
      }
      out += "\">";
    }
    if (paragraph.Prose) {
      AppendJoiningHyphens(paragraph, out);
    } else {
      out.append(html_, begin, end - begin);
    }
    out += "</span>";
    begin = end;
    lastProse_ = paragraph.Prose;
    lastIndent_ = paragraph.Indent;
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
  size_t copied = paragraph.First == 0 ? 0 : ends_[paragraph.First - 1];
  const size_t last = paragraph.First + paragraph.Count - 1;
  for (size_t line = paragraph.First; line < last; ++line) {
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
