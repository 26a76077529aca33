#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "library/rfc_entry.h"

namespace tocsmith::library {

// What an index file holds: its entries in the file's order, and one line for
// each entry that could not be read ("line 1234: ..."), which is left out.
struct IndexFile {
  std::vector<RfcEntry> Entries;
  std::vector<std::string> Problems;
};

// Reads the RFC Editor's index file (rfc-index.txt): an entry begins with the
// RFC's number at the start of a line and goes on over the indented lines
// after it: "2616 Title. Authors. Date. (Format: ...) (Obsoletes RFC2068)
// (Obsoleted by RFC7230, ...) (Updates ...) (Updated by ...) (Also BCP0014)
// (Status: ...) (DOI: ...)", or "0014 Not Issued.". Text before the first
// entry is skipped. A number given twice keeps its first entry. Never throws
// for any text; a text without entries gives none (the caller decides
// whether that is an error). Thread-safe.
IndexFile ParseIndexFile(std::string_view text);

}  // namespace tocsmith::library
