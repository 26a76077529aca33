#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "linked/line_scan.h"
#include "linked/outline.h"
#include "linked/rfc_targets.h"

namespace tocsmith::linked {

// Writes running text with its references made links, each only where its
// target exists:
// - "Section 3.2", "Sections 3.2 and 4.1", "Appendix B.2": this document's
//   heading, also when the number starts the next line;
// - "Section 3 of [RFC9001]", "Section 3 of RFC 9001", "Section 3 in
//   [RFC9001]", "[RFC9001], Section 3", "RFC 9001, Section 3", "RFC 9001's
//   Section 3" (also with "Section 3", or its number alone,
//   opening the next line):
//   that RFC's section where the RFC targets say, never a heading of this
//   document; the section of a document that is no RFC ("[TLS13], Section
//   4", "Section 4 of [TLS13]", "Section 2 of the base specification") stays
//   text, and "Section 3 of this document" is this document's;
// - "[RFC2119]", "[TLS13]": the entry in the References section ("[RFC2119]"
//   without an entry: that RFC);
// - "RFC 2616", "RFC2616", "RFC-2616": that RFC at the RFC address, unless it
//   is this document itself;
// - "BCP 14", "STD 7", "FYI 1": the RFC Editor's page of that document
//   ("[BCP14]": the entry in the References section, where there is one);
// - "http://...", "https://...", "ftp://...": that URL, also when it stands
//   in angle brackets broken over two lines;
// - in the header block, "Obsoletes: 2068", "Updates: 793, 1122",
//   "Updated by", "Obsoleted by" (their lists may go on in the next line),
//   "BCP: 14", "STD: 7": those documents.
// Where a section reference's words go on in the next line ("Section 4.1 of"
// / "[RFC8460]"), the outline tells whose section it is.
// Not thread-safe; one per conversion.
class TextLinker {
 public:
  // `rfcTargets` must outlive the linker.
  TextLinker(const Outline& outline, const RfcTargets& rfcTargets) : outline_(outline), rfcTargets_(rfcTargets) {}

  // Appends the text of input line `line` (counted from 0, as the outline
  // counts), escaped, with its links. Lines come in order; the lines not
  // given are headings, running heads and the like.
  void Append(std::string& out, std::string_view text, uint64_t line);
  // The same for the line that `scan` has read whole.
  void Append(std::string& out, const LineScan& scan, uint64_t line);

  // Forgets a "Section" left open at the end of the last line: the next line
  // is not running text.
  void Interrupt() {
    pending_ = Keyword::None;
    citedAtLineEnd_.reset();
  }

 private:
  enum class Keyword { None, Section, Appendix };
  // A citation: the cited RFC's number, empty for a document that is no RFC.
  using Citation = std::optional<std::string>;

  struct Cursor;
  // Append for a line whose events nextEvent(pos) gives in turn.
  template <typename NextEvent>
  void AppendLine(std::string& out, std::string_view text, uint64_t line, NextEvent nextEvent);
  size_t LinkGroup(Cursor& cursor, Keyword keyword, size_t keywordBegin, size_t keywordEnd);
  size_t LinkCitation(Cursor& cursor, size_t open);
  void NoteCitation(std::string_view text, std::string rfc, size_t end);
  Citation CitedJustBefore(std::string_view text, size_t keywordBegin) const;
  size_t LinkSeriesMention(Cursor& cursor, size_t begin);
  size_t LinkUrl(Cursor& cursor, size_t colon, uint64_t line);
  size_t LinkUrlRest(Cursor& cursor, uint64_t line);
  std::string UrlTarget(std::string_view url) const;
  size_t LinkHeaderRelations(Cursor& cursor, uint64_t line);
  const WrappedUrl* WrappedUrlOf(uint64_t line);
  const CitationAhead* CitationAheadOf(uint64_t line);

  const Outline& outline_;
  const RfcTargets& rfcTargets_;
  LineScan scan_;  // of the line given as text
  Keyword pending_ = Keyword::None;
  // The last citation on this line, for "[RFC9001], Section 3": the cited
  // RFC (empty for a document that is no RFC) and where the citation ends
  // (npos when there is none).
  std::string citedRfc_;
  size_t citationEnd_ = std::string_view::npos;
  // The citation that stands just before the next line's text: one that
  // ended the line, nothing but a comma after it ("[RFC9001]," and then
  // "Section 3"), or one just before the keyword that ended it ("[RFC9001],
  // Section" and then "3").
  Citation citedAtLineEnd_;
  uint64_t line_ = 0;
  // Where the outline's lists were looked up last: lines come in order.
  size_t wrappedUrl_ = 0;
  uint64_t nextWrappedLine_ = 0;  // no wrapped URL opens before this line
  size_t citationAhead_ = 0;
  // A header list that ended with a comma goes on in this line.
  uint64_t headerListLine_ = UINT64_MAX;
  Series headerListSeries_ = Series::Rfc;
};

}  // namespace tocsmith::linked
