#pragma once

#include <string>
#include <string_view>

#include "linked/line_shapes.h"

namespace tocsmith::linked {

// The id of a numbered heading, which the RFC Editor's pages use too:
// "section-3.2" and "section-II.I" for a section, "appendix-B.1" for an
// appendix. `numbering` is Section or Appendix.
std::string SectionId(Numbering numbering, std::string_view key);

// What a key alone tells of its heading, where the heading itself is not at
// hand (another RFC's section): an appendix when the key begins with a
// capital ("B.1"), a section otherwise ("3.2"). A Roman section ("II.I") is
// taken for an appendix; a library keeps the ids its pages really have.
Numbering NumberingOfKey(std::string_view key) noexcept;

// The id of section or appendix `key` on another RFC's page:
// SectionId(NumberingOfKey(key), key).
std::string SectionId(std::string_view key);

}  // namespace tocsmith::linked
