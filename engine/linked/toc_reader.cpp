#include "linked/toc_reader.h"

#include <algorithm>

#include "common/ascii.h"
#include "linked/line_shapes.h"

namespace tocsmith::linked {

bool TocReader::ContinuesToc(std::string_view line) {
  const auto entry = ParseTocEntry(line);
  if (!entry) return false;
  const std::string_view linked = line.substr(entry->LinkBegin, entry->LinkEnd - entry->LinkBegin);
  if (entry->Numbering != Numbering::None) {
    // The body begins where the table's numbers start over.
    if (!tocKeys_.emplace(std::string(entry->Key), Slug(linked)).second) return false;
  } else if (entry->HasTitle()) {
    std::string slug = Slug(linked);
    const bool titleLike = IsUpper(linked.front()) && linked.size() <= 72;
    if (!entry->HasPage()) {
      // A title wrapped onto the next line, or an entry of a table that has
      // no page numbers at all.
      const bool wrapped = tocHasPages_ && tocAwaitingPage_ && IsSpaceOrTab(line.front());
      const bool unpagedEntry = !tocHasPages_ && titleLike && tocSlugs_.count(slug) == 0;
      // A short title in capitals groups the entries after it ("APPENDIX").
      const bool groupTitle = tocHasPages_ && linked.size() <= 30 && tocSlugs_.count(slug) == 0 &&
                              std::none_of(linked.begin(), linked.end(), IsLower);
      if (!wrapped && !unpagedEntry && !groupTitle) return false;
    }
    if (titleLike) tocSlugs_.insert(std::move(slug));
  }
  if (entry->HasPage()) tocHasPages_ = true;
  tocAwaitingPage_ = tocHasPages_ && !entry->HasPage();
  return true;
}

}  // namespace tocsmith::linked
