#include "linked/toc_reader.h"

#include <algorithm>

#include "common/ascii.h"

namespace tocsmith::linked {

bool TocReader::ReadEntry(std::string_view line) {
  const auto entry = ParseTocEntry(line);
  if (!entry) return false;
  const std::string_view linked = line.substr(entry->LinkBegin, entry->LinkEnd - entry->LinkBegin);
  if (entry->Numbering != Numbering::None) {
    // The body begins where the table's numbers start over.
    if (!keys_.emplace(std::string(entry->Key), Slug(linked)).second) return false;
  } else if (entry->HasTitle()) {
    std::string slug = Slug(linked);
    const bool titleLike = IsUpper(linked.front()) && linked.size() <= 72;
    if (!entry->HasPage()) {
      // A title wrapped onto the next line, or an entry of a table that has
      // no page numbers at all.
      const bool wrapped = hasPages_ && awaitingPage_ && IsSpaceOrTab(line.front());
      const bool unpagedEntry = !hasPages_ && titleLike && slugs_.count(slug) == 0;
      // A short title in capitals groups the entries after it ("APPENDIX").
      const bool groupTitle = hasPages_ && linked.size() <= 30 && slugs_.count(slug) == 0 &&
                              std::none_of(linked.begin(), linked.end(), IsLower);
      if (!wrapped && !unpagedEntry && !groupTitle) return false;
    }
    if (titleLike) slugs_.insert(std::move(slug));
  }
  if (entry->HasPage()) hasPages_ = true;
  awaitingPage_ = hasPages_ && !entry->HasPage();
  return true;
}

// The heading's number finds the entry; the start of the titles, as slugs,
// tells a heading from a list item that happens to bear the same number.
bool TocReader::ListsHeading(std::string_view key, std::string_view text, std::string& slug) const {
  const auto entry = keys_.find(std::string(key));
  if (entry == keys_.end()) return false;
  if (slug.empty()) slug = Slug(text);
  const size_t compared = std::min({entry->second.size(), slug.size(), size_t{24}});
  return compared >= 6 && entry->second.compare(0, compared, slug, 0, compared) == 0;
}

}  // namespace tocsmith::linked
