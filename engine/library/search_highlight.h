#pragma once

#include <string_view>

namespace tocsmith::library {

// What every library page carries to mark the words of the search that led
// to it (page.html?q=WORDS#heading) in the section it opens at: style rules
// for the page's style sheet, and the element that ends the page, after
// </main> (a <script>). Neither changes the page's text. Thread-safe.
std::string_view SearchHighlightStyleSheet();
std::string_view SearchHighlightElement();

}  // namespace tocsmith::library
