/*
 * Recognises mentions of numbered documents of the RFC series, and says what the words after an
 * "of" point to. ReadSeriesMention is the one parser. DocumentAfterOf sorts the words at a
 * position into an RFC number, another document, or nothing. LeadingCitation applies that test to
 * the start of a line, given how the line before ended.
 */
#include "linked/mentions.h"

#include "common/ascii.h"
#include "common/text.h"
#include "linked/line_shapes.h"
#include "linked/rfc_number.h"

namespace tocsmith::linked {
namespace {

// In the order of the Series enum, so an index here casts straight to Series and back.
constexpr std::string_view SeriesNames[] = {"RFC", "BCP", "STD", "FYI"};

}  // namespace

std::optional<SeriesMention> ReadSeriesMention(std::string_view text, size_t pos) {
  const bool bracketed = pos < text.size() && text[pos] == '[';
  size_t p = pos + (bracketed ? 1 : 0);
  // Also covers a position past the end, which gives nothing rather than a bad substr.
  if (text.size() < p + 3) return std::nullopt;
  const std::string_view name = text.substr(p, 3);
  size_t series = 0;
  while (series < std::size(SeriesNames) && SeriesNames[series] != name) ++series;
  if (series == std::size(SeriesNames)) return std::nullopt;
  p += 3;
  // "RFC 791", "RFC791" and, in older RFCs, "RFC-791" (but "MIL-STD-1777"
  // is no Internet Standard).
  if (!bracketed && p < text.size() && (text[p] == ' ' || (text[p] == '-' && series == 0))) ++p;
  // A subseries numbers its documents as the RFCs are numbered.
  const auto number = ReadRfcNumber(text, p);
  // ReadRfcNumber decides what the number is; its End is where the mention goes on.
  if (!number) return std::nullopt;
  p = number->End;
  if (bracketed) {
    // A bracketed mention must close right after the number: "[RFC9001]" is read, "[RFC9001a]" is
    // not.
    if (p >= text.size() || text[p] != ']') return std::nullopt;
    ++p;
  } else if (p < text.size() && IsAlnum(text[p])) {
    return std::nullopt;
  }
  return SeriesMention{static_cast<Series>(series), std::string(number->Number), p};
}

std::string SubseriesUrl(Series series, std::string_view number) {
  std::string url = "https://www.rfc-editor.org/info/";
  for (char c : SeriesNames[static_cast<size_t>(series)]) url.push_back(ToLower(c));
  url.append(number);
  return url;
}

std::optional<std::string> DocumentAfterOf(std::string_view text, size_t pos) {
  // Only an RFC mention yields a number; a BCP, STD or FYI mention falls through to the
  // capital-letter test and gives the empty text.
  if (const auto mention = ReadSeriesMention(text, pos); mention && mention->Series == Series::Rfc) {
    return mention->Number;
  }
  if (pos >= text.size()) return std::nullopt;
  // A citation, another series, or a name: "[TLS13]", "BCP 14", "TLS 1.3".
  if (text[pos] == '[' || IsUpper(text[pos])) return std::string();
  // Each article is compared with its trailing space, so "another" does not match "an ".
  for (std::string_view article : {"the ", "a ", "an "}) {
    if (text.substr(pos, article.size()) == article) return std::string();
  }
  return std::nullopt;
}

std::optional<std::string> LeadingCitation(std::string_view line, LineTail tail) {
  size_t p = SkipSpacesAndTabs(line, 0);
  if (tail == LineTail::None) return std::nullopt;
  if (tail == LineTail::Number) {
    // After a line ending "Section 4.1", the line "of [RFC8460]" gives "8460", while a line
    // without a leading "of " gives nothing.
    if (line.compare(p, 3, "of ") != 0) return std::nullopt;
    p = SkipSpacesAndTabs(line, p + 3);
  }
  return DocumentAfterOf(line, p);
}

}  // namespace tocsmith::linked
