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
  int32_t Child(int32_t node, unsigned char byte) const;
  void AddChild(int32_t node, unsigned char byte, int32_t child);
  void BuildLinks();

  // Transitions out of the root, by byte; the other transitions live in a
  // hash table keyed by (node, byte), open addressing with linear probing.
  std::vector<int32_t> rootChildren_;
  std::vector<uint64_t> keys_;
  std::vector<int32_t> children_;
  uint64_t mask_ = 0;
  std::vector<int32_t> fail_;
  // Lowest text index ending at the node or at any node of its suffix chain.
  std::vector<int32_t> best_;
  struct Edge {
    int32_t parent;
    unsigned char byte;
    int32_t child;
  };
  std::vector<Edge> edges_;  // in insertion order; used while building only

  // Texts too long for the automaton (a whole huge line can be a heading),
  // with their indexes, searched one by one.
  struct LongText {
    size_t Index;
    std::string_view Text;
  };
  std::vector<LongText> longTexts_;
};

}  // namespace tocsmith
