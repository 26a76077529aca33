#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tocsmith::linked {

// How a mention of another document of the RFC series reads in running
// text. Pure functions that look only at ASCII, so they give the same
// answer for a line's raw bytes and for its decoded text.

// The series a numbered document belongs to: the RFCs themselves, or one of
// the subseries that group them (Best Current Practice, Internet Standard,
// For Your Information).
enum class Series { Rfc, Bcp, Std, Fyi };

// A mention of a numbered document: "RFC 9001", "RFC9001", "[RFC9001]",
// "BCP 14", "[BCP14]", "STD 7", "FYI 1".
struct SeriesMention {
  Series series = Series::Rfc;
  std::string number;  // digits, without leading zeros
  size_t end = 0;      // after the mention
};

// Reads a mention at `pos`: the series' name in capitals, then the number,
// right after it or after one space; in brackets, with nothing between.
// Gives nothing when there is none or when the number runs into a letter
// or digit.
std::optional<SeriesMention> ReadSeriesMention(std::string_view text, size_t pos);

// The RFC Editor's page of a subseries document: "BCP 14" is
// "https://www.rfc-editor.org/info/bcp14". Not for RFCs themselves, which go
// through RfcTargets.
std::string SubseriesUrl(Series series, std::string_view number);

// What a line's last words leave open for the next line to finish: "...
// Section 4.1 of" wants a citation, "... Section 4.1" may be followed by
// "of [RFC8460]".
enum class LineTail { None, Of, Number };
inline LineTail TailOf(std::string_view line) noexcept {
  size_t end = line.size();
  while (end > 0 && static_cast<unsigned char>(line[end - 1]) <= ' ') --end;
  if (end == 0) return LineTail::None;
  const char last = line[end - 1];
  if (last == 'f' && end >= 2 && line[end - 2] == 'o' && (end == 2 || line[end - 3] == ' ' || line[end - 3] == '\t')) {
    return LineTail::Of;
  }
  if ((last >= '0' && last <= '9') || (last >= 'A' && last <= 'Z')) return LineTail::Number;
  return LineTail::None;
}

// Whose sections the next line names, after a line with the tail `tail`: it
// opens with a citation ("[RFC8460]", "RFC 8460", "[TLS13]"), after "of "
// when the line before ended with a number. Gives the RFC's number, an empty
// text for a citation of a document that is no RFC, or nothing when the
// line opens otherwise.
std::optional<std::string> LeadingCitation(std::string_view line, LineTail tail);

}  // namespace tocsmith::linked
