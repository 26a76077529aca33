#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "library/local_pages.h"
#include "linked/rfc_targets.h"

namespace tocsmith::library {

// The file name of RFC `number`'s page in the library: "rfc7230.html".
std::string PageName(std::string_view number);

// The section ids of one page (an Outline's SectionIds: "3.2" -> id) in a
// compact text form that holds no line break: the keys, sorted and separated
// by spaces, a key whose id is not linked::SectionId(key) followed by "=" and
// its id ("1 2 3.2 A.1=appendix-A.1-2"). A library of thousands of RFCs keeps
// them all in a few megabytes, and a state file can keep one per line.
std::string PackSectionIds(const std::unordered_map<std::string, std::string>& sectionIds);

// Links to other RFCs for a page of the library: an RFC in the library goes
// to its local page, a section of it to the heading on that page when the
// page has one and to the page alone otherwise; an RFC not in the library,
// and its sections, go to the template's addresses. No local link dangles.
// Several conversions may share it.
class LibraryTargets final : public linked::RfcTargets {
 public:
  // `pages`: the RFCs of the library and their section ids; it must outlive
  // the targets. `urlTemplate` holds "{n}".
  LibraryTargets(const LocalPages& pages, std::string_view urlTemplate);

  std::string Page(std::string_view number) const override;
  std::string Section(std::string_view number, std::string_view key) const override;

  // True when RFC `number` has a page in the library.
  bool IsLocal(std::string_view number) const override;

  // Page and Section for an RFC whose standing among the pages was looked
  // up already.
  std::string Page(std::string_view number, const LocalPages::Found& standing) const;
  std::string Section(std::string_view number, std::string_view key, const LocalPages::Found& standing) const;

 private:
  const LocalPages& pages_;
  linked::TemplateRfcTargets remote_;
};

}  // namespace tocsmith::library
