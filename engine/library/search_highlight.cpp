#include "library/search_highlight.h"

#include <string>

#include "search_highlight_css.h"
#include "search_highlight_js.h"

namespace tocsmith::library {

std::string_view SearchHighlightStyleSheet() { return embedded::SearchHighlightStyleSheet; }

std::string_view SearchHighlightElement() {
  static const std::string element = "<script>\n" + std::string(embedded::SearchHighlightScript) + "</script>\n";
  return element;
}

}  // namespace tocsmith::library
