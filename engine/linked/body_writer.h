#pragma once

#include <string>
#include <string_view>

#include "linked/outline.h"
#include "linked/block_wrapper.h"
#include "linked/text_links.h"

namespace tocsmith::linked {

class PageDecoration;

// Writes the text of <main>, line by line, from the second reading of the
// input: pages, running heads and footers, headings, the RFC's own table of
// contents, reference entries and running text with its links. Not
// thread-safe.
class BodyWriter {
 public:
  // `rfcTargets` and `decoration` (null for a plain page: no marks at its
  // headings) must outlive the writer.
  BodyWriter(const Outline& outline, const RfcTargets& rfcTargets, const PageDecoration* decoration = nullptr);

  // Appends the opening of the first page.
  void Begin(std::string& out) const;
  // Appends one line, given as read (raw bytes), and its line end.
  // `knownAscii`: the reader knows the line to be ASCII.
  void Add(std::string_view raw, std::string& out, bool knownAscii = false);
  // Appends what the last lines left open; call once, after the last line.
  void End(std::string& out);

 private:
  void NextPage(std::string& out);
  void FlushBlanks(std::string& out, bool gap);
  void WriteHeading(std::string_view text, std::string& out);
  void WriteReference(std::string_view text, std::string& out);
  void WriteTocEntry(std::string_view text, std::string& out) const;

  const Outline& outline_;
  const PageDecoration* decoration_;
  TextLinker linker_;
  PageCutter cutter_;
  uint64_t line_ = 0;
  size_t page_ = 0;
  size_t mark_ = 0;
  size_t heading_ = 0;
  size_t reference_ = 0;
  std::string decoded_;
  LineScan scan_;  // of the line being written
  BlockWrapper blocks_;
  std::string blanks_;          // blank lines not yet written
  bool afterRunning_ = false;   // the last line that was not blank was a running head or footer
  bool started_ = false;        // a line that is not blank was written
};

}  // namespace tocsmith::linked
