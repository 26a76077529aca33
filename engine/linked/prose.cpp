#include "linked/prose.h"

#include <algorithm>
#include <cstdint>
#include "common/ascii.h"
#include "common/text.h"
#include "linked/body_markup.h"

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
  // A long line needs no layout.
  if (line.size() > LongLine) return NextLine(line, nullptr, role, out);
  scan_.Read(line);
  return NextLine(line, &scan_, role, out);
}

std::string& BlockWrapper::NextLine(const LineScan& scan, LineRole role, std::string& out) {
  return NextLine(scan.Line(), &scan, role, out);
}

std::string& BlockWrapper::NextLine(std::string_view line, const LineScan* scan, LineRole role, std::string& out) {
  if (layouts_.size() >= MaxLines || line.size() > LongLine || heading_ || role == LineRole::Heading) Flush(out);
  heading_ = role == LineRole::Heading;
  if (line.size() > LongLine) {
    out += LaidOutOpening;
    openInOut_ = true;
    lastProse_ = false;
    pageBreak_ = false;
    return out;
  }
  if (!layouts_.empty()) ends_.push_back(html_.size());
  LineLayout layout = ReadLineLayout(*scan);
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
    out += SpanClosing;
    openInOut_ = false;
  }
  if (layouts_.empty()) return;
  ends_.push_back(html_.size());
  if (heading_) {
    // A heading wraps at its spaces but never joins other lines. A div, as
    // a heading may not stand in a span; it ends with the line's end, so a
    // wide screen shows it as before.
    out += HeadingBlockOpening(layouts_[0].LaidOut);
    out += html_;
    out += HeadingBlockClosing;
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
      out += LaidOutOpening;
    } else {
      // The first line's own indent, like the others', becomes padding once
      // the spaces that made it collapse.
      const long first = static_cast<long>(paragraph.FirstIndent) - static_cast<long>(paragraph.Indent);
      AppendParagraphOpening(out, continued, paragraph.Indent, first);
    }
    if (paragraph.Prose) {
      AppendJoiningHyphens(paragraph, out);
    } else {
      out.append(html_, begin, end - begin);
    }
    out += SpanClosing;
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
    out += JoiningHyphenOpening;
    out.append(html_, lineEnd, next - lineEnd);
    out += SpanClosing;
    copied = next;
  }
  out.append(html_, copied, ends_[last] - copied);
}

}  // namespace tocsmith::linked
