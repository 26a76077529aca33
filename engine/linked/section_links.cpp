// Whose section a number is: "Section 3.2" of this page, "Section 3 of
// [RFC9001]" of another RFC, "[TLS13], Section 4" of a document that is no
// RFC, and the numbers that follow one keyword ("Sections 3.2 and 4.1").

#include <string>
#include <utility>
#include <vector>

#include "common/ascii.h"
#include "common/text.h"
#include "linked/mentions.h"
#include "linked/text_link_cursor.h"
#include "linked/text_links.h"

namespace tocsmith::linked {
namespace {

// A section number at `pos` ("3", "3.2.1", "A.1", "B"); a dot that ends a
// sentence is not part of it. Gives its end, or `pos` when there is none.
size_t ReadSectionNumber(std::string_view text, size_t pos, bool allowDigits) {
  size_t p = pos;
  if (p < text.size() && IsUpper(text[p])) {
    ++p;
  } else if (allowDigits) {
    const size_t start = p;
    while (p < text.size() && IsDigit(text[p])) ++p;
    if (p == start || p - start > 3) return pos;
  } else {
    return pos;
  }
  while (p + 1 < text.size() && text[p] == '.' && IsDigit(text[p + 1])) {
    ++p;
    while (p < text.size() && IsDigit(text[p])) ++p;
  }
  if (p < text.size() && IsAlnum(text[p])) return pos;
  // "Section 4.e" (of another document's numbering) is no section here.
  if (p + 1 < text.size() && text[p] == '.' && IsLetter(text[p + 1])) return pos;
  return p;
}

}  // namespace

size_t TextLinker::LinkGroup(Cursor& cursor, Keyword keyword, size_t keywordBegin, size_t keywordEnd) {
  const std::string_view text = cursor.Text;
  size_t p = SkipSpacesAndTabs(text, keywordEnd);
  if (p == text.size()) {
    // The number is on the next line.
    if (keywordEnd > keywordBegin) {
      pending_ = keyword;
      citedAtLineEnd_ = CitedJustBefore(text, keywordBegin);
    }
    return text.size();
  }
  if (p == keywordEnd && keywordEnd > keywordBegin) return keywordEnd;

  // "3.2", "3.2 and 4.1", "3.2, 4, and 5.1"
  std::vector<std::pair<size_t, size_t>> numbers;
  for (;;) {
    const size_t end = ReadSectionNumber(text, p, keyword == Keyword::Section);
    if (end == p) break;
    numbers.emplace_back(p, end);
    size_t q = end;
    if (q < text.size() && text[q] == ',') ++q;
    q = SkipSpacesAndTabs(text, q);
    if (HasAt(text, q, "and ")) q = SkipSpacesAndTabs(text, q + 4);
    else if (HasAt(text, q, "or ")) q = SkipSpacesAndTabs(text, q + 3);
    if (q == end || q >= text.size()) break;
    p = q;
  }
  if (numbers.empty()) return keywordEnd;
  const size_t groupEnd = numbers.back().second;

  // Whose sections: "... of [RFC9001]", "... in RFC 9001", "[RFC9001], Section 3",
  // or a citation that opens the next line.
  std::string rfc;
  bool foreign = false;
  bool own = false;  // "... of this document"
  size_t q = SkipSpacesAndTabs(text, groupEnd);
  if (q > groupEnd && HasAt(text, q, "of ")) {
    q = SkipSpacesAndTabs(text, q + 3);
    if (auto whose = DocumentAfterOf(text, q)) {
      rfc = std::move(*whose);
      foreign = rfc.empty();
    }
    own = HasAt(text, q, "this ");
  } else if (q > groupEnd && HasAt(text, q, "in ")) {
    // "Section 5 in [RFC2308]", but "Section 5 in the order given".
    q = SkipSpacesAndTabs(text, q + 3);
    if (const auto mention = ReadSeriesMention(text, q); mention && mention->Series == Series::Rfc) {
      rfc = mention->Number;
    } else {
      foreign = q < text.size() && text[q] == '[';
    }
  } else if (q == text.size() || (HasAt(text, q, "of") && SkipSpacesAndTabs(text, q + 2) == text.size())) {
    if (const CitationAhead* ahead = CitationAheadOf(line_)) {
      rfc = ahead->Rfc;
      foreign = rfc.empty();
    }
  }
  if (rfc.empty() && !foreign && !own) {
    // "[TLS13], Section 4" is as foreign as "Section 4 of [TLS13]".
    if (auto cited = CitedJustBefore(text, keywordBegin)) {
      rfc = std::move(*cited);
      foreign = rfc.empty();
    }
  }
  if (rfc == outline_.RfcNumber) rfc.clear();
  if (foreign) return groupEnd;

  for (size_t k = 0; k < numbers.size(); ++k) {
    const auto [begin, end] = numbers[k];
    const std::string key(text.substr(begin, end - begin));
    const size_t linkBegin = k == 0 ? keywordBegin : begin;
    if (!rfc.empty()) {
      cursor.ExternalLink(linkBegin, end, rfcTargets_.Section(rfc, key));
      continue;
    }
    const auto target = outline_.SectionIds.find(key);
    if (target == outline_.SectionIds.end()) continue;
    const bool appendixId = target->second.starts_with("appendix-");
    if (keyword == Keyword::Appendix && !appendixId) continue;
    if (keyword == Keyword::Section && IsDigit(key.front()) && appendixId) continue;
    cursor.Link(linkBegin, end, InternalLinkOpening(target->second));
  }
  return groupEnd;
}

// The citation that ends just before `keywordBegin`, with nothing but a comma,
// "'s" or an opening parenthesis and blanks between: "[RFC9001], Section 3",
// "[TLS13] section 4", "RFC 793's Section 3", "RFC 7657 (Sections 5.1".
TextLinker::Citation TextLinker::CitedJustBefore(std::string_view text, size_t keywordBegin) const {
  if (citationEnd_ == std::string_view::npos || citationEnd_ > keywordBegin) return std::nullopt;
  size_t r = citationEnd_;
  if (r < text.size() && text[r] == ',') {
    ++r;
  } else if (HasAt(text, r, "'s")) {
    r += 2;
  } else if (const size_t open = SkipSpacesAndTabs(text, r); open < text.size() && text[open] == '(') {
    r = open + 1;
  }
  if (SkipSpacesAndTabs(text, r) != keywordBegin) return std::nullopt;
  return citedRfc_;
}

}  // namespace tocsmith::linked
