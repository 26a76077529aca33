#include "library/search_highlight.h"

#include <string>

#include "search_highlight_css.h"
#include "search_highlight_js.h"

namespace tocsmith::library {

// The style rules travel as a data block that the script adopts as a sheet
// of its own: the pages' validator knows no ::highlight() in a <style>.
std::string_view SearchHighlightElement() {
  static const std::string element = "<script type=\"text/css\" id=\"search-highlight\">\n" +
                                     std::string(embedded::SearchHighlightStyleSheet) + "</script>\n<script>\n" +
                                     std::string(embedded::SearchHighlightScript) + "</script>\n";
  return element;
}

}  // namespace tocsmith::library
