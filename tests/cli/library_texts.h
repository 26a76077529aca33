// The small RFC texts the library tests build their libraries from.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace tocsmith::cli::testing {

// A small RFC: a two-column header (relation lines such as "Obsoletes: 1"
// in the left column), a centred title and `body`.
inline std::string RfcText(int number, const std::string& title, const std::vector<std::string>& relations,
                           const std::string& body) {
  std::vector<std::string> left = {"Network Working Group", "Request for Comments: " + std::to_string(number)};
  left.insert(left.end(), relations.begin(), relations.end());
  left.push_back("Category: Informational");
  const std::vector<std::string> right = {"A. Writer", "Example Labs", "March 2024"};
  std::string text;
  for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    const std::string l = i < left.size() ? left[i] : "";
    const std::string r = i < right.size() ? right[i] : "";
    text += l + std::string(72 - l.size() - r.size(), ' ') + r + "\n";
  }
  text += "\n\n" + std::string((72 - title.size()) / 2, ' ') + title + "\n\n" + body;
  return text;
}

inline const std::string FirstBody = "1.  Introduction\n\n   Hello.\n\n2.  Details\n\n   More text.\n";
inline const std::string SecondBody =
    "1.  Introduction\n\n   See Section 2 of RFC 1, and RFC 7.\n\n2.  Details\n\n   More text.\n";

}  // namespace tocsmith::cli::testing
