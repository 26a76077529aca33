#include "topic_matcher.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tocsmith {
namespace {

constexpr int32_t NoText = std::numeric_limits<int32_t>::max();
// A trie node costs some twenty bytes per byte of text; beyond this length a
// text is cheaper to search for directly.
constexpr size_t LongTextLength = 256;

}  // namespace

TopicMatcher::TopicMatcher(const std::vector<std::string_view>& texts) {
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
  BuildLinks();
}

// Inserting the texts in sorted order creates every node's children in byte
// order and never revisits a branch once left, so the trie is built without
// looking anything up.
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
  best_.reserve(totalBytes + 1);
  best_.assign(1, NoText);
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
      const auto node = static_cast<int32_t>(best_.size());
      best_.push_back(NoText);
      edges.push_back({path[depth], static_cast<unsigned char>(text[depth]), node});
      path.push_back(node);
    }
    int32_t& best = best_[static_cast<size_t>(path[text.size()])];
    best = std::min(best, static_cast<int32_t>(index));
    previous = text;
  }

  const size_t nodeCount = best_.size();
  rootChildren_.assign(256, None);
  firstEdge_.assign(nodeCount + 1, 0);
  for (const Edge& edge : edges) ++firstEdge_[static_cast<size_t>(edge.parent) + 1];
  for (size_t node = 1; node <= nodeCount; ++node) firstEdge_[node] += firstEdge_[node - 1];
  edgeBytes_.resize(edges.size());
  edgeChildren_.resize(edges.size());
  std::vector<uint32_t> next(firstEdge_.begin(), firstEdge_.end() - 1);
  for (const Edge& edge : edges) {
    const uint32_t slot = next[static_cast<size_t>(edge.parent)]++;
    edgeBytes_[slot] = edge.byte;
    edgeChildren_[slot] = edge.child;
    if (edge.parent == 0) rootChildren_[edge.byte] = edge.child;
  }
}

int32_t TopicMatcher::Child(int32_t node, unsigned char byte) const {
  if (node == 0) return rootChildren_[byte];
  const uint32_t last = firstEdge_[static_cast<size_t>(node) + 1];
  for (uint32_t edge = firstEdge_[static_cast<size_t>(node)]; edge < last; ++edge) {
    if (edgeBytes_[edge] == byte) return edgeChildren_[edge];
    if (edgeBytes_[edge] > byte) break;
  }
  return None;
}

void TopicMatcher::BuildLinks() {
  fail_.assign(best_.size(), 0);
  std::vector<int32_t> queue;
  queue.reserve(best_.size());
  queue.push_back(0);
  for (size_t head = 0; head < queue.size(); ++head) {
    const auto parent = static_cast<size_t>(queue[head]);
    for (uint32_t edge = firstEdge_[parent]; edge < firstEdge_[parent + 1]; ++edge) {
      const auto node = static_cast<size_t>(edgeChildren_[edge]);
      int32_t link = 0;
      if (parent != 0) {
        for (int32_t candidate = fail_[parent];; candidate = fail_[static_cast<size_t>(candidate)]) {
          const int32_t child = Child(candidate, edgeBytes_[edge]);
          if (child != None) {
            link = child;
            break;
          }
          if (candidate == 0) break;
        }
      }
      fail_[node] = link;
      best_[node] = std::min(best_[node], best_[static_cast<size_t>(link)]);
      queue.push_back(static_cast<int32_t>(node));
    }
  }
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
