#pragma once

#include <string_view>

namespace tocsmith::fuzz {

// Reads fuzz input as an index file and as an RFC's first page, builds a
// catalogue of both and the status block of each entry, and aborts when a
// property that must always hold is broken: numbers are digits without
// leading zeros, each number has one entry, every relation between two
// entries is held both ways, the blocks' links are closed. Also reads it as
// the library's state file: a state names no page outside the library's
// folder and reads back as written.
void CheckLibraryReaders(std::string_view input);

// Reads fuzz input as a document of the search index and aborts when a
// property breaks: its terms are sorted words in ascending sections and
// read back as the store keeps them, its text is UTF-8 with one separator
// set per section. Also reads it as the search store and as a document's
// kept terms: what reads writes back the same.
void CheckSearchReaders(std::string_view input);

}  // namespace tocsmith::fuzz
