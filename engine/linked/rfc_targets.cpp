/*
 * Turns an RFC number into an address by putting it in place of every "{n}" in a template; a
 * section's address adds "#" and the section's id.
 */
#include "linked/rfc_targets.h"

#include "linked/section_id.h"

namespace tocsmith::linked {

std::string RfcUrl(std::string_view urlTemplate, std::string_view number) {
  std::string url;
  size_t from = 0;
  for (size_t at = urlTemplate.find("{n}"); at != std::string_view::npos; at = urlTemplate.find("{n}", from)) {
    url.append(urlTemplate, from, at - from);
    url.append(number);
    // Skips the three characters of "{n}": "rfc{n}.html" with "768" gives "rfc768.html".
    from = at + 3;
  }
  url.append(urlTemplate, from);
  return url;
}

std::string TemplateRfcTargets::Page(std::string_view number) const { return RfcUrl(urlTemplate_, number); }

std::string TemplateRfcTargets::Section(std::string_view number, std::string_view key) const {
  return Page(number) + "#" + SectionId(key);
}

}  // namespace tocsmith::linked
