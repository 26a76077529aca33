#pragma once

#include <string>
#include <string_view>

#include "linked/outline.h"
#include "linked/rfc_targets.h"

namespace tocsmith::linked {

// Writes running text with its references made links, each only where its
// target exists:
// - "Section 3.2", "Sections 3.2 and 4.1", "Appendix B.2": this document's
//   heading, also when the number starts the next line;
// - "Section 3 of [RFC9001]", "Section 3 of RFC 9001", "[RFC9001], Section 3":
//   that RFC's section where the RFC targets say, never a heading of this document;
// - "[RFC2119]", "[TLS13]": the entry in the References section ("[RFC2119]"
//   without an entry: that RFC);
// - "RFC 2616", "RFC2616": that RFC at the RFC address, unless it is this
//   document itself.
// Not thread-safe; one per conversion.
class TextLinker {
 public:
  // `rfcTargets` must outlive the linker.
  TextLinker(const Outline& outline, const RfcTargets& rfcTargets) : outline_(outline), rfcTargets_(rfcTargets) {}

  // Appends the line's text, escaped, with its links.
  void Append(std::string& out, std::string_view text);

  // Forgets a "Section" left open at the end of the last line: the next line
  // is not running text.
  void Interrupt() { pending_ = Keyword::None; }

 private:
  enum class Keyword { None, Section, Appendix };

  struct Cursor;
  size_t LinkGroup(Cursor& cursor, Keyword keyword, size_t keywordBegin, size_t keywordEnd);
  size_t LinkCitation(Cursor& cursor, size_t open);
  size_t LinkRfcMention(Cursor& cursor, size_t begin);

  const Outline& outline_;
  const RfcTargets& rfcTargets_;
  Keyword pending_ = Keyword::None;
  // The last citation of an RFC on this line, for "[RFC9001], Section 3".
  std::string citedRfc_;
  size_t citationEnd_ = std::string_view::npos;
};

}  // namespace tocsmith::linked
