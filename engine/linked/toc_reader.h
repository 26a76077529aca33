#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tocsmith::linked {

// Reads the RFC's own table of contents line by line: whether a line goes on
// with it, and the numbers and titles it lists. Not thread-safe.
class TocReader {
 public:
  // True when `line` is an entry of the table, or part of one; false where
  // the table has ended.
  bool ContinuesToc(std::string_view line);
  // The entries' numbers ("3.2"), each with the slug of its title.
  const std::unordered_map<std::string, std::string>& Keys() const noexcept { return tocKeys_; }
  // The slugs of the titles listed, numbered or not, that read like titles.
  const std::unordered_set<std::string>& Slugs() const noexcept { return tocSlugs_; }

 private:
  bool tocHasPages_ = false;
  bool tocAwaitingPage_ = false;  // the last entry's page number is still to come
  std::unordered_map<std::string, std::string> tocKeys_;  // number -> slug of the entry
  std::unordered_set<std::string> tocSlugs_;
};

}  // namespace tocsmith::linked
