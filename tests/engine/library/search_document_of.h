// A search document made from a text as the library makes one from an
// input: the text's lines ('\n' between them) outlined, then read again for
// the search.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "library/search_document.h"
#include "linked/outline.h"

namespace tocsmith::library::testing {

inline SearchDocument SearchDocumentOf(std::string_view text, std::string_view title = "A title") {
  std::vector<std::string_view> lines;
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  linked::OutlineBuilder outlineBuilder;
  for (const std::string_view line : lines) outlineBuilder.Add(line);
  const linked::Outline outline = outlineBuilder.Finish();
  TermFinder finder;
  SearchDocumentBuilder builder(outline, title, finder);
  for (const std::string_view line : lines) builder.Add(line);
  return builder.Finish();
}

}  // namespace tocsmith::library::testing
