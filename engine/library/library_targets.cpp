/*
 * Decides where links to other RFCs point from a library page, and packs each page's section ids
 * into one line of text. PackSectionIds writes the keys sorted and separated by spaces, adding
 * "=id" only where the id differs from linked::SectionId(key). FindSectionId scans that text back
 * to find one key's id. LibraryTargets asks LocalPages whether an RFC has a local page; if so, it
 * links to PageName(number) plus "#id" when the packed ids hold the key, and otherwise it falls
 * back to the template targets.
 */
#include "library/library_targets.h"

#include <algorithm>
#include <vector>

#include "linked/section_id.h"

namespace tocsmith::library {

std::string PageName(std::string_view number) { return "rfc" + std::string(number) + ".html"; }

std::string PackSectionIds(const std::unordered_map<std::string, std::string>& sectionIds) {
  // Pointers into the map, so the sort moves no strings.
  std::vector<const std::pair<const std::string, std::string>*> sorted;
  sorted.reserve(sectionIds.size());
  for (const auto& section : sectionIds) {
    // A key or id with a separator in it could not be read back; the outline
    // makes none, and a link to the page alone is the safe side.
    if (section.first.empty() || section.first.find_first_of(" =") != std::string::npos ||
        section.second.find(' ') != std::string::npos) {
      continue;
    }
    sorted.push_back(&section);
  }
  // Keys compare as text, so "10" comes before "2".
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
  std::string packed;
  for (const auto* section : sorted) {
    if (!packed.empty()) packed.push_back(' ');
    packed += section->first;
    // A default id is left out, and FindSectionId recomputes it from the key.
    if (section->second != linked::SectionId(section->first)) {
      packed.push_back('=');
      packed += section->second;
    }
  }
  return packed;
}

namespace {

// The id the packed ids give section `key`; empty when the page has none.
std::string FindSectionId(std::string_view packed, std::string_view key) {
  size_t pos = 0;
  // Scans items separated by spaces; the first item whose key part equals `key` decides the
  // result.
  while (pos < packed.size()) {
    size_t end = packed.find(' ', pos);
    if (end == std::string_view::npos) end = packed.size();
    const std::string_view item = packed.substr(pos, end - pos);
    const size_t equals = item.find('=');
    if (item.substr(0, equals) == key) {
      // With packed "1 A.1=appendix-A.1-2", key "A.1" gives "appendix-A.1-2", while key "1" gives
      // linked::SectionId("1").
      return equals == std::string_view::npos ? linked::SectionId(key) : std::string(item.substr(equals + 1));
    }
    pos = end + 1;
  }
  // An unknown key, or empty packed ids, gives an empty id, and Section then links to the page
  // alone.
  return {};
}

}  // namespace

LibraryTargets::LibraryTargets(const LocalPages& pages, std::string_view urlTemplate)
    : pages_(pages), remote_(urlTemplate) {}

bool LibraryTargets::IsLocal(std::string_view number) const { return pages_.Contains(number); }

std::string LibraryTargets::Page(std::string_view number) const { return Page(number, pages_.Look(number)); }

std::string LibraryTargets::Section(std::string_view number, std::string_view key) const {
  return Section(number, key, pages_.Look(number));
}

std::string LibraryTargets::Page(std::string_view number, const LocalPages::Found& standing) const {
  // A pending page counts as local, so links to it point at the file it is expected to become.
  return standing.Local ? PageName(number) : remote_.Page(number);
}

std::string LibraryTargets::Section(std::string_view number, std::string_view key,
                                    const LocalPages::Found& standing) const {
  if (!standing.Local) return remote_.Section(number, key);
  // A pending page has no ids yet, so its sections link to the page alone.
  const std::string id = standing.SectionIds ? FindSectionId(*standing.SectionIds, key) : std::string();
  return id.empty() ? PageName(number) : PageName(number) + "#" + id;
}

}  // namespace tocsmith::library
