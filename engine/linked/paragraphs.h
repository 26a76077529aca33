#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "linked/line_layout.h"

namespace tocsmith::linked {

// The longest a line may be and still not look wrapped: a line of running
// text ends where the next line's first word would have taken it past this.
inline constexpr uint32_t WrapColumn = 64;

// A paragraph of a block: lines [first, first + count) of it.
struct Paragraph {
  size_t First = 0;
  size_t Count = 0;
  bool Prose = false;
  uint32_t Indent = 0;       // the indent of its lines after the first
  uint32_t FirstIndent = 0;  // the indent of its first line
};

// Splits a block (lines between blank lines, headings and page gaps) into
// `paragraphs`, in place of what it held: what a narrow screen may reflow
// and what it must keep. A spaced label line
// over wrapped lines that hang under it keeps its line alone; the rest is
// split as a block of its own. Laid out as one paragraph: a block with any
// laid-out line, one line alone indented more than MaxLoneLineIndent, more
// marks than letters, or
// more than one line and no line that looks wrapped (but for a one-word term
// over a one-line sentence that describes it). Otherwise a prose
// paragraph runs while each line looks wrapped before the next and the next
// keeps the paragraph's indent; its first line may hang out ("o  ", "1.  ")
// to the column where the rest begins, or be indented further.
void SplitParagraphs(std::span<const LineLayout> lines, std::vector<Paragraph>& paragraphs);

// Line `a` ends where its next word would not have fitted: it was wrapped
// before `b`.
inline bool WrappedBefore(const LineLayout& a, const LineLayout& b) {
  return a.Width + 1 + b.FirstWord > WrapColumn;
}

}  // namespace tocsmith::linked
