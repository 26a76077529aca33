#include "topic_matcher.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tocsmith {
namespace {

constexpr int32_t NoText = std::numeric_limits<int32_t>::max();
constexpr int32_t None = -1;
// A trie node costs some twenty bytes per byte of text; beyond this length a
// text is cheaper to search for directly.
constexpr size_t LongTextLength = 256;
constexpr size_t MinDenseCells = size_t{1} << 14;
constexpr size_t TextBytesPerDenseCell = 16;

}  // namespace

size_t TopicMatcher::DenseCellsFor(size_t textBytes) noexcept {
  return std::clamp(textBytes / TextBytesPerDenseCell, MinDenseCells, DefaultDenseCells);
}

TopicMatcher::TopicMatcher(const std::vector<std::string_view>& texts, size_t denseCells) {
  std::vector<size_t> shortTexts;
  for (size_t index = 0; index < texts.size(); ++index) {
    if (texts[index].empty()) continue;
    if (texts[index].size() > LongTextLength) {
      longTexts_.push_back({index, texts[index]});
    } else {
      shortTexts.push_back(index);
    }
  }
  BuildTrie(texts, shortTexts);
  BuildLinks(denseCells);
}

// Inserting the texts in sorted order creates every node's children in byte
// order and never revisits a branch once left, so the trie is built without
// looking anything up. It is then renumbered breadth first.
void TopicMatcher::BuildTrie(const std::vector<std::string_view>& texts, const std::vector<size_t>& shortTexts) {
  std::vector<size_t> order = shortTexts;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return texts[a] < texts[b]; });

  struct Edge {
    int32_t parent;
    unsigned char byte;
    int32_t child;
  };
  // Every byte of a text makes at most one node: reserving that much spares
  // the copies of growing (tens of thousands of topics make a million nodes).
  size_t totalBytes = 0;
  for (size_t index : order) totalBytes += texts[index].size();
  std::vector<Edge> edges;
  edges.reserve(totalBytes);
  std::vector<int32_t> best;
  best.reserve(totalBytes + 1);
  best.assign(1, NoText);
  std::vector<int32_t> path{0};  // the nodes along the text inserted last
  std::string_view previous;
  for (size_t index : order) {
    const std::string_view text = texts[index];
    const size_t common = static_cast<size_t>(
        std::mismatch(text.begin(), text.begin() + static_cast<ptrdiff_t>(std::min(text.size(), previous.size())),
                      previous.begin())
            .first -
        text.begin());
    path.resize(common + 1);
    for (size_t depth = common; depth < text.size(); ++depth) {
      const auto node = static_cast<int32_t>(best.size());
      best.push_back(NoText);
      edges.push_back({path[depth], static_cast<unsigned char>(text[depth]), node});
      path.push_back(node);
    }
    int32_t& bestHere = best[static_cast<size_t>(path[text.size()])];
    bestHere = std::min(bestHere, static_cast<int32_t>(index));
    previous = text;
  }

  // The children of each node, in byte order (a stable counting sort keeps
  // the order of creation).
  const size_t nodeCount = best.size();
  std::vector<uint32_t> first(nodeCount + 1, 0);
  for (const Edge& edge : edges) ++first[static_cast<size_t>(edge.parent) + 1];
  for (size_t node = 1; node <= nodeCount; ++node) first[node] += first[node - 1];
  std::vector<const Edge*> byParent(edges.size());
  std::vector<uint32_t> next(first.begin(), first.end() - 1);
  for (const Edge& edge : edges) byParent[next[static_cast<size_t>(edge.parent)]++] = &edge;

  // Breadth first, a node's children get consecutive numbers.
  std::vector<int32_t> queue;
  queue.reserve(nodeCount);
  queue.push_back(0);
  firstChild_.assign(nodeCount + 1, 0);
  byteOf_.assign(nodeCount, 0);
  best_.assign(nodeCount, NoText);
  for (size_t head = 0; head < queue.size(); ++head) {
    const auto node = static_cast<size_t>(queue[head]);
    best_[head] = best[node];
    firstChild_[head] = static_cast<int32_t>(queue.size());
    for (uint32_t edge = first[node]; edge < first[node + 1]; ++edge) {
      byteOf_[queue.size()] = byParent[edge]->byte;
      queue.push_back(byParent[edge]->child);
    }
  }
  firstChild_[nodeCount] = static_cast<int32_t>(nodeCount);

  startPairs_.assign(65536 / 64, 0);
  const auto setPair = [&](size_t pair) { startPairs_[pair / 64] |= uint64_t{1} << (pair % 64); };
  for (auto first = static_cast<size_t>(firstChild_[0]); first < static_cast<size_t>(firstChild_[1]); ++first) {
    startBytes_[byteOf_[first]] = true;
    const size_t high = size_t{byteOf_[first]} << 8;
    if (best_[first] != NoText) {
      for (size_t second = 0; second < 256; ++second) setPair(high | second);
    }
    const auto lastChild = static_cast<size_t>(firstChild_[first + 1]);
    for (auto second = static_cast<size_t>(firstChild_[first]); second < lastChild; ++second) {
      setPair(high | byteOf_[second]);
    }
  }

  bool used[256] = {};
  for (size_t node = 1; node < nodeCount; ++node) used[byteOf_[node]] = true;
  for (size_t byte = 0; byte < 256; ++byte) {
    if (used[byte]) classOf_[byte] = static_cast<uint8_t>(classCount_++);
  }
}

int32_t TopicMatcher::SparseChild(int32_t node, unsigned char byte) const {
  const auto last = firstChild_[static_cast<size_t>(node) + 1];
  for (int32_t child = firstChild_[static_cast<size_t>(node)]; child < last; ++child) {
    const unsigned char edgeByte = byteOf_[static_cast<size_t>(child)];
    if (edgeByte == byte) return child;
    if (edgeByte > byte) break;
  }
  return None;
}

int32_t TopicMatcher::Next(int32_t state, unsigned char byte) const {
  while (static_cast<size_t>(state) >= denseStates_) {
    const int32_t child = SparseChild(state, byte);
    if (child != None) return child;
    state = fail_[static_cast<size_t>(state)];
  }
  const int32_t next = rows_[static_cast<size_t>(state) * RowSize() + classOf_[byte]];
  return next >= 0 ? next / static_cast<int32_t>(RowSize()) : ~next;
}

int32_t TopicMatcher::Encoded(int32_t state) const {
  if (static_cast<size_t>(state) >= denseStates_) return ~state;
  return state * static_cast<int32_t>(RowSize()) + (best_[static_cast<size_t>(state)] != NoText ? 1 : 0);
}

// In breadth-first order a node's parent and every node of its suffix chain
// come before it, so each link and row is made from finished ones.
void TopicMatcher::BuildLinks(size_t denseCells) {
  const size_t nodeCount = best_.size();
  denseStates_ = std::clamp<size_t>(denseCells / RowSize(), 1, nodeCount);
  rows_.assign(denseStates_ * RowSize(), 0);
  fail_.assign(nodeCount, 0);
  for (size_t node = 0; node < nodeCount; ++node) {
    const auto firstChild = static_cast<size_t>(firstChild_[node]);
    const auto lastChild = static_cast<size_t>(firstChild_[node + 1]);
    for (size_t child = firstChild; child < lastChild; ++child) {
      const int32_t link = node == 0 ? 0 : Next(fail_[node], byteOf_[child]);
      fail_[child] = link;
      best_[child] = std::min(best_[child], best_[static_cast<size_t>(link)]);
    }
    if (node < denseStates_) {
      int32_t* row = rows_.data() + node * RowSize();
      if (node != 0) std::copy_n(rows_.data() + static_cast<size_t>(fail_[node]) * RowSize(), classCount_, row);
      for (size_t child = firstChild; child < lastChild; ++child) {
        row[classOf_[byteOf_[child]]] = Encoded(static_cast<int32_t>(child));
      }
      row[classCount_] = best_[node];
    }
  }
}

size_t TopicMatcher::FirstStart(const unsigned char* bytes, size_t size) const noexcept {
  size_t pos = 0;
  for (; pos + 1 < size; ++pos) {
    if (!startBytes_[bytes[pos]]) continue;
    const size_t pair = size_t{bytes[pos]} << 8 | bytes[pos + 1];
    if (((startPairs_[pair / 64] >> (pair % 64)) & 1) != 0) break;
  }
  return pos;
}

std::optional<size_t> TopicMatcher::FirstContained(std::string_view line) const {
  int32_t found = NoText;
  if (best_.size() > 1) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const int32_t* rows = rows_.data();
    const auto bestColumn = static_cast<int32_t>(classCount_);
    // States are carried Encoded: a dense one is its row's offset, which
    // spares a multiplication on the way from byte to byte. No text begins
    // before FirstStart, so the walk starts there at the root. Where the
    // texts are numbered headings most lines hold no such place, and a
    // look-up of a byte pair, which waits for nothing, costs less than a
    // step, which waits for the step before it.
    int32_t state = 0;
    for (size_t i = FirstStart(bytes, line.size()); i < line.size(); ++i) {
      if (state >= 0) {
        state = rows[(state & ~1) + classOf_[bytes[i]]];
        // Most states end no text: their best need not be looked up.
        if ((state & 1) == 0 && state >= 0) continue;
      } else {
        state = Encoded(Next(~state, bytes[i]));
      }
      const int32_t best = state >= 0 ? rows[(state & ~1) + bestColumn] : best_[static_cast<size_t>(~state)];
      if (best < found) {
        found = best;
        if (found == 0) break;
      }
    }
  }
  // Long texts are kept in list order, so the first one found is the lowest.
  for (const LongText& longText : longTexts_) {
    if (static_cast<int32_t>(longText.Index) >= found) break;
    if (longText.Text.size() <= line.size() &&
        ::memmem(line.data(), line.size(), longText.Text.data(), longText.Text.size()) != nullptr) {
      found = static_cast<int32_t>(longText.Index);
      break;
    }
  }
  if (found == NoText) return std::nullopt;
  return static_cast<size_t>(found);
}

}  // namespace tocsmith
