#include "linked/mentions.h"

#include "common/ascii.h"
#include "common/text.h"
#include "linked/line_shapes.h"

namespace tocsmith::linked {
namespace {


constexpr std::string_view SeriesNames[] = {"RFC", "BCP", "STD", "FYI"};

}  // namespace

std::optional<SeriesMention> ReadSeriesMention(std::string_view text, size_t pos) {
  const bool bracketed = pos < text.size() && text[pos] == '[';
  size_t p = pos + (bracketed ? 1 : 0);
  if (text.size() < p + 3) return std::nullopt;
  const std::string_view name = text.substr(p, 3);
  size_t series = 0;
  while (series < std::size(SeriesNames) && SeriesNames[series] != name) ++series;
  if (series == std::size(SeriesNames)) return std::nullopt;
  p += 3;
  if (!bracketed && p < text.size() && text[p] == ' ') ++p;
  const size_t digits = p;
  while (p < text.size() && IsDigit(text[p])) ++p;
  if (p == digits || p - digits > 5) return std::nullopt;
  const std::string_view number = WithoutLeadingZeros(text.substr(digits, p - digits));
  if (bracketed) {
    if (p >= text.size() || text[p] != ']') return std::nullopt;
    ++p;
  } else if (p < text.size() && IsAlnum(text[p])) {
    return std::nullopt;
  }
  return SeriesMention{static_cast<Series>(series), std::string(number), p};
}

std::string SubseriesUrl(Series series, std::string_view number) {
  std::string url = "https://www.rfc-editor.org/info/";
  for (char c : SeriesNames[static_cast<size_t>(series)]) url.push_back(static_cast<char>(c - 'A' + 'a'));
  url.append(number);
  return url;
}

std::optional<std::string> LeadingCitation(std::string_view line, LineTail tail) {
  size_t p = SkipSpacesAndTabs(line, 0);
  if (tail == LineTail::None) return std::nullopt;
  if (tail == LineTail::Number) {
    if (line.compare(p, 3, "of ") != 0) return std::nullopt;
    p = SkipSpacesAndTabs(line, p + 3);
  }
  if (const auto mention = ReadSeriesMention(line, p); mention && mention->series == Series::Rfc) {
    return mention->number;
  }
  if (p >= line.size() || line[p] != '[') return std::nullopt;
  size_t q = p + 1;
  while (q < line.size() && IsTagCharacter(line[q])) ++q;
  if (q == p + 1 || q >= line.size() || line[q] != ']') return std::nullopt;
  return std::string();
}

}  // namespace tocsmith::linked
