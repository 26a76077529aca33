#include "classic/topic_matcher.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>
#include <utility>

namespace tocsmith {
namespace {

constexpr int32_t None = -1;

// A sampled text of SampledLength bytes or more holds an 8-byte piece at
// each offset below SampleStep, and one of them lies at a multiple of
// SampleStep in the line wherever the text occurs.
constexpr size_t PieceLength = 8;
constexpr size_t SampleStep = TopicMatcher::SampledLength - PieceLength + 1;
static_assert(TopicMatcher::SampledLength == PieceLength + 4, "a beginning is 8 bytes and 4 more");
// The bits for the hashes of pieces: some 32 for each piece, so that few
// samples hit by chance; a few thousand texts fit the first level of the
// cache, and the most is 1 MiB.
constexpr size_t BitsPerPiece = 32;
constexpr size_t MaxPieceBits = size_t{1} << 23;

uint64_t Load8(const void* at) noexcept {
  uint64_t value;
  std::memcpy(&value, at, 8);
  return value;
}

uint32_t Load4(const void* at) noexcept {
  uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

// Multiplicative hashing: the top bits of the product.
size_t Hash(uint64_t value, unsigned shift) noexcept {
  return static_cast<size_t>((value * 0x9E3779B97F4A7C15ULL) >> shift);
}


size_t BeginningHash(uint64_t head, uint32_t tail, unsigned shift) noexcept {
  return Hash(head * 0xD6E8FEB86659FD93ULL + tail, shift);
}

// A power of two of at least `wanted` (and `least`), and the shift that
// takes a 64-bit hash down to it.
std::pair<size_t, unsigned> TableSize(size_t wanted, size_t least, size_t most) {
  size_t size = least;
  while (size < wanted && size < most) size *= 2;
  return {size, 64 - static_cast<unsigned>(__builtin_ctzll(size))};
}

}  // namespace

TopicMatcher::TopicMatcher(const std::vector<std::string_view>& texts, size_t denseCells) {
  std::vector<size_t> shortTexts;
  std::vector<size_t> sampledTexts;
  for (size_t index = 0; index < texts.size(); ++index) {
    const size_t length = texts[index].size();
    if (length == 0) continue;
    if (length > LongTextLength) {
      longTexts_.push_back({index, texts[index]});
    } else if (length >= SampledLength) {
      sampledTexts.push_back(index);
    } else {
      shortTexts.push_back(index);
      longestShort_ = std::max(longestShort_, length);
    }
  }
  short_ = Trie(texts, std::move(shortTexts));
  BuildAutomaton(denseCells);
  BuildSampling(texts, sampledTexts);
}

// Inserting the texts in sorted order creates every node's children in byte
// order and never revisits a branch once left, so the trie is built without
// looking anything up. It is then renumbered breadth first.
TopicMatcher::Trie::Trie(const std::vector<std::string_view>& texts, std::vector<size_t> indexes) {
  std::sort(indexes.begin(), indexes.end(), [&](size_t a, size_t b) { return texts[a] < texts[b]; });

  // Nodes as they are made, each with its parent, the byte leading into it
  // and its depth. Every byte of a text makes at most one node: reserving
  // that much spares the copies of growing (tens of thousands of texts make
  // a million nodes).
  size_t totalBytes = 0;
  for (size_t index : indexes) totalBytes += texts[index].size();
  std::vector<int32_t> parents(1, None), ends(1, NoText);
  std::vector<unsigned char> bytes(1, 0);
  std::vector<uint32_t> depths(1, 0);
  parents.reserve(totalBytes + 1);
  ends.reserve(totalBytes + 1);
  bytes.reserve(totalBytes + 1);
  depths.reserve(totalBytes + 1);
  std::vector<int32_t> path{0};  // the nodes along the text inserted last
  std::string_view previous;
  for (size_t index : indexes) {
    const std::string_view text = texts[index];
    const size_t common = static_cast<size_t>(
        std::mismatch(text.begin(), text.begin() + static_cast<ptrdiff_t>(std::min(text.size(), previous.size())),
                      previous.begin())
            .first -
        text.begin());
    path.resize(common + 1);
    for (size_t depth = common; depth < text.size(); ++depth) {
      path.push_back(static_cast<int32_t>(parents.size()));
      parents.push_back(path[depth]);
      ends.push_back(NoText);
      bytes.push_back(static_cast<unsigned char>(text[depth]));
      depths.push_back(static_cast<uint32_t>(depth + 1));
    }
    int32_t& endsHere = ends[static_cast<size_t>(path[text.size()])];
    endsHere = std::min(endsHere, static_cast<int32_t>(index));
    previous = text;
  }

  // Numbered breadth first, a node's children get consecutive numbers in
  // byte order. With the texts inserted in sorted order, that is the order
  // in which the nodes were made, sorted by depth alone: each node's
  // children were made one after another, and before those of any node made
  // after it. A counting sort by depth reads the nodes in order.
  const size_t nodeCount = parents.size();
  std::vector<uint32_t> nextAtDepth(*std::max_element(depths.begin(), depths.end()) + 2, 0);
  for (uint32_t depth : depths) ++nextAtDepth[depth + 1];
  for (size_t depth = 1; depth < nextAtDepth.size(); ++depth) nextAtDepth[depth] += nextAtDepth[depth - 1];
  std::vector<int32_t> numbers(nodeCount);
  for (size_t node = 0; node < nodeCount; ++node) numbers[node] = static_cast<int32_t>(nextAtDepth[depths[node]]++);

  FirstChild.assign(nodeCount + 1, 0);
  ByteOf.assign(nodeCount, 0);
  Ends.assign(nodeCount, NoText);
  for (size_t node = 0; node < nodeCount; ++node) {
    const auto number = static_cast<size_t>(numbers[node]);
    Ends[number] = ends[node];
    ByteOf[number] = bytes[node];
    // Counted here, summed below: the children of node n come right after
    // those of node n - 1, and the root's first child is node 1.
    if (node != 0) ++FirstChild[static_cast<size_t>(numbers[static_cast<size_t>(parents[node])]) + 1];
  }
  FirstChild[0] = 1;
  for (size_t node = 1; node <= nodeCount; ++node) FirstChild[node] += FirstChild[node - 1];
}

int32_t TopicMatcher::Trie::Child(int32_t node, unsigned char byte) const noexcept {
  const auto last = FirstChild[static_cast<size_t>(node) + 1];
  for (int32_t child = FirstChild[static_cast<size_t>(node)]; child < last; ++child) {
    const unsigned char edgeByte = ByteOf[static_cast<size_t>(child)];
    if (edgeByte == byte) return child;
    if (edgeByte > byte) break;
  }
  return None;
}

int32_t TopicMatcher::Next(int32_t node, unsigned char byte) const {
  for (;;) {
    if (static_cast<size_t>(node) < denseStates_) {
      const int32_t next = rows_[static_cast<size_t>(Encoded(node)) + classOf_[byte]];
      return next >= 0 ? next / static_cast<int32_t>(rowSlot_) : ~next;
    }
    const int32_t child = short_.Child(node, byte);
    if (child != None) return child;
    node = fail_[static_cast<size_t>(node)];
  }
}

int32_t TopicMatcher::Encoded(int32_t node) const {
  if (static_cast<size_t>(node) >= denseStates_) return ~node;
  return node * static_cast<int32_t>(rowSlot_) + (best_[static_cast<size_t>(node)] != NoText ? 1 : 0);
}

// In breadth-first order a node's parent and every node of its suffix chain
// come before it, so each link and row is made from finished ones.
void TopicMatcher::BuildAutomaton(size_t denseCells) {
  const size_t nodeCount = short_.Size();
  // Every byte of a short text has a class of its own; class 0 holds the
  // bytes of none, which lead back to the root from every state.
  bool used[256] = {};
  for (size_t node = 1; node < nodeCount; ++node) used[short_.ByteOf[node]] = true;
  for (size_t byte = 0; byte < 256; ++byte) {
    if (used[byte]) classOf_[byte] = static_cast<uint8_t>(classCount_++);
  }
  // A row: the next state for each class, the state's best, and room to
  // begin at an odd offset.
  rowSlot_ = (classCount_ + 3) & ~size_t{1};
  denseStates_ = std::clamp<size_t>(denseCells / rowSlot_, 1, nodeCount);
  rows_.assign(denseStates_ * rowSlot_, 0);
  fail_.assign(nodeCount, 0);
  best_ = short_.Ends;
  for (size_t node = 0; node < nodeCount; ++node) {
    const auto firstChild = static_cast<size_t>(short_.FirstChild[node]);
    const auto lastChild = static_cast<size_t>(short_.FirstChild[node + 1]);
    for (size_t child = firstChild; child < lastChild; ++child) {
      const int32_t link = node == 0 ? 0 : Next(fail_[node], short_.ByteOf[child]);
      fail_[child] = link;
      best_[child] = std::min(best_[child], best_[static_cast<size_t>(link)]);
    }
    if (node < denseStates_) {
      int32_t* row = rows_.data() + Encoded(static_cast<int32_t>(node));
      if (node != 0) std::copy_n(rows_.data() + Encoded(fail_[node]), classCount_, row);
      for (size_t child = firstChild; child < lastChild; ++child) {
        row[classOf_[short_.ByteOf[child]]] = Encoded(static_cast<int32_t>(child));
      }
      row[classCount_] = best_[node];
    }
  }

  // The bytes that short texts begin with, if few.
  const auto firstChildren = static_cast<size_t>(short_.FirstChild[0]);
  const size_t firstCount = static_cast<size_t>(short_.FirstChild[1]) - firstChildren;
  if (firstCount <= ByteSet::MaxSize) {
    firstBytes_ = ByteSet({reinterpret_cast<const char*>(short_.ByteOf.data() + firstChildren), firstCount});
  }
}

void TopicMatcher::BuildSampling(const std::vector<std::string_view>& texts, const std::vector<size_t>& indexes) {
  sampled_ = Trie(texts, indexes);
  const size_t nodeCount = sampled_.Size();
  // A node's children come after it.
  lowestBelow_ = sampled_.Ends;
  std::vector<uint32_t> textsBelow(nodeCount);
  for (size_t node = nodeCount; node-- > 0;) {
    textsBelow[node] = sampled_.Ends[node] != NoText ? 1 : 0;
    for (auto child = static_cast<size_t>(sampled_.FirstChild[node]);
         child < static_cast<size_t>(sampled_.FirstChild[node + 1]); ++child) {
      lowestBelow_[node] = std::min(lowestBelow_[node], lowestBelow_[child]);
      textsBelow[node] += textsBelow[child];
    }
  }
  if (nodeCount <= 1) return;
  const size_t distinctTexts = textsBelow[0];

  size_t pieceBits;
  std::tie(pieceBits, pieceShift_) = TableSize(distinctTexts * SampleStep * BitsPerPiece, 4096, MaxPieceBits);
  pieces_.assign(pieceBits / 64, 0);
  std::tie(pieceBits, firstPieceShift_) = TableSize(distinctTexts * BitsPerPiece, 4096, MaxPieceBits);
  firstPieces_.assign(pieceBits / 64, 0);
  size_t beginningSlots;
  std::tie(beginningSlots, beginningShift_) = TableSize(distinctTexts * 2, 16, std::numeric_limits<size_t>::max());
  beginnings_.assign(beginningSlots, Beginning{});
  for (size_t index : indexes) {
    const std::string_view text = texts[index];
    const auto set = [](std::vector<uint64_t>& bits, size_t bit) { bits[bit / 64] |= uint64_t{1} << (bit % 64); };
    for (size_t offset = 0; offset < SampleStep; ++offset) set(pieces_, Hash(Load8(text.data() + offset), pieceShift_));
    set(firstPieces_, Hash(Load8(text.data()), firstPieceShift_));
    int32_t node = 0;
    for (size_t depth = 0; depth < SampledLength; ++depth) {
      node = sampled_.Child(node, static_cast<unsigned char>(text[depth]));
    }
    const uint64_t head = Load8(text.data());
    const uint32_t tail = Load4(text.data() + PieceLength);
    for (size_t slot = BeginningHash(head, tail, beginningShift_);; slot = (slot + 1) & (beginningSlots - 1)) {
      Beginning& beginning = beginnings_[slot];
      if (beginning.Node == node) break;
      if (beginning.Node < 0) {
        const auto below = static_cast<size_t>(node);
        // The lowest text below is the text itself where it is the only one.
        beginning = {head, tail, node, lowestBelow_[below], textsBelow[below] == 1 ? text : std::string_view()};
        break;
      }
    }
  }
}

// One walk's next state depends on the one before, and waits for it: walks
// over different parts of the line do not wait for each other. Walk j starts
// at the root at j * step and goes on for longestShort_ - 1 bytes past the
// start of walk j + 1, so that every occurrence of a short text lies wholly
// inside one walk; the last walk ends at the line's end. Every state is
// dense here.
template <size_t Walks>
int32_t TopicMatcher::FirstShortSideBySide(const unsigned char* bytes, size_t size) const {
  static_assert(Walks == 2 || Walks == 4);
  const int32_t* rows = rows_.data();
  const uint8_t* classOf = classOf_.data();
  const size_t overlap = longestShort_ - 1;
  const size_t step = (size - overlap + Walks - 1) / Walks;
  const size_t length = step + overlap;
  const size_t lastLength = size - (Walks - 1) * step;
  const unsigned char* at0 = bytes;
  const unsigned char* at1 = bytes + step;
  const unsigned char* at2 = bytes + 2 * step;
  const unsigned char* at3 = bytes + 3 * step;
  int32_t found = NoText;
  const auto see = [&](int32_t state) {
    if ((state & 1) != 0) found = std::min(found, rows[static_cast<size_t>(state) + classCount_]);
  };
  int32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  size_t k = 0;
  if constexpr (Walks == 4) {
    for (; k < lastLength; ++k) {
      s0 = rows[s0 + classOf[at0[k]]];
      s1 = rows[s1 + classOf[at1[k]]];
      s2 = rows[s2 + classOf[at2[k]]];
      s3 = rows[s3 + classOf[at3[k]]];
      // Most states end no text: their best need not be looked up.
      if (((s0 | s1 | s2 | s3) & 1) == 0) continue;
      see(s0), see(s1), see(s2), see(s3);
    }
    for (; k < length; ++k) {
      s0 = rows[s0 + classOf[at0[k]]];
      s1 = rows[s1 + classOf[at1[k]]];
      s2 = rows[s2 + classOf[at2[k]]];
      if (((s0 | s1 | s2) & 1) == 0) continue;
      see(s0), see(s1), see(s2);
    }
  } else {
    for (; k < lastLength; ++k) {
      s0 = rows[s0 + classOf[at0[k]]];
      s1 = rows[s1 + classOf[at1[k]]];
      if (((s0 | s1) & 1) == 0) continue;
      see(s0), see(s1);
    }
    for (; k < length; ++k) see(s0 = rows[s0 + classOf[at0[k]]]);
  }
  return found;
}

int32_t TopicMatcher::FirstShort(const unsigned char* bytes, size_t size) const {
  if (!firstBytes_.Empty()) {
    const size_t start = firstBytes_.FindFirst(reinterpret_cast<const char*>(bytes), 0, size);
    bytes += start;
    size -= start;
  }
  if (denseStates_ == short_.Size()) {
    // Long enough that each walk has some bytes of its own.
    const size_t overlap = longestShort_ - 1;
    if (size >= 4 * overlap + 8) return FirstShortSideBySide<4>(bytes, size);
    if (size >= 2 * overlap + 8) return FirstShortSideBySide<2>(bytes, size);
  }
  // States are carried Encoded: a dense one is its row's offset, which
  // spares a multiplication on the way from byte to byte.
  const int32_t* rows = rows_.data();
  int32_t found = NoText;
  int32_t state = 0;
  for (size_t i = 0; i < size; ++i) {
    if (state >= 0) {
      state = rows[state + classOf_[bytes[i]]];
      // Most states end no text: their best need not be looked up.
      if ((state & 1) == 0 && state >= 0) continue;
    } else {
      state = Encoded(Next(~state, bytes[i]));
    }
    const int32_t best = state >= 0 ? rows[static_cast<size_t>(state) + classCount_] : best_[static_cast<size_t>(~state)];
    if (best < found) {
      found = best;
      if (found == 0) break;
    }
  }
  return found;
}

int32_t TopicMatcher::SampledAt(const unsigned char* bytes, size_t size, size_t at, int32_t found) const {
  const uint64_t head = Load8(bytes + at);
  const uint32_t tail = Load4(bytes + at + PieceLength);
  int32_t node = None;
  for (size_t slot = BeginningHash(head, tail, beginningShift_);; slot = (slot + 1) & (beginnings_.size() - 1)) {
    const Beginning& beginning = beginnings_[slot];
    if (beginning.Node < 0) return found;
    if (beginning.Head == head && beginning.Tail == tail) {
      if (beginning.Lowest >= found) return found;
      if (!beginning.Only.empty()) {
        // Most often no other text begins the same way: its bytes are
        // compared where they stand instead of walking down the trie.
        const std::string_view rest = beginning.Only.substr(SampledLength);
        const bool here = rest.size() <= size - at - SampledLength &&
                          std::memcmp(bytes + at + SampledLength, rest.data(), rest.size()) == 0;
        return here ? beginning.Lowest : found;
      }
      node = beginning.Node;
      break;
    }
  }
  for (size_t i = at + SampledLength;; ++i) {
    found = std::min(found, sampled_.Ends[static_cast<size_t>(node)]);
    if (i == size) break;
    node = sampled_.Child(node, bytes[i]);
    if (node == None || lowestBelow_[static_cast<size_t>(node)] >= found) break;
  }
  return found;
}

int32_t TopicMatcher::FirstSampled(const unsigned char* bytes, size_t size, int32_t found) const {
  const auto has = [](const std::vector<uint64_t>& bits, size_t bit) { return ((bits[bit / 64] >> (bit % 64)) & 1) != 0; };
  for (size_t at = 0; at + PieceLength <= size; at += SampleStep) {
    if (!has(pieces_, Hash(Load8(bytes + at), pieceShift_))) continue;
    // Some text holds these 8 bytes at an offset below SampleStep. Most such
    // places are no text's beginning: the first pieces turn them away.
    for (size_t start = at >= SampleStep - 1 ? at - (SampleStep - 1) : 0; start <= at; ++start) {
      if (start + SampledLength > size) break;
      if (has(firstPieces_, Hash(Load8(bytes + start), firstPieceShift_))) found = SampledAt(bytes, size, start, found);
    }
  }
  return found;
}

int32_t TopicMatcher::FirstIndex(std::string_view line) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  int32_t found = short_.Size() > 1 ? FirstShort(bytes, line.size()) : NoText;
  if (sampled_.Size() > 1 && line.size() >= SampledLength && found != 0) {
    found = FirstSampled(bytes, line.size(), found);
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
  return found;
}

}  // namespace tocsmith
