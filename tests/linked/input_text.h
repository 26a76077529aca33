#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tocsmith::testing {

// An input file's text as the <main> of its linked document must show it.
struct InputText {
  std::vector<std::string> Lines;  // UTF-8, without line ends
  std::vector<bool> StartsPage;    // the line began with a form feed, which it no longer holds
};

// Decodes `bytes` (UTF-8 when the whole input is valid UTF-8, a BOM dropped;
// else the engine's code page), splits them into lines by the reader's rules,
// drops the form feed that starts a line, shows C0 controls and DEL as their
// control pictures and C1 controls and noncharacters as U+FFFD.
InputText ReadInputText(std::string_view bytes);

}  // namespace tocsmith::testing
