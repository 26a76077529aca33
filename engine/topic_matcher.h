#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tocsmith {

// Finds, in one pass over a line, the first text in list order that the line
// contains as a plain substring (Aho-Corasick over bytes). Empty texts are
// never found. Immutable after construction; safe to share between threads.
class TopicMatcher {
 public:
  TopicMatcher() = default;
  // The texts must outlive the matcher: long ones are searched where they
  // stand rather than copied into the automaton.
  explicit TopicMatcher(const std::vector<std::string_view>& texts);

  // The lowest index of a text that `line` contains, if any.
  std::optional<size_t> FirstContained(std::string_view line) const;

 private:
  static constexpr int32_t None = -1;
  void BuildTrie(const std::vector<std::string_view>& texts, const std::vector<size_t>& shortTexts);
  void BuildLinks();
  int32_t Child(int32_t node, unsigned char byte) const;

  // The trie, frozen: nodes numbered in depth-first order (a text's nodes lie
  // side by side), the children of node n at [firstEdge_[n], firstEdge_[n+1])
  // of the edge arrays, sorted by byte. The root's children also by byte.
  std::vector<int32_t> rootChildren_;
  std::vector<uint32_t> firstEdge_;
  std::vector<unsigned char> edgeBytes_;
  std::vector<int32_t> edgeChildren_;
  std::vector<int32_t> fail_;
  // Lowest text index ending at the node or at any node of its suffix chain.
  std::vector<int32_t> best_;

  // Texts too long for the automaton (a whole huge line can be a heading),
  // with their indexes, searched one by one.
  struct LongText {
    size_t Index;
    std::string_view Text;
  };
  std::vector<LongText> longTexts_;
};

}  // namespace tocsmith
