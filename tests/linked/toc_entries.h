#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "input_text.h"

namespace tocsmith::testing {

// One numbered entry of an RFC's own table of contents that has a dot leader
// and a page number ("   2.1 CRLF ............ 5").
struct TocEntry {
  size_t NumberLine = 0;  // the input line with the entry's number
  size_t LeaderLine = 0;  // the input line with the dot leader; later than NumberLine when the title wraps
  std::vector<std::string> Targets;  // the ids the entry may link to ("section-2.1")
  std::string Page;                  // the page number as written
};

// The ids that the number at the start of a TOC title names: "section-2.1",
// "appendix-A"; both "section-II" and "appendix-II" for a Roman numeral; none
// for an unnumbered title.
std::vector<std::string> TocTargetsOf(std::string_view title);

// The numbered dot-leader entries after the first line that reads "Table of
// Contents" or "Contents" by itself and is followed by such entries. Blank
// lines, page footers and running heads in between are passed over; two other
// lines in a row, or an unnumbered one at the left margin, end the table.
std::vector<TocEntry> FindTocEntries(const InputText& input);

}  // namespace tocsmith::testing
