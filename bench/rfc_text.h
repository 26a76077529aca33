#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tocsmith::bench {

// Paginated RFC-like text made up for measurements: a title page, the RFC's
// own table of contents, then sections of indented prose in pages of 56
// lines, each page closed by a footer with "[Page N]", a form feed and a
// header that ends with a date. Section headings come in both RFC styles
// ("3.1. Title" and "3.1.  Title"); prose holds references like "[RFC 2616]"
// and the characters &, < and >. The same size gives the same text.
struct RfcText {
  std::string Text;               // about the size asked for, CR LF line ends
  std::vector<std::string> Toc;   // the table of contents, one line per section
};

// Makes about `bytes` bytes of text; at least one page.
RfcText MakeRfcText(size_t bytes);

}  // namespace tocsmith::bench
