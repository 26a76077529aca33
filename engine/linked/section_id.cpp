#include "linked/section_id.h"

namespace tocsmith::linked {

std::string SectionId(std::string_view key) {
  const bool appendix = !key.empty() && key.front() >= 'A' && key.front() <= 'Z';
  return (appendix ? "appendix-" : "section-") + std::string(key);
}

}  // namespace tocsmith::linked
