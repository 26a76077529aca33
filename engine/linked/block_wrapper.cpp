#include "linked/block_wrapper.h"

#include <algorithm>
#include <cstdint>

#include "common/ascii.h"
#include "common/text.h"
#include "linked/body_markup.h"

namespace tocsmith::linked {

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
