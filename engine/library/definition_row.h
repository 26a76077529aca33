#pragma once

// One row of a definition list, as the status block and the errata show
// their facts.

#include <string>
#include <string_view>

#include "linked/fragments.h"

namespace tocsmith::library {

// "<dt>NAME</dt><dd>TEXT</dd>" and `lineEnd`, the text escaped; nothing for
// an empty text. `name` is the program's own.
inline void AppendDefinitionRow(std::string& out, std::string_view name, std::string_view text,
                                std::string_view lineEnd = {}) {
  if (text.empty()) return;
  out += "<dt>";
  out += name;
  out += "</dt><dd>";
  linked::AppendHtmlText(out, text);
  out += "</dd>";
  out += lineEnd;
}

}  // namespace tocsmith::library
