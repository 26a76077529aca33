#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "linked/line_scan.h"

namespace tocsmith::linked {

// Tells running prose from text laid out by hand, so that a narrow screen may
// reflow the one and must keep the other exactly. Conservative: whatever
// might be a figure, a table, code, a grammar or a list in columns is laid
// out. Pure functions of the lines; cheap enough to run on every line.

// What one line of a block shows of its layout. Columns count characters of
// UTF-8 text (a tab counts as one and makes the line laid out).
struct LineLayout {
  uint32_t Indent = 0;       // columns before the first character that is not a space
  uint32_t Width = 0;        // columns up to and including the last such character
  uint32_t FirstWord = 0;    // columns of the first word
  uint32_t SecondWord = 0;   // column where the second word begins; 0 when there is none
  uint32_t Letters = 0;      // ASCII letters and non-ASCII characters
  uint32_t Marks = 0;        // every other character that is not a space
  bool EndsSentence = false; // the last character that is not a space is a full stop
  bool Spaced = false;       // a run of three or more spaces after the first word
  // A tab, box drawing ("+-", "-+", "|"), an arrow ("->", "<-", "=>"),
  // braces, "=" as the second word or ":=", a control character, or a run
  // of four of the same punctuation (rules, underlines).
  bool Drawn = false;
  // Spaced, drawn, or indented more than MaxProseIndent (centred titles,
  // text pushed to the right).
  bool LaidOut = false;
};

inline constexpr uint32_t MaxProseIndent = 24;
// A block of one line indented further is laid out.
inline constexpr uint32_t MaxLoneLineIndent = 12;

// Reads the layout of one line, given without its line end.
LineLayout ReadLineLayout(std::string_view line);
// The same from the line's scan.
LineLayout ReadLineLayout(const LineScan& scan) noexcept;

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

// Holds the lines of one block as they are written, then wraps them for the
// page: a prose paragraph in <span class="p"> with its indents as the custom
// properties --indent and --first (in ch), laid-out text in <span class="l">. The
// spans add no text: <main> still holds the input's. Not thread-safe.
class BlockWrapper {
 public:
  // What a line is to the block: running text, a table-of-contents entry
  // (laid out whatever it looks like), or a heading (a block of its own,
  // <div class="h">, "h l" when it is laid out).
  enum class LineRole { Text, TocEntry, Heading };

  // The place to append the HTML of the next line of the block, `line` its
  // text; the caller appends its line end too. A block that
  // has grown to MaxLines lines is appended to `out` first, and a line longer
  // than LongLine goes straight to `out` as a laid-out block of its own, so
  // that memory stays bounded and a huge line is not copied.
  std::string& NextLine(std::string_view line, LineRole role, std::string& out);
  // The same for the line that `scan` has read whole.
  std::string& NextLine(const LineScan& scan, LineRole role, std::string& out);
  // Appends the block held so far, wrapped, and starts a new one.
  void Flush(std::string& out);
  // A page break lies between the last block and the next: a prose
  // paragraph that ran on to the next page goes on in the next block, whose
  // first paragraph is then marked "c" (continued) for the page to show it
  // without a gap.
  void PageBreak() noexcept { pageBreak_ = true; }

  static constexpr size_t MaxLines = 256;
  static constexpr size_t LongLine = 4096;

 private:
  // NextLine, `scan` null for a line longer than LongLine.
  std::string& NextLine(std::string_view line, const LineScan* scan, LineRole role, std::string& out);
  void AppendJoiningHyphens(const Paragraph& paragraph, std::string& out) const;

  LineScan scan_;  // of the line given as text
  std::vector<LineLayout> layouts_;
  std::vector<Paragraph> paragraphs_;  // of the block being flushed, kept for its memory
  std::vector<size_t> ends_;  // where each line's HTML ends in html_
  std::string html_;
  LineLayout last_;          // the last line of the last block
  uint32_t lastIndent_ = 0;  // the indent of the last block's last paragraph
  bool lastProse_ = false;   // that paragraph was prose
  bool pageBreak_ = false;
  bool continued_ = false;   // this block goes on with the last one's paragraph
  bool openInOut_ = false;   // a long line's span in `out` waits for its closing
  bool heading_ = false;     // the block is a heading
};

}  // namespace tocsmith::linked
