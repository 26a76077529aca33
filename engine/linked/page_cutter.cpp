/*
 * Lets a raw line drive the cutter: form feeds found, then blankness judged.
 */
#include "linked/page_cutter.h"

#include "linked/line_shapes.h"

namespace tocsmith::linked {

PageCutter::Cut PageCutter::Next(std::string_view line) noexcept {
  const std::string_view rest = WithoutLeadingFormFeeds(line);
  return Next(rest.size() != line.size(), IsBlank(rest));
}

}  // namespace tocsmith::linked
