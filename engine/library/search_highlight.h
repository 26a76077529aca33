#pragma once

#include <string_view>

namespace tocsmith::library {

// What every library page carries to mark the words of the search that led
// to it (page.html?q=WORDS#heading) in the section it opens at: the
// elements that end the page, after </main> (the highlight's style rules and
// its script). They change nothing of the page's text. Thread-safe.
std::string_view SearchHighlightElement();

}  // namespace tocsmith::library
