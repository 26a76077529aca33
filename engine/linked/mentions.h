#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/ascii.h"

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
  linked::Series Series = linked::Series::Rfc;
  std::string Number;  // digits, without leading zeros
  size_t End = 0;      // after the mention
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

// Whose document the words after "of" name, read from `pos`, where they
// begin: "RFC 9001", "[RFC9001]" or "RFC-791" give the RFC's number; "[TLS13]",
// "BCP 14", another name that begins with a capital, or "the", "a" or "an"
// ("the base specification") give an empty text, a document that is no RFC;
// anything else ("this document") gives nothing.
std::optional<std::string> DocumentAfterOf(std::string_view text, size_t pos);

// What a line's last words leave open for the next line to finish: "...
// Section 4.1 of" wants the document whose section it is, "... Section 4.1"
// may be followed by "of [RFC8460]".
enum class LineTail { None, Of, Number };
inline LineTail TailOf(std::string_view line) noexcept {
  size_t end = line.size();
  while (end > 0 && static_cast<unsigned char>(line[end - 1]) <= ' ') --end;
  if (end == 0) return LineTail::None;
  const char last = line[end - 1];
  const auto isNumberEnd = [](char c) { return IsDigit(c) || IsUpper(c); };
  // "of" after a section number ("4.1 of", "B of"), not after any word.
  if (last == 'f' && end >= 4 && line[end - 2] == 'o' && IsSpaceOrTab(line[end - 3])) {
    size_t word = end - 3;
    while (word > 0 && IsSpaceOrTab(line[word - 1])) --word;
    return word > 0 && isNumberEnd(line[word - 1]) ? LineTail::Of : LineTail::None;
  }
  if (isNumberEnd(last)) return LineTail::Number;
  return LineTail::None;
}

// Whose sections the next line names, after a line with the tail `tail`: the
// document it opens with (see DocumentAfterOf), after "of " when the line
// before ended with a number.
std::optional<std::string> LeadingCitation(std::string_view line, LineTail tail);

}  // namespace tocsmith::linked
