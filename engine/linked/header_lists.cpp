/*
 * Reads the RFC numbers of a header list in one of two ways. CommaSeparatedItems follows commas,
 * stops at the first thing that is not a number, and notes whether the list runs on to the next
 * line. StandingAloneItems takes every free-standing number up to a parenthesis. ReadHeaderList
 * picks the reader and returns an empty list for a start beyond the text.
 */
#include "linked/header_lists.h"

#include "common/ascii.h"
#include "common/text.h"
#include "linked/rfc_number.h"

namespace tocsmith::linked {
namespace {

HeaderList CommaSeparatedItems(std::string_view text, size_t p, Series series) {
  HeaderList list;
  for (;;) {
    size_t digits = p;
    // After "RFC", an optional 's' and separators up to the seventh byte are skipped: in "RFC
    // #822" the number starts at the sixth byte.
    if (series == Series::Rfc && text.substr(p).starts_with("RFC")) {
      digits = p + 3;
      if (digits < text.size() && text[digits] == 's') ++digits;
      while (digits < text.size() && (text[digits] == ':' || text[digits] == '-' || text[digits] == '#' ||
                                      IsSpaceOrTab(text[digits])) && digits < p + 7) {
        ++digits;
      }
    }
    const auto number = ReadRfcNumber(text, digits);
    if (!number || (number->End < text.size() && IsAlnum(text[number->End]))) break;
    const size_t end = number->End;
    // "RFC-1119" is a link as a whole, "RFCs 777, 760" one for each number.
    const size_t begin = digits > p && text[p + 3] != 's' ? p : digits;
    list.Items.push_back({begin, end, number->Number});
    if (end == text.size() || text[end] != ',') break;
    p = SkipSpacesAndTabs(text, end + 1);
    if (text.substr(p).starts_with("and ")) p = SkipSpacesAndTabs(text, p + 4);
    // Three spaces right after the comma mean the right column begins there, so the list continues
    // on the next line.
    if (p == text.size() || text.find("   ", end) == end + 1) {
      // Whatever stands in the right column.
      list.GoesOn = true;
      break;
    }
  }
  return list;
}

HeaderList StandingAloneItems(std::string_view text, size_t pos) {
  HeaderList list;
  const std::string_view value = text.substr(0, text.find('(', pos));
  size_t p = pos;
  while (p < value.size()) {
    if (!IsDigit(value[p])) {
      ++p;
      continue;
    }
    const size_t begin = p;
    while (p < value.size() && IsDigit(value[p])) ++p;
    // A small letter before a run of digits, or any letter after it, keeps the run from counting;
    // a capital before it does not.
    const bool standsAlone = (begin == pos || !IsLower(value[begin - 1])) && (p == value.size() || !IsLetter(value[p]));
    if (const auto number = ReadRfcNumber(value, begin); number && standsAlone) {
      list.Items.push_back({begin, number->End, number->Number});
    }
  }
  return list;
}

}  // namespace

HeaderList ReadHeaderList(std::string_view text, size_t pos, Series series, ListItems items) {
  if (pos > text.size()) return {};
  return items == ListItems::CommaSeparated ? CommaSeparatedItems(text, pos, series) : StandingAloneItems(text, pos);
}

}  // namespace tocsmith::linked
