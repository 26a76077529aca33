#pragma once

// What the search index takes of one document (doc/search-index.md,
// "Documents and sections"): its sections' texts, and the terms of each
// section with their counts.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/search_words.h"
#include "linked/outline.h"

namespace tocsmith {
class LineReader;
}

namespace tocsmith::library {

// One section of a document, from section 1 on: the text before the first
// heading, then one per heading.
struct SearchSection {
  std::string Anchor;   // the heading's id on the page; empty for the text before the first heading
  std::string Number;   // "6.5.2", "A.1"; empty when unnumbered
  std::string Heading;  // the heading's title without its number
  std::string Body;     // its lines after the heading line, unindented, blank runs as one, '\n' between
  uint32_t Length = 0;  // its words (parts), heading and body
};

// A term of a document and the sections that hold it.
struct DocumentTerm {
  std::string Term;
  bool IsForm = false;  // the term is also written as it is, a form of itself
  // Section (0: the title) and its tf (body count + 3 * heading count),
  // sections ascending.
  std::vector<std::pair<uint32_t, uint32_t>> Sections;
};

// What the search index takes of one document.
struct SearchDocument {
  std::vector<SearchSection> Sections;  // sections 1.., in order
  std::vector<DocumentTerm> Terms;      // sorted bytewise
  // The forms that are not their own term, each with its term (an index
  // into Terms), sorted bytewise.
  std::vector<std::pair<std::string, uint32_t>> Forms;
};

// Builds a document's sections from its lines, given one by one as the page
// is written from them: raw bytes, decoded from the code page when the
// outline says the text is not UTF-8. Its table of contents, running heads,
// footers and leading form feeds are left out. Not thread-safe; the finder
// must outlive the builder.
class SearchDocumentBuilder {
 public:
  // `title`: the document's title, whose terms are section 0.
  SearchDocumentBuilder(const linked::Outline& outline, std::string_view title, TermFinder& finder);
  // The next line of the text, without its line end. `knownAscii`: the
  // reader saw no byte above 0x7F in it.
  void Add(std::string_view raw, bool knownAscii = false);
  // The document, once every line was added.
  SearchDocument Finish();

 private:
  void StartSection(const linked::Heading* heading);
  void CountWords(std::string_view text, uint32_t times);
  void EndSection();

  const linked::Outline& outline_;
  TermFinder& finder_;
  SearchDocument document_;
  uint64_t line_ = 0;
  size_t mark_ = 0;     // into outline_.Marks
  size_t heading_ = 0;  // into outline_.Headings: the next one
  uint32_t section_ = 0;
  bool pendingBlank_ = false;
  std::string decoded_;
  // The document's terms and forms by the finder's numbers: a term's place
  // in document_.Terms plus one (0: not in it yet), whether a form was
  // seen. Flat, so that a word is counted with one probe of the finder.
  std::vector<uint32_t> termPlaces_;
  std::vector<uint8_t> formsSeen_;
  std::vector<uint32_t> terms_;           // the finder's term of each of document_.Terms
  std::vector<TermFinder::Found> forms_;  // the forms seen, as met
  // The count of each term in the section being read, by its place; the
  // terms it holds so far.
  std::vector<uint32_t> counts_;
  std::vector<uint32_t> touched_;
};

// The search document of the text `reader` holds, open raw, whose outline
// is `outline`: rewinds it and reads it again (in memory when the reader
// holds the whole file). Throws EngineError when reading fails.
SearchDocument ReadSearchDocument(LineReader& reader, const linked::Outline& outline, std::string_view title,
                                  TermFinder& finder);

}  // namespace tocsmith::library
