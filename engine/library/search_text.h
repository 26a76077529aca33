#pragma once

// The text file of one document in the search index: its sections' texts,
// gzipped, as a string of bytes (doc/search-index.md, "Text files").

#include <string>
#include <string_view>

#include "library/search_document.h"

namespace tocsmith::library {

// The sections of `document` as one text: each starts with U+001E, then
// anchor, number, heading and body, U+001F between them. Pure.
std::string SectionsText(const SearchDocument& document);

// The gzip of `bytes` (no name, no time: the same bytes give the same
// file). Throws EngineError when libdeflate fails. Thread-safe.
std::string Gzip(std::string_view bytes);

// The payload of a document's text file: the byte string of the gzip of its
// sections' text. Thread-safe.
std::string TextPayload(const SearchDocument& document);

}  // namespace tocsmith::library
