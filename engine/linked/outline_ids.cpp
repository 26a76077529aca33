#include "linked/outline_ids.h"

#include "common/ascii.h"

namespace tocsmith::linked {

std::string IdSafe(std::string_view tag) {
  std::string id;
  for (char c : tag) {
    const bool keep = IsAlnum(c) || c == '.' || c == '_' || c == '-';
    id.push_back(keep ? c : '-');
  }
  return id;
}

}  // namespace tocsmith::linked
