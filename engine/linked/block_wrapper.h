#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "linked/line_layout.h"
#include "linked/line_scan.h"
#include "linked/paragraphs.h"

namespace tocsmith::linked {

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
