#include "linked/page_cutter.h"

#include "linked/line_shapes.h"

namespace tocsmith::linked {

PageCutter::Cut PageCutter::Next(std::string_view line) noexcept {
  const std::string_view rest = WithoutLeadingFormFeeds(line);
  const bool blank = IsBlank(rest);
  Cut cut = Cut::None;
  if (rest.size() != line.size() && hasContent_) {
    cut = blank ? Cut::AfterLine : Cut::BeforeLine;
    hasContent_ = false;
  }
  if (!blank) hasContent_ = true;
  return cut;
}

}  // namespace tocsmith::linked
