#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tocsmith::linked {

// A reference tag made fit for an id: letters, digits, '.', '_' and '-'
// kept, every other byte a '-'.
std::string IdSafe(std::string_view tag);

// Gives out ids: `base`, or `base-2`, `base-3`... when taken. Remembers the
// next number to try for each base, so that thousands of headings with the
// same title cost no more than thousands with different ones.
class IdMaker {
 public:
  explicit IdMaker(std::unordered_set<std::string>& ids) : ids_(ids) {}
  std::string Make(const std::string& base) {
    // Most bases are asked for once: only one asked for again, or taken,
    // needs its next number remembered.
    if (ids_.insert(base).second) return base;
    int& next = next_[base];
    if (next == 0) next = 2;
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

}  // namespace tocsmith::linked
