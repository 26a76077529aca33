#pragma once

// What a line's end leaves for the next line to finish (a wrapped URL, a
// citation ahead), which the page writer needs before it reads that line.

#include <cstdint>
#include <string>
#include <string_view>

#include "linked/mentions.h"

namespace tocsmith::linked {

struct Outline;

// A URL inside angle brackets that a line leaves open and the next line
// closes: "<http://example.com/a/" and "   b.html>".
struct WrappedUrl {
  uint64_t Line = 0;  // the line that opens it
  std::string Url;    // both parts joined, without the white space between
};

// A line whose last words the next line finishes with a citation: "Section
// 4.1 of" and "   [RFC8460]", or "Section 4.1" and "   of [RFC8460]".
struct CitationAhead {
  uint64_t Line = 0;  // the line whose words go on
  std::string Rfc;    // the RFC's number; empty for a document that is no RFC
};

// Notes what a line's end leaves for the next line to finish: a wrapped URL,
// a citation ahead. Not thread-safe.
class LineEndFacts {
 public:
  // Reads line `index`, adding to the outline's wrapped URLs and citations
  // ahead what it finishes of the line before.
  void NoteLineEnd(uint64_t index, std::string_view line, bool blank, Outline& outline);

 private:
  // What the last line left open for this one to finish.
  LineTail tail_ = LineTail::None;
  bool urlOpen_ = false;
  std::string openUrl_;
};

}  // namespace tocsmith::linked
