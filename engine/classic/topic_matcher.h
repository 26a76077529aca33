#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "common/byte_set.h"

namespace tocsmith {

// Finds, in one pass over a line, the first text in list order that the line
// contains as a plain substring. Empty texts are never found. Immutable after
// construction; safe to share between threads.
//
// The texts are searched three ways, by length:
// - short ones (under SampledLength bytes) by an Aho-Corasick automaton over
//   bytes, which on a long line runs as two or four walks side by side;
// - those up to LongTextLength by sampling: the line's 8 bytes at every
//   fifth position are looked up among the 8-byte pieces that the texts hold
//   at offsets 0 to 4. Every occurrence of such a text covers one sampled
//   position, so a text that no look-up hits is not in the line. A hit is
//   checked against the texts' first 8 bytes, then their first
//   SampledLength bytes, then the rest;
// - longer ones one by one.
// Common words among the texts ("to", "and" are headings of 1970s RFCs) make
// the short ones match all over the text, and the automaton's walk is a
// chain of loads, each waiting for the one before: side by side the walks
// wait together. Sampling costs the same per byte however many the longer
// texts are.
class TopicMatcher {
 public:
  // Transition cells (four bytes each) spent at most on the automaton's
  // states whose every next state is one look-up away (the shallowest); the
  // deeper states beyond them walk their edges and suffix links. Some 15,000
  // states where the short texts use 60 different bytes: the short headings
  // of one RFC make a few dozen, those of the 68 RFCs of our corpus 900.
  static constexpr size_t DefaultDenseCells = size_t{1} << 20;
  // Texts from SampledLength to LongTextLength bytes are sampled, longer
  // ones searched one by one.
  static constexpr size_t SampledLength = 12;
  static constexpr size_t LongTextLength = 256;

  TopicMatcher() = default;
  // The texts must outlive the matcher: the longer ones are compared where
  // they stand. Tests lower `denseCells` to reach both kinds of state with
  // few texts.
  explicit TopicMatcher(const std::vector<std::string_view>& texts, size_t denseCells = DefaultDenseCells);

  // The lowest index of a text that `line` contains, if any.
  std::optional<size_t> FirstContained(std::string_view line) const {
    // Built here from a plain number: an optional coming back from the call
    // would be stored in pieces and read back whole, a stall on every line.
    const int32_t found = FirstIndex(line);
    if (found == NoText) return std::nullopt;
    return static_cast<size_t>(found);
  }

 private:
  static constexpr int32_t NoText = std::numeric_limits<int32_t>::max();

  // FirstContained's index, or NoText.
  int32_t FirstIndex(std::string_view line) const;

  // The texts with the given indexes as a trie, numbered in breadth-first
  // order with the children of a node in byte order: the children of node n
  // are the nodes [FirstChild[n], FirstChild[n+1]), and ByteOf[c] is the
  // byte leading into node c. Texts that occur twice make one path.
  struct Trie {
    Trie() = default;
    Trie(const std::vector<std::string_view>& texts, std::vector<size_t> indexes);
    size_t Size() const noexcept { return ByteOf.size(); }
    int32_t Child(int32_t node, unsigned char byte) const noexcept;

    std::vector<int32_t> FirstChild;
    std::vector<unsigned char> ByteOf;
    // The lowest index of a text that ends at the node.
    std::vector<int32_t> Ends;
  };

  // The automaton of the short texts.
  void BuildAutomaton(size_t denseCells);
  int32_t Next(int32_t node, unsigned char byte) const;
  // How a walk carries a state: a dense one as the offset of its row, odd
  // when a text ends there (its best_ is not NoText), a sparse one as the
  // complement of its number.
  int32_t Encoded(int32_t node) const;
  int32_t FirstShort(const unsigned char* bytes, size_t size) const;
  template <size_t Walks>
  int32_t FirstShortSideBySide(const unsigned char* bytes, size_t size) const;

  // The sampled texts.
  void BuildSampling(const std::vector<std::string_view>& texts, const std::vector<size_t>& indexes);
  int32_t FirstSampled(const unsigned char* bytes, size_t size, int32_t found) const;
  // The lowest index below `found` of a sampled text that begins at `at`.
  int32_t SampledAt(const unsigned char* bytes, size_t size, size_t at, int32_t found) const;

  // Short texts.
  Trie short_;
  size_t longestShort_ = 0;  // the length of the longest short text
  std::vector<int32_t> fail_;
  // Lowest text index ending at the node or at any node of its suffix chain.
  std::vector<int32_t> best_;
  // Every byte that occurs in a short text has a class of its own; class 0
  // holds the others.
  std::array<uint8_t, 256> classOf_{};
  size_t classCount_ = 1;
  // The first denseStates_ nodes (the shallowest) have a row of rowSlot_
  // cells in rows_: the next state for each class (as Encoded), then the
  // node's best_.
  size_t rowSlot_ = 0;
  size_t denseStates_ = 0;
  std::vector<int32_t> rows_;
  // The bytes short texts begin with, when few: an RFC's short headings
  // mostly begin with a digit or a capital letter, and most lines hold none
  // of the few. Empty when more than a ByteSet holds (the ten digits and a
  // few capitals).
  ByteSet firstBytes_;

  // Sampled texts: a bit for the hash of each 8 bytes that a text holds at
  // an offset below SampleStep, and one for the hash of each text's first 8
  // bytes; the texts' first SampledLength bytes in an open-addressing table,
  // each with its trie node and the lowest index of the texts below it.
  Trie sampled_;
  // The lowest index of a text that ends at the node or below it.
  std::vector<int32_t> lowestBelow_;
  unsigned pieceShift_ = 64;
  std::vector<uint64_t> pieces_;
  unsigned firstPieceShift_ = 64;
  std::vector<uint64_t> firstPieces_;
  struct Beginning {
    uint64_t Head = 0;
    uint32_t Tail = 0;
    int32_t Node = -1;
    int32_t Lowest = 0;
    // The text, where it is the only one below Node.
    std::string_view Only;
  };
  unsigned beginningShift_ = 64;
  std::vector<Beginning> beginnings_;

  // Texts too long for either (a whole huge line can be a heading), with
  // their indexes, searched one by one.
  struct LongText {
    size_t Index;
    std::string_view Text;
  };
  std::vector<LongText> longTexts_;
};

}  // namespace tocsmith
