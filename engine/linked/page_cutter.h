#pragma once

// Where the input's pages end: the cut both passes make at a form feed.

#include <string_view>

namespace tocsmith::linked {

// Tells where the input's pages end. A page ends at a form feed that starts
// a line, once the page has shown anything but blank lines: a line of form
// feeds alone still belongs to the page it ends, a line with text after its
// form feeds opens the next page. Both passes cut pages with it, so they
// agree on every page's number.
class PageCutter {
 public:
  enum class Cut { None, BeforeLine, AfterLine };
  Cut Next(std::string_view line) noexcept;
  // The same for a line of which the caller knows whether it starts with a
  // form feed and whether it is blank once its leading form feeds are gone.
  Cut Next(bool formFeed, bool blank) noexcept {
    Cut cut = Cut::None;
    if (formFeed && hasContent_) {
      cut = blank ? Cut::AfterLine : Cut::BeforeLine;
      hasContent_ = false;
    }
    if (!blank) hasContent_ = true;
    return cut;
  }

 private:
  bool hasContent_ = false;
};

}  // namespace tocsmith::linked
