#pragma once

// What the first pass learns of a text (the outline), and the builder that
// finds it line by line with the title block, contents, ids and line ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "linked/line_end_facts.h"
#include "linked/line_shapes.h"
#include "linked/page_cutter.h"
#include "linked/title_block.h"
#include "linked/toc_reader.h"

namespace tocsmith::linked {

enum class LineKind : uint8_t { Plain, RunningHead, Footer, Heading, Reference };

struct Heading {
  uint64_t Line = 0;
  linked::Numbering Numbering = linked::Numbering::None;
  std::string Key;        // "3.2", "A.1"; empty when unnumbered
  size_t NumberBegin = 0; // the self-link covers the line from here (after the indentation)
  // to here; npos for an unnumbered heading, whose whole title is the link.
  // Both lie in the line's ASCII start, so they hold for its raw and its
  // decoded text alike.
  size_t NumberEnd = 0;
  int Depth = 1;
  std::string Text;       // the heading line, trimmed, as read
  std::string Id;
  // Indented and not confirmed by the table of contents: a heading only in
  // texts whose first-column headings stop at the first level.
  bool Indented = false;
};

struct Reference {
  uint64_t Line = 0;
  ReferenceTagShape Shape;
  std::string Tag;
  std::string Id;
};

// What the first pass learns of the whole text and the second pass needs:
// pages, headings, running heads and footers, the RFC's own table of
// contents, the reference entries, the RFC's number and title. It grows with
// the number of pages, headings and references, never with the text.
struct Outline {
  std::string RfcNumber;  // "3261"; empty when the header names none
  std::string Title;      // "SIP: Session Initiation Protocol"; empty when none was found
  std::vector<std::string> HeaderLines;  // the header block: its first lines up to a blank one (at most 40)
  std::vector<std::string> PageIds;  // by page, from 0; empty for a page without a footer
  std::vector<Heading> Headings;     // in line order
  std::vector<Reference> References; // in line order
  std::vector<std::pair<uint64_t, LineKind>> Marks;  // every line that is not plain, in line order
  uint64_t TocBegin = 0, TocEnd = 0;  // the RFC's own table of contents: its entry lines
  std::string ContentsId;             // the heading of that table; empty when the RFC has none
  bool ValidUtf8 = true;              // every line was valid UTF-8
  uint64_t HeaderEnd = 0;             // lines before this one are the header block ("Obsoletes: 2068")
  std::vector<WrappedUrl> WrappedUrls;        // in line order, each one a linkable URL
  std::vector<CitationAhead> CitationsAhead;  // in line order

  std::unordered_map<std::string, std::string> SectionIds;  // "3.2" / "A.1" -> id
  std::unordered_map<std::string, std::string> SlugIds;     // unnumbered heading slug -> id
  std::unordered_map<std::string, std::string> ReferenceIds;  // tag -> id
  std::unordered_set<std::string> Ids;

  bool HasToc() const { return !ContentsId.empty(); }
  bool HasId(const std::string& id) const { return Ids.count(id) != 0; }
};

// Builds the outline from the lines of the text, given one by one as raw
// bytes. Not thread-safe.
class OutlineBuilder {
 public:
  OutlineBuilder() = default;
  // `inputSize`: the input's size in bytes, from which the lists of headings
  // and marks are sized once rather than grown step by step (a long text has
  // tens of thousands). Memory set aside but never written costs nothing.
  explicit OutlineBuilder(uint64_t inputSize);
  // `knownAscii`: the reader saw no byte above 0x7F in the line, which
  // spares looking at it again for the encoding. `mayHoldBracket` false: the
  // reader saw no '[' in it, so it is neither a footer nor a reference entry.
  void Add(std::string_view line, bool knownAscii = false, bool mayHoldBracket = true);
  // True once the lines added so far settle the outline's header block, RFC
  // number and title (HeaderLines, HeaderEnd, RfcNumber, Title): no later
  // line changes them, though Finish may still decode them from the code
  // page when a later line turns out not to be UTF-8.
  bool HeaderKnown() const noexcept { return page_ > 0 || titleBlock_.Done(); }
  // Settles what the last lines left open, decides the text's encoding (UTF-8
  // when every line was valid UTF-8, the code page otherwise), and gives
  // every heading, page and reference its id.
  Outline Finish();

 private:
  struct Pending {
    uint64_t Line = 0;
    bool Active = false;
  };
  void ConfirmHeading();
  void ConfirmFooter();
  bool ConsiderHeading(uint64_t index, std::string_view line);
  void AddHeading(uint64_t line, std::string_view text, const std::optional<HeadingShape>& shape, size_t indent,
                  bool indented);

  Outline outline_;
  PageCutter cutter_;
  uint64_t line_ = 0;
  bool previousBlank_ = true;
  size_t page_ = 0;
  bool pageFromFormFeed_ = false;
  int pageLine_ = 0;            // lines since the page began
  int runningHeadLines_ = -1;   // -1: none yet; 0: looking; >0: lines of the running head so far
  bool inReferences_ = false;

  Pending pendingHeading_;
  std::string pendingHeadingText_;
  std::optional<HeadingShape> pendingHeadingShape_;
  std::string pendingHeadingKey_;
  size_t pendingHeadingIndent_ = 0;
  bool pendingHeadingIndented_ = false;
  bool pendingHeadingLookUp_ = false;
  bool pendingHeadingListed_ = false;  // the table of contents lists it
  std::unordered_set<std::string> listedTitlesUsed_;  // a heading only if the table of contents lists its title
  Pending pendingFooter_;
  std::string pendingFooterPage_;

  TocReader tocReader_;
  TitleBlock titleBlock_;
  LineEndFacts lineEndFacts_;
};

}  // namespace tocsmith::linked
