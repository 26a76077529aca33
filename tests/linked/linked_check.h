#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tocsmith::testing {

// What CheckLinkedDocument found in one linked-style document.
struct LinkedReport {
  int InternalLinks = 0;     // href="#..." anywhere in the document
  int ExternalLinks = 0;     // every other href of an <a>
  int UrlLinks = 0;          // of those, the ones whose text is a URL ("http://", "https://", "ftp://")
  int DanglingLinks = 0;     // internal links whose id no element carries
  int WrongTargets = 0;      // internal links whose element is not what the link names
  int TocEntriesFound = 0;   // numbered dot-leader entries of the RFC's own table of contents
  int TocEntriesLinked = 0;  // of those, the ones linked to their heading (and page, where it exists)
  bool TextEqual = false;    // the text of <main> is the input's text
  std::vector<std::string> Failures;  // one readable sentence per fault (long runs are cut short)
};

// Checks the linked-style HTML `html` made from the input bytes `input`: the
// document's shape, unique ids, the target of every internal link, the text
// of <main> against the input, that a link whose text is a URL goes there,
// and the links of the input's own table of contents. Written from the markup's description alone, not from the writer.
LinkedReport CheckLinkedDocument(std::string_view input, std::string_view html);

// The same for an input file on disk; a file that cannot be read is a failure.
LinkedReport CheckLinkedFile(const std::string& inputPath, std::string_view html);

// The input's text as <main> must hold it, one entry per line: decoded,
// split into lines, page-break form feeds dropped, controls made visible.
std::vector<std::string> ExpectedMainLines(std::string_view input);

}  // namespace tocsmith::testing
