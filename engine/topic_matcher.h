#pragma once

#include <array>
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
  // Transition cells (four bytes each) spent at most on the states whose
  // every next state is one look-up away; the deeper states beyond them walk
  // their edges and suffix links.
  static constexpr size_t DefaultDenseCells = size_t{1} << 20;

  // The cells worth spending on a search over about `textBytes` bytes: a row
  // pays for itself only if the search steps on it, and on a small text
  // filling megabytes of rows costs more than the whole search.
  static size_t DenseCellsFor(size_t textBytes) noexcept;

  TopicMatcher() = default;
  // The texts must outlive the matcher: long ones are searched where they
  // stand rather than copied into the automaton. `denseCells` bounds the
  // rows (see DenseCellsFor); tests also use it to reach both kinds of state
  // with few texts.
  explicit TopicMatcher(const std::vector<std::string_view>& texts, size_t denseCells = DefaultDenseCells);

  // The lowest index of a text that `line` contains, if any.
  std::optional<size_t> FirstContained(std::string_view line) const;

 private:
  void BuildTrie(const std::vector<std::string_view>& texts, const std::vector<size_t>& shortTexts);
  void BuildLinks(size_t denseCells);
  int32_t SparseChild(int32_t node, unsigned char byte) const;
  int32_t Next(int32_t state, unsigned char byte) const;
  // Even, so that the offset of a row leaves its lowest bit free.
  size_t RowSize() const noexcept { return (classCount_ + 2) & ~size_t{1}; }
  // How FirstContained carries a state: a dense one as the offset of its row
  // plus 1 when a text ends there (its best_ is not NoText), a sparse one as
  // the complement of its number.
  int32_t Encoded(int32_t state) const;
  // The first position where a text in the automaton may begin, judged by
  // its first two bytes; the last position when no other can be one.
  size_t FirstStart(const unsigned char* bytes, size_t size) const noexcept;

  // Every byte that occurs in a text has a class of its own; class 0 holds
  // the bytes of no text, which lead back to the root from every state.
  std::array<uint8_t, 256> classOf_{};
  size_t classCount_ = 1;

  // The trie, numbered in breadth-first order with the children of a node in
  // byte order: the children of node n are the nodes [firstChild_[n],
  // firstChild_[n+1]), and byteOf_[c] is the byte leading into node c.
  std::vector<int32_t> firstChild_;
  std::vector<unsigned char> byteOf_;
  std::vector<int32_t> fail_;
  // Lowest text index ending at the node or at any node of its suffix chain.
  std::vector<int32_t> best_;
  // The first denseStates_ nodes (the shallowest) have a row in rows_: the
  // next state for each byte class (as Encoded), then the node's best_.
  size_t denseStates_ = 0;
  std::vector<int32_t> rows_;

  // Whether some text in the automaton begins with the byte, and a bit for
  // each byte pair (first << 8 | second) that one begins with; a text of one
  // byte sets every pair it begins.
  std::array<bool, 256> startBytes_{};
  std::vector<uint64_t> startPairs_;

  // Texts too long for the automaton (a whole huge line can be a heading),
  // with their indexes, searched one by one.
  struct LongText {
    size_t Index;
    std::string_view Text;
  };
  std::vector<LongText> longTexts_;
};

}  // namespace tocsmith
