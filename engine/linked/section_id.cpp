/*
 * Makes heading ids by prefixing "appendix-" or "section-"; a key alone counts as an appendix when
 * it begins with a capital.
 */
#include "linked/section_id.h"

#include "common/ascii.h"

namespace tocsmith::linked {

std::string SectionId(Numbering numbering, std::string_view key) {
  return (numbering == Numbering::Appendix ? "appendix-" : "section-") + std::string(key);
}

Numbering NumberingOfKey(std::string_view key) noexcept {
  // An empty key counts as a section.
  return !key.empty() && IsUpper(key.front()) ? Numbering::Appendix : Numbering::Section;
}

std::string SectionId(std::string_view key) { return SectionId(NumberingOfKey(key), key); }

}  // namespace tocsmith::linked
