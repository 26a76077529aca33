#pragma once

#include <string>
#include <string_view>

namespace tocsmith::linked {

// The id of section or appendix `key` on another RFC's page: "section-3.2"
// for a key that begins with a digit, "appendix-B.1" for one that begins with
// a letter.
std::string SectionId(std::string_view key);

}  // namespace tocsmith::linked
