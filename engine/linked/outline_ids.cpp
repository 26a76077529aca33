#include "linked/outline_ids.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/ascii.h"
#include "linked/line_shapes.h"
#include "linked/outline.h"
#include "linked/section_id.h"

namespace tocsmith::linked {
namespace {

std::string IdSafe(std::string_view tag) {
  std::string id;
  for (char c : tag) {
    const bool keep = IsAlnum(c) || c == '.' || c == '_' || c == '-';
    id.push_back(keep ? c : '-');
  }
  return id;
}

// Gives out ids: `base`, or `base-2`, `base-3`... when taken. Remembers the
// next number to try for each base, so that thousands of headings with the
// same title cost no more than thousands with different ones.
class IdMaker {
 public:
  explicit IdMaker(std::unordered_set<std::string>& ids) : ids_(ids) {}
  std::string Make(const std::string& base) {
    // Most bases are asked for once: only one asked for again, or taken,
    // needs its next number remembered. One remembered is taken for good,
    // and is not looked up among the ids again.
    auto known = next_.find(base);
    if (known == next_.end()) {
      if (ids_.insert(base).second) return base;
      known = next_.emplace(base, 2).first;
    }
    int& next = known->second;
    std::string id;
    do {
      id = base + "-" + std::to_string(next++);
    } while (!ids_.insert(id).second);
    return id;
  }

 private:
  std::unordered_set<std::string>& ids_;
  std::unordered_map<std::string, int> next_;
};

}  // namespace

void GiveIds(Outline& outline) {
  outline.Ids = {"top", "contents"};
  // Sized once: a long text has tens of thousands of ids.
  outline.Ids.reserve(outline.PageIds.size() + outline.Headings.size() + outline.References.size() + 2);
  outline.SectionIds.reserve(outline.Headings.size());
  outline.ReferenceIds.reserve(outline.References.size());
  IdMaker idMaker(outline.Ids);
  for (std::string& page : outline.PageIds) {
    if (page.empty()) continue;
    const std::string id = "page-" + page;
    page = outline.Ids.insert(id).second ? id : std::string();
  }
  for (Heading& heading : outline.Headings) {
    std::string base;
    switch (heading.Numbering) {
      case Numbering::Section:
      case Numbering::Appendix: base = SectionId(heading.Numbering, heading.Key); break;
      default: base = Slug(heading.Text); break;
    }
    heading.Id = idMaker.Make(base);
    if (heading.Key.empty()) outline.SlugIds.try_emplace(Slug(heading.Text), heading.Id);
    else outline.SectionIds.try_emplace(heading.Key, heading.Id);
    if (!outline.HasToc() && heading.Line + 1 == outline.TocBegin) outline.ContentsId = heading.Id;
  }
  for (Reference& reference : outline.References) {
    reference.Id = idMaker.Make("ref-" + IdSafe(reference.Tag));
    outline.ReferenceIds.try_emplace(reference.Tag, reference.Id);
  }
}

}  // namespace tocsmith::linked
