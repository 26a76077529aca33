#pragma once

// What the RFC's own table of contents lists, and where it ends.

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "linked/line_shapes.h"

namespace tocsmith::linked {

// Reads the RFC's own table of contents line by line: whether a line goes on
// with it, and the numbers and titles it lists. Not thread-safe.
class TocReader {
 public:
  // True when `line` is the table's title ("Table of Contents"), the first
  // one in the text: its entries follow.
  bool OpensToc(std::string_view line) noexcept {
    if (state_ != State::Before || !IsTocTitle(line)) return false;
    state_ = State::Inside;
    return true;
  }
  // True when `line`, not blank, is an entry of the table or the rest of one;
  // false before the table's title, where the table ends and after.
  bool ContinuesToc(std::string_view line) {
    if (state_ != State::Inside) return false;
    if (ReadEntry(line)) return true;
    state_ = State::After;
    return false;
  }
  // True when the table lists an entry numbered `key` whose title begins
  // the way `text` does (either may be wrapped). `slug`: the slug of
  // `text`, made here when first needed and kept for the next call.
  bool ListsHeading(std::string_view key, std::string_view text, std::string& slug) const;
  // True once the table has listed a numbered entry.
  bool HasNumbers() const noexcept { return !keys_.empty(); }
  // True once the table has listed an unnumbered title.
  bool HasTitles() const noexcept { return !slugs_.empty(); }
  // True when the table lists an unnumbered title whose slug is `slug`.
  bool ListsTitle(const std::string& slug) const { return slugs_.count(slug) != 0; }

 private:
  bool ReadEntry(std::string_view line);

  enum class State { Before, Inside, After } state_ = State::Before;
  bool hasPages_ = false;
  bool awaitingPage_ = false;  // the last entry's page number is still to come
  std::unordered_map<std::string, std::string> keys_;  // number -> slug of the entry
  std::unordered_set<std::string> slugs_;  // the unnumbered entries' titles that read like titles
};

}  // namespace tocsmith::linked
