#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "common/simd.h"

namespace tocsmith {

#if defined(TOCSMITH_USE_SSE2)
// The sixteen bytes of `data` from `at`, or, when fewer are left before
// `end`, those followed by `pad`: the last bytes of a text looked at like
// the others, without a read past its end.
inline __m128i LoadPaddedBlock(const char* data, size_t at, size_t end, char pad) noexcept {
  if (at + 16 <= end) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
  alignas(16) char rest[16];
  std::memset(rest, pad, sizeof rest);
  std::memcpy(rest, data + at, end - at);
  return _mm_load_si128(reinterpret_cast<const __m128i*>(rest));
}
#endif

// A few bytes looked for in a text sixteen at a time (where the processor has
// SSE2; elsewhere the same blocks are looked at byte by byte). Made once and
// only read after: may be used from several threads at once.
class ByteSet {
 public:
  // The most bytes a set holds.
  static constexpr size_t MaxSize = 12;
  // The bytes looked at together.
  static constexpr size_t BlockSize = 16;

  // The empty set.
  constexpr ByteSet() noexcept = default;

  // The set of the bytes of `bytes`, which holds at most MaxSize of them
  // (more are left out).
  constexpr explicit ByteSet(std::string_view bytes) noexcept {
    for (const char byte : bytes) {
      if (size_ == MaxSize) break;
      for (unsigned char& copy : blocks_[size_]) copy = static_cast<unsigned char>(byte);
      ++size_;
    }
  }

  // How many bytes the set holds, and whether it holds none.
  constexpr size_t Size() const noexcept { return size_; }
  constexpr bool Empty() const noexcept { return size_ == 0; }

  // The offset of the first byte in [from, end) of `data` that is in the set,
  // or `end` when there is none.
  size_t FindFirst(const char* data, size_t from, size_t end) const noexcept {
    size_t found = end;
    ScanBlocks(data, from, end, [&found](size_t at, unsigned mask) {
      found = at + static_cast<size_t>(__builtin_ctz(mask));
      return false;
    });
    return found;
  }

  // Calls visit(offset) for every byte of `text` that is in the set, in
  // order.
  template <typename Visit>
  void ForEach(std::string_view text, Visit visit) const {
    ScanBlocks(text.data(), 0, text.size(), [&visit](size_t at, unsigned mask) {
      for (; mask != 0; mask &= mask - 1) visit(at + static_cast<size_t>(__builtin_ctz(mask)));
      return true;
    });
  }

 private:
  // Bit i is set when block[i] is in the set.
  unsigned BlockMask(const char* block) const noexcept {
#if defined(TOCSMITH_USE_SSE2)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    __m128i any = _mm_setzero_si128();
    for (size_t i = 0; i < size_; ++i) {
      any = _mm_or_si128(any, _mm_cmpeq_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(blocks_[i]))));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(any));
#else
    unsigned mask = 0;
    for (size_t at = 0; at < BlockSize; ++at) {
      for (size_t i = 0; i < size_; ++i) {
        if (static_cast<unsigned char>(block[at]) == blocks_[i][0]) mask |= 1u << at;
      }
    }
    return mask;
#endif
  }

  // Calls onBlock(at, mask) for each block of [from, end) with a byte in the
  // set, the mask's bit i standing for the byte at + i, until onBlock returns
  // false. The last-block rule: a span of a block or more ends with a block
  // that ends where the span does and overlaps the one before, its bytes
  // seen already left out of the mask; a shorter span is copied into a block
  // of its own and the mask cut to its length. No byte outside the span is
  // ever read.
  template <typename OnBlock>
  void ScanBlocks(const char* data, size_t from, size_t end, OnBlock onBlock) const {
    if (end - from < BlockSize) {
      if (from == end) return;
      char block[BlockSize] = {};
      std::memcpy(block, data + from, end - from);
      const unsigned mask = BlockMask(block) & ((1u << (end - from)) - 1);
      if (mask != 0) onBlock(from, mask);
      return;
    }
    size_t at = from;
    for (; at + BlockSize <= end; at += BlockSize) {
      if (const unsigned mask = BlockMask(data + at); mask != 0 && !onBlock(at, mask)) return;
    }
    if (at == end) return;
    const size_t last = end - BlockSize;
    if (const unsigned mask = BlockMask(data + last) & ~((1u << (at - last)) - 1); mask != 0) onBlock(last, mask);
  }

  // Each byte of the set sixteen times over, to compare a block with.
  alignas(16) unsigned char blocks_[MaxSize][BlockSize] = {};
  size_t size_ = 0;
};

}  // namespace tocsmith
