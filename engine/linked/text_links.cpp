#include "linked/text_links.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/ascii.h"
#include "common/text.h"
#include "linked/body_markup.h"
#include "linked/fragments.h"
#include "linked/header_lists.h"
#include "linked/mentions.h"
#include "linked/text_link_cursor.h"
#include "linked/urls.h"

namespace tocsmith::linked {

void TextLinker::Append(std::string& out, std::string_view text, uint64_t line) {
  // A long line is looked at a part at a time, so that its masks stay small.
  constexpr size_t Part = size_t{1} << 16;
  scan_.Read(text, 0, std::min(text.size(), Part));
  AppendLine(out, text, line, [this, text](size_t pos) {
    for (;;) {
      const size_t event = scan_.NextEvent(std::max(pos, scan_.Begin()));
      if (event < scan_.End() || scan_.End() == text.size()) return event;
      pos = event;
      scan_.Read(text, pos, std::min(text.size(), pos + Part));
    }
  });
}

void TextLinker::Append(std::string& out, const LineScan& scan, uint64_t line) {
  AppendLine(out, scan.Line(), line, [&scan](size_t pos) { return scan.NextEvent(pos); });
}

// One scan does both jobs: bytes that need escaping are escaped where they
// stand, and a reference is looked for only where one can begin.
template <typename NextEvent>
void TextLinker::AppendLine(std::string& out, std::string_view text, uint64_t line, NextEvent nextEvent) {
  Cursor cursor{out, text};
  // A citation that ended the last line ("[RFC9001]," or "[RFC9001],
  // Section") stands just before this line's text, for a "Section 3" or a
  // "3" that opens it.
  if (citedAtLineEnd_) {
    citedRfc_ = std::move(*citedAtLineEnd_);
    citedAtLineEnd_.reset();
    citationEnd_ = 0;
  } else {
    citedRfc_.clear();
    citationEnd_ = std::string_view::npos;
  }
  line_ = line;
  size_t i = 0;
  if (line > nextWrappedLine_ && WrappedUrlOf(line - 1) != nullptr) i = LinkUrlRest(cursor, line);
  if (line < outline_.HeaderEnd || line == headerListLine_) i = std::max(i, LinkHeaderRelations(cursor, line));
  if (pending_ != Keyword::None) {
    const Keyword keyword = pending_;
    pending_ = Keyword::None;
    const size_t start = SkipSpacesAndTabs(text, 0);
    if (i == 0) i = LinkGroup(cursor, keyword, start, start);
  }
  while (i < text.size()) {
    i = nextEvent(i);
    if (i == text.size()) break;
    if (NeedsEscaping(static_cast<unsigned char>(text[i]))) {
      cursor.CopyTo(i);
      i = AppendEscapedCharacter(out, text, i);
      cursor.Copied = i;
      continue;
    }
    // Everything before here is plain: what the references below step over
    // are letters, digits, dots, commas and spaces (a URL escapes its own).
    cursor.PlainUntil = i;
    const char c = text[i];
    size_t next = i + 1;
    if (c == '[') {
      next = LinkCitation(cursor, i);
    } else if ((c == 'S' || c == 's') && HasAt(text, i + 1, "ection")) {
      size_t end = i + 7;
      if (end < text.size() && text[end] == 's') ++end;
      if (end == text.size() || IsSpaceOrTab(text[end])) next = LinkGroup(cursor, Keyword::Section, i, end);
    } else if ((c == 'A' || c == 'a') && HasAt(text, i + 1, "ppendix")) {
      const size_t end = i + 8;
      if (end == text.size() || IsSpaceOrTab(text[end])) next = LinkGroup(cursor, Keyword::Appendix, i, end);
    } else if (c == ':') {
      next = LinkUrl(cursor, i, line);
    } else if ((c == 'R' || c == 'B' || c == 'S' || c == 'F') && i + 1 < text.size() &&
               text[i + 1] == (c == 'R' ? 'F' : c == 'B' ? 'C' : c == 'S' ? 'T' : 'Y')) {
      // Only "RFC", "BCP", "STD" and "FYI" name a series: "Request" and
      // "Server" are not looked at further.
      next = LinkSeriesMention(cursor, i);
    }
    i = std::max(next, i + 1);
  }
  cursor.PlainUntil = i;
  cursor.CopyTo(text.size());
}

size_t TextLinker::LinkCitation(Cursor& cursor, size_t open) {
  const std::string_view text = cursor.Text;
  // "argv[1]", "f(x)[2]": an index in code, not a citation; but "RFC 2068[33]"
  // and "[RFC2119][RFC8174]" follow a mention or a citation.
  if (open > 0 && citationEnd_ != open) {
    const char before = text[open - 1];
    if (IsAlnum(before) || before == '_' || before == ')' || before == ']') return open + 1;
  }
  size_t p = open + 1;
  while (p < text.size() && IsTagCharacter(text[p])) ++p;
  if (p == open + 1 || p >= text.size() || text[p] != ']') return open + 1;
  const size_t end = p + 1;
  const std::string tag(text.substr(open + 1, p - open - 1));
  const auto mention = ReadSeriesMention(text, open);
  const bool rfc = mention && mention->Series == Series::Rfc;
  const auto reference = outline_.ReferenceIds.find(tag);
  if (reference != outline_.ReferenceIds.end()) {
    cursor.Link(open, end, InternalLinkOpening(reference->second));
  } else if (rfc && mention->Number != outline_.RfcNumber) {
    cursor.ExternalLink(open, end, rfcTargets_.Page(mention->Number));
  } else if (mention && !rfc) {
    cursor.ExternalLink(open, end, SubseriesUrl(mention->Series, mention->Number));
  }
  NoteCitation(text, rfc ? mention->Number : std::string(), end);
  return end;
}

// A citation or a mention ending at `end`, for the section that may follow
// it: "[RFC9001], Section 3", "RFC 1122, Section 4.2", "[TLS13] section 4".
void TextLinker::NoteCitation(std::string_view text, std::string rfc, size_t end) {
  citedRfc_ = std::move(rfc);
  citationEnd_ = end;
  // Nothing but a comma after it: the next line may open with its section.
  const size_t after = end < text.size() && text[end] == ',' ? end + 1 : end;
  if (SkipSpacesAndTabs(text, after) == text.size()) citedAtLineEnd_ = citedRfc_;
  else citedAtLineEnd_.reset();
}

size_t TextLinker::LinkSeriesMention(Cursor& cursor, size_t begin) {
  const std::string_view text = cursor.Text;
  // "MIL-STD 1777" names a standard of another series.
  if (begin > 0 && text[begin - 1] == '-') return begin + 1;
  const auto mention = ReadSeriesMention(text, begin);
  if (!mention) return begin + 1;
  const bool rfc = mention->Series == Series::Rfc;
  if (!rfc) {
    cursor.ExternalLink(begin, mention->End, SubseriesUrl(mention->Series, mention->Number));
  } else if (mention->Number != outline_.RfcNumber) {
    cursor.ExternalLink(begin, mention->End, rfcTargets_.Page(mention->Number));
  }
  // "[RFC 2068]" is a citation too, though its space keeps it from being a tag.
  const bool bracketed = begin > 0 && text[begin - 1] == '[' && mention->End < text.size() && text[mention->End] == ']';
  NoteCitation(text, rfc ? mention->Number : std::string(), mention->End + (bracketed ? 1 : 0));
  return mention->End;
}

// The scan stops at the ':' of "://"; the scheme before it is still to be
// copied.
size_t TextLinker::LinkUrl(Cursor& cursor, size_t colon, uint64_t line) {
  const std::string_view text = cursor.Text;
  if (!HasAt(text, colon + 1, "//")) return colon + 1;
  size_t begin = colon;
  while (begin > cursor.Copied && begin > colon - std::min<size_t>(colon, 5) && IsAlnum(text[begin - 1])) --begin;
  if ((begin > 0 && IsAlnum(text[begin - 1])) || UrlSchemeLength(text, begin) == 0) return colon + 1;
  const bool bracketed = IsBracketed(text, begin);
  UrlExtent url = ReadUrl(text, begin, bracketed);
  std::string_view href = text.substr(begin, url.End - begin);
  if (url.Open) {
    const WrappedUrl* wrapped = WrappedUrlOf(line);
    if (wrapped != nullptr && wrapped->Url.starts_with(href)) {
      href = wrapped->Url;
    } else {
      url = ReadUrl(text, begin, false);
      href = text.substr(begin, url.End - begin);
    }
  }
  // Not a link: the scan goes on inside it, for what it must escape.
  if (!IsLinkableUrl(href)) return colon + 1;
  cursor.ExternalLink(begin, url.End, UrlTarget(href));
  return url.End;
}

size_t TextLinker::LinkUrlRest(Cursor& cursor, uint64_t line) {
  const auto rest = UrlRest(cursor.Text);
  if (!rest) return 0;
  cursor.ExternalLink(rest->first, rest->second, UrlTarget(WrappedUrlOf(line - 1)->Url));
  return rest->second;
}

// Where a URL in the text goes: the URL itself, but for the web page of an
// RFC that has a page of its own beside this one, which serves without a
// network.
std::string TextLinker::UrlTarget(std::string_view url) const {
  if (const auto rfc = RfcOfUrl(url); rfc && rfcTargets_.IsLocal(rfc->Number)) {
    return rfc->Key.empty() ? rfcTargets_.Page(rfc->Number) : rfcTargets_.Section(rfc->Number, rfc->Key);
  }
  return UrlHref(url);
}

// "Obsoletes: 2068", "Updates: RFCs 777, 760", "Obsoletes RFC-1119,
// RFC-1059", "BCP: 14": a list of numbers after one of the header's
// keywords, its items separated by commas (ReadHeaderList); one that ends
// with a comma goes on in the next line. Other lists ("Updates: IENs 109")
// are left alone.
size_t TextLinker::LinkHeaderRelations(Cursor& cursor, uint64_t line) {
  const std::string_view text = cursor.Text;
  size_t p = SkipSpacesAndTabs(text, 0);
  Series series = headerListSeries_;
  if (line != headerListLine_) {
    static constexpr std::pair<std::string_view, Series> Keywords[] = {
        {"Obsoletes", Series::Rfc}, {"Obsoleted by", Series::Rfc}, {"Updates", Series::Rfc},
        {"Updated by", Series::Rfc}, {"BCP:", Series::Bcp},         {"STD:", Series::Std},
        {"FYI:", Series::Fyi}};
    const auto keyword = std::find_if(std::begin(Keywords), std::end(Keywords),
                                      [&](const auto& k) { return text.substr(p).starts_with(k.first); });
    if (keyword == std::end(Keywords)) return 0;
    series = keyword->second;
    p += keyword->first.size();
    if (p < text.size() && text[p] == ':') ++p;
    if (p < text.size() && !IsSpaceOrTab(text[p])) return 0;
    p = SkipSpacesAndTabs(text, p);
  }
  headerListLine_ = UINT64_MAX;
  const HeaderList list = ReadHeaderList(text, p, series, ListItems::CommaSeparated);
  for (const HeaderListItem& item : list.Items) {
    if (series != Series::Rfc) {
      cursor.ExternalLink(item.Begin, item.End, SubseriesUrl(series, item.Number));
    } else if (item.Number != outline_.RfcNumber) {
      cursor.ExternalLink(item.Begin, item.End, rfcTargets_.Page(item.Number));
    }
  }
  if (list.GoesOn) {
    headerListLine_ = line + 1;
    headerListSeries_ = series;
  }
  return list.Items.empty() ? 0 : list.Items.back().End;
}

const WrappedUrl* TextLinker::WrappedUrlOf(uint64_t line) {
  const auto& urls = outline_.WrappedUrls;
  while (wrappedUrl_ < urls.size() && urls[wrappedUrl_].Line < line) ++wrappedUrl_;
  nextWrappedLine_ = wrappedUrl_ < urls.size() ? urls[wrappedUrl_].Line : UINT64_MAX;
  return wrappedUrl_ < urls.size() && urls[wrappedUrl_].Line == line ? &urls[wrappedUrl_] : nullptr;
}

const CitationAhead* TextLinker::CitationAheadOf(uint64_t line) {
  const auto& ahead = outline_.CitationsAhead;
  while (citationAhead_ < ahead.size() && ahead[citationAhead_].Line < line) ++citationAhead_;
  return citationAhead_ < ahead.size() && ahead[citationAhead_].Line == line ? &ahead[citationAhead_] : nullptr;
}

}  // namespace tocsmith::linked
