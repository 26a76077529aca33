#pragma once

#include <cstddef>
#include <cstdint>

namespace tocsmith::fuzz {

// Runs one conversion on fuzz input and aborts when a property that must
// always hold is broken. The first byte picks the style and mode (bit 1 set:
// the linked style; else bit 0 set: finding topics), the second the length of
// the TOC block that follows (its lines, split at LF, are the TOC box lines
// of the classic style); the rest is the input file, which the library's
// readers and the search index's words are checked on too
// (CheckLibraryReaders, CheckSearchWords).
void CheckConversion(const uint8_t* data, size_t size);

}  // namespace tocsmith::fuzz
