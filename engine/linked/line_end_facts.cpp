#include "linked/line_end_facts.h"

#include <cstring>

#include "linked/outline.h"
#include "linked/urls.h"

namespace tocsmith::linked {

// Wrapped URLs and citations that finish a line's words on the next line:
// the second pass writes the first line before it reads the next.
void LineEndFacts::NoteLineEnd(uint64_t index, std::string_view line, bool blank, Outline& outline) {
  if (!blank && urlOpen_) {
    if (const auto rest = UrlRest(line)) {
      openUrl_.append(line, rest->first, rest->second - rest->first);
      if (IsLinkableUrl(openUrl_)) outline.WrappedUrls.push_back({index - 1, openUrl_});
    }
  }
  if (!blank && tail_ != LineTail::None) {
    if (auto rfc = LeadingCitation(line, tail_)) outline.CitationsAhead.push_back({index - 1, std::move(*rfc)});
  }
  urlOpen_ = false;
  tail_ = LineTail::None;
  if (blank) return;
  tail_ = TailOf(line);
  if (std::memchr(line.data(), '<', line.size()) == nullptr) return;
  if (const auto start = OpenUrlStart(line)) {
    urlOpen_ = true;
    openUrl_.assign(line, *start, ReadUrl(line, *start, true).End - *start);
  }
}

}  // namespace tocsmith::linked
