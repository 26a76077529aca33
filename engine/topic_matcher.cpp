#include "topic_matcher.h"

#include <cstring>
#include <limits>

namespace tocsmith {
namespace {

constexpr int32_t NoText = std::numeric_limits<int32_t>::max();
constexpr uint64_t EmptyKey = std::numeric_limits<uint64_t>::max();
// A trie node costs some forty bytes per byte of text; beyond this length a
// text is cheaper to search for directly.
constexpr size_t LongTextLength = 256;

uint64_t Slot(uint64_t key, uint64_t mask) { return (key * 0x9E3779B97F4A7C15ULL >> 20) & mask; }

}  // namespace

TopicMatcher::TopicMatcher(const std::vector<std::string_view>& texts) : rootChildren_(256, None) {
  size_t totalBytes = 0;
  for (std::string_view text : texts) {
    if (text.size() <= LongTextLength) totalBytes += text.size();
  }
  uint64_t capacity = 16;
  while (capacity < 2 * totalBytes) capacity *= 2;
  keys_.assign(capacity, EmptyKey);
  children_.assign(capacity, None);
  mask_ = capacity - 1;

  best_.push_back(NoText);
  for (size_t index = 0; index < texts.size(); ++index) {
    if (texts[index].empty()) continue;
    if (texts[index].size() > LongTextLength) {
      longTexts_.push_back({index, texts[index]});
      continue;
    }
    int32_t node = 0;
    for (char c : texts[index]) {
      const auto byte = static_cast<unsigned char>(c);
      int32_t child = Child(node, byte);
      if (child == None) {
        child = static_cast<int32_t>(best_.size());
        best_.push_back(NoText);
        AddChild(node, byte, child);
      }
      node = child;
    }
    if (static_cast<int32_t>(index) < best_[node]) best_[node] = static_cast<int32_t>(index);
  }
  BuildLinks();
}

int32_t TopicMatcher::Child(int32_t node, unsigned char byte) const {
  if (node == 0) return rootChildren_[byte];
  const uint64_t key = (static_cast<uint64_t>(node) << 8) | byte;
  for (uint64_t slot = Slot(key, mask_);; slot = (slot + 1) & mask_) {
    if (keys_[slot] == key) return children_[slot];
    if (keys_[slot] == EmptyKey) return None;
  }
}

void TopicMatcher::AddChild(int32_t node, unsigned char byte, int32_t child) {
  edges_.push_back({node, byte, child});
  if (node == 0) {
    rootChildren_[byte] = child;
    return;
  }
  const uint64_t key = (static_cast<uint64_t>(node) << 8) | byte;
  uint64_t slot = Slot(key, mask_);
  while (keys_[slot] != EmptyKey) slot = (slot + 1) & mask_;
  keys_[slot] = key;
  children_[slot] = child;
}

void TopicMatcher::BuildLinks() {
  const size_t nodeCount = best_.size();
  // Edges grouped by parent, so that the walk below goes breadth first.
  std::vector<size_t> firstEdge(nodeCount + 1, 0);
  for (const Edge& edge : edges_) ++firstEdge[static_cast<size_t>(edge.parent) + 1];
  for (size_t i = 1; i <= nodeCount; ++i) firstEdge[i] += firstEdge[i - 1];
  std::vector<Edge> byParent(edges_.size());
  std::vector<size_t> next(firstEdge.begin(), firstEdge.end() - 1);
  for (const Edge& edge : edges_) byParent[next[static_cast<size_t>(edge.parent)]++] = edge;

  fail_.assign(nodeCount, 0);
  std::vector<int32_t> queue{0};
  for (size_t head = 0; head < queue.size(); ++head) {
    const int32_t parent = queue[head];
    for (size_t e = firstEdge[static_cast<size_t>(parent)]; e < firstEdge[static_cast<size_t>(parent) + 1]; ++e) {
      const Edge& edge = byParent[e];
      int32_t link = 0;
      if (parent != 0) {
        for (int32_t candidate = fail_[static_cast<size_t>(parent)];; candidate = fail_[static_cast<size_t>(candidate)]) {
          const int32_t child = Child(candidate, edge.byte);
          if (child != None) {
            link = child;
            break;
          }
          if (candidate == 0) break;
        }
      }
      const auto node = static_cast<size_t>(edge.child);
      fail_[node] = link;
      if (best_[static_cast<size_t>(link)] < best_[node]) best_[node] = best_[static_cast<size_t>(link)];
      queue.push_back(edge.child);
    }
  }
  edges_.clear();
  edges_.shrink_to_fit();
}

std::optional<size_t> TopicMatcher::FirstContained(std::string_view line) const {
  int32_t found = NoText;
  if (best_.size() > 1) {
    const int32_t* root = rootChildren_.data();
    const auto byteAt = [&line](size_t i) { return static_cast<unsigned char>(line[i]); };
    int32_t state = 0;
    for (size_t i = 0; i < line.size();) {
      if (state == 0) {
        // Most bytes start no text: at the root they are passed over without
        // a look at the rest of the automaton.
        while (i < line.size() && root[byteAt(i)] == None) ++i;
        if (i == line.size()) break;
        state = root[byteAt(i++)];
      } else {
        const unsigned char byte = byteAt(i++);
        for (;;) {
          const int32_t child = Child(state, byte);
          if (child != None) {
            state = child;
            break;
          }
          if (state == 0) break;
          state = fail_[static_cast<size_t>(state)];
        }
      }
      if (best_[static_cast<size_t>(state)] < found) {
        found = best_[static_cast<size_t>(state)];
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
