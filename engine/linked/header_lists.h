#pragma once

#include <string_view>
#include <vector>

#include "linked/mentions.h"

namespace tocsmith::linked {

// The lists of documents a header block names after its keywords:
// "Obsoletes: 2068, 2616", "Updates: RFCs 777, 760", "Obsoletes RFC-1119,
// RFC-1059", "BCP: 14". One reader for the linker, which links each number
// where it stands, and for the library's header reader, which keeps the
// numbers. Pure; looks only at ASCII.

// Which numbers of a list are its items.
enum class ListItems {
  // Numbers separated by commas, "and" allowed after one; in a list of RFCs a
  // number may carry "RFC", "RFCs", "RFC-", "RFC #" before it. The list ends
  // at anything else ("Updates: IENs 109" holds no RFC). The linker's rule.
  CommaSeparated,
  // Every number that stands as a word of its own (no small letter before
  // it, no letter after it), whatever stands between them, up to a
  // parenthesis ("765 (IEN 149)"): "RFCs 0882, 883 and RFC-973" gives all
  // three. The header reader's rule.
  StandingAlone,
};

struct HeaderListItem {
  size_t Begin = 0;         // where a link to it begins: at "RFC" in "RFC-1119", else the number
  size_t End = 0;           // after the number
  std::string_view Number;  // without leading zeros; points into the text read
};

struct HeaderList {
  std::vector<HeaderListItem> Items;  // in text order
  // With ListItems::CommaSeparated: the list ends with a comma, at the line's end or
  // before the right column, so it goes on in the next line.
  bool GoesOn = false;
};

// Reads the list that begins at `pos` (after its keyword and the blanks
// after that, or where a line that goes on with one starts). Numbers are RFC
// numbers (MaxRfcDigits); for another series, a "RFC" before one is no part
// of it.
HeaderList ReadHeaderList(std::string_view text, size_t pos, Series series, ListItems items);

}  // namespace tocsmith::linked
