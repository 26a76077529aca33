#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/simd.h"

namespace tocsmith {

// The bytes a scanner looks at together.
inline constexpr size_t BlockSize = 16;

// One test over the sixteen bytes of a block: each lane all ones where the
// test holds, all zeros where it does not.
class Lanes {
 public:
#if defined(TOCSMITH_USE_SSE2)
  explicit Lanes(__m128i v) noexcept : v_(v) {}
  // No lane holds.
  static Lanes None() noexcept { return Lanes(_mm_setzero_si128()); }
  // Lane i holds where bit i of `bits` is set.
  static Lanes FromBits(unsigned bits) noexcept {
    constexpr uint64_t Spread = 0x0101010101010101u;
    const __m128i copies = _mm_set_epi64x(static_cast<int64_t>((bits >> 8 & 0xFFu) * Spread),
                                          static_cast<int64_t>((bits & 0xFFu) * Spread));
    const __m128i lane = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    return Lanes(_mm_cmpeq_epi8(_mm_and_si128(copies, lane), lane));
  }
  friend Lanes operator|(Lanes a, Lanes b) noexcept { return Lanes(_mm_or_si128(a.v_, b.v_)); }
  friend Lanes operator&(Lanes a, Lanes b) noexcept { return Lanes(_mm_and_si128(a.v_, b.v_)); }
  // Where `a` holds and `b` does not.
  friend Lanes AndNot(Lanes a, Lanes b) noexcept { return Lanes(_mm_andnot_si128(b.v_, a.v_)); }
  // Bit i set where lane i holds.
  unsigned Bits() const noexcept { return static_cast<unsigned>(_mm_movemask_epi8(v_)); }
  // Whether the last lane holds.
  bool Last() const noexcept { return (_mm_extract_epi16(v_, 7) & 0x8000) != 0; }
  // Each lane as the one before it (the first as `first`), or as the one
  // after it (the last as `last`): what the bytes beside each are.
  Lanes Previous(bool first) const noexcept {
    return Lanes(_mm_or_si128(_mm_slli_si128(v_, 1), _mm_cvtsi32_si128(first ? 0xFF : 0)));
  }
  Lanes Next(bool last) const noexcept {
    return Lanes(_mm_or_si128(_mm_srli_si128(v_, 1), _mm_slli_si128(_mm_cvtsi32_si128(last ? 0xFF : 0), 15)));
  }
  // Each lane as the one before it, the first as the last lane of `before`
  // (the block before's): the carry stays in the vector.
  Lanes After(Lanes before) const noexcept {
    return Lanes(_mm_or_si128(_mm_slli_si128(v_, 1), _mm_srli_si128(before.v_, 15)));
  }
  __m128i Vector() const noexcept { return v_; }

 private:
  __m128i v_;
#else
  explicit Lanes(unsigned bits) noexcept : bits_(bits) {}
  static Lanes None() noexcept { return Lanes(0u); }
  static Lanes FromBits(unsigned bits) noexcept { return Lanes(bits & 0xFFFFu); }
  friend Lanes operator|(Lanes a, Lanes b) noexcept { return Lanes(a.bits_ | b.bits_); }
  friend Lanes operator&(Lanes a, Lanes b) noexcept { return Lanes(a.bits_ & b.bits_); }
  friend Lanes AndNot(Lanes a, Lanes b) noexcept { return Lanes(a.bits_ & ~b.bits_); }
  unsigned Bits() const noexcept { return bits_; }
  bool Last() const noexcept { return (bits_ >> 15) != 0; }
  Lanes Previous(bool first) const noexcept { return Lanes(((bits_ << 1) & 0xFFFFu) | unsigned{first}); }
  Lanes Next(bool last) const noexcept { return Lanes((bits_ >> 1) | (unsigned{last} << 15)); }
  Lanes After(Lanes before) const noexcept { return Lanes(((bits_ << 1) & 0xFFFFu) | (before.bits_ >> 15)); }

 private:
  unsigned bits_;
#endif
};

// Sixteen bytes of a text and the tests a scanner puts to each of them.
class Block {
 public:
  // The sixteen bytes at `bytes`, all of which must be readable.
  static Block Load(const char* bytes) noexcept {
#if defined(TOCSMITH_USE_SSE2)
    return Block(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
#else
    Block block;
    std::memcpy(block.bytes_, bytes, BlockSize);
    return block;
#endif
  }

  // Bytes equal to `c`.
  Lanes Is(char c) const noexcept {
#if defined(TOCSMITH_USE_SSE2)
    return Lanes(_mm_cmpeq_epi8(v_, _mm_set1_epi8(c)));
#else
    return Where([c](unsigned char b) { return b == static_cast<unsigned char>(c); });
#endif
  }
  // Bytes equal to the byte in the same place of `other`.
  Lanes Same(const Block& other) const noexcept {
#if defined(TOCSMITH_USE_SSE2)
    return Lanes(_mm_cmpeq_epi8(v_, other.v_));
#else
    unsigned bits = 0;
    for (size_t i = 0; i < BlockSize; ++i) bits |= static_cast<unsigned>(bytes_[i] == other.bytes_[i]) << i;
    return Lanes(bits);
#endif
  }
  // Bytes from `low` to `low + count - 1`, `count` at least 1.
  Lanes Within(unsigned char low, unsigned char count) const noexcept {
#if defined(TOCSMITH_USE_SSE2)
    const __m128i offset = _mm_sub_epi8(v_, _mm_set1_epi8(static_cast<char>(low)));
    return Lanes(_mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(static_cast<char>(count - 1))), offset));
#else
    return Where([low, count](unsigned char b) { return static_cast<unsigned char>(b - low) < count; });
#endif
  }
  // Bytes below `c` when both are read as signed, the bytes above 0x7F the
  // negative ones: SignedBelow(0x20) holds for controls and every byte beyond
  // ASCII, SignedBelow(-0x40) for the bytes from 0x80 to 0xBF.
  Lanes SignedBelow(signed char c) const noexcept {
#if defined(TOCSMITH_USE_SSE2)
    return Lanes(_mm_cmplt_epi8(v_, _mm_set1_epi8(c)));
#else
    return Where([c](unsigned char b) { return static_cast<signed char>(b) < c; });
#endif
  }
  // Bytes above `c` when both are read as signed: SignedAbove(0x7A) holds
  // for the bytes from 0x7B to 0x7F.
  Lanes SignedAbove(signed char c) const noexcept {
#if defined(TOCSMITH_USE_SSE2)
    return Lanes(_mm_cmpgt_epi8(v_, _mm_set1_epi8(c)));
#else
    return Where([c](unsigned char b) { return static_cast<signed char>(b) > c; });
#endif
  }
  // Bytes below 0x20 or above 0x7F: controls and bytes beyond ASCII.
  Lanes ControlOrHigh() const noexcept { return SignedBelow(0x20); }
  // Bytes above 0x7F.
  Lanes High() const noexcept {
#if defined(TOCSMITH_USE_SSE2)
    return Lanes(_mm_cmplt_epi8(v_, _mm_setzero_si128()));
#else
    return Where([](unsigned char b) { return b >= 0x80; });
#endif
  }
  // Each byte with the bits of `bits` set, or with only those kept.
  Block Or(unsigned char bits) const noexcept {
#if defined(TOCSMITH_USE_SSE2)
    return Block(_mm_or_si128(v_, _mm_set1_epi8(static_cast<char>(bits))));
#else
    Block block = *this;
    for (unsigned char& b : block.bytes_) b |= bits;
    return block;
#endif
  }
  Block And(unsigned char bits) const noexcept {
#if defined(TOCSMITH_USE_SSE2)
    return Block(_mm_and_si128(v_, _mm_set1_epi8(static_cast<char>(bits))));
#else
    Block block = *this;
    for (unsigned char& b : block.bytes_) b &= bits;
    return block;
#endif
  }
#if defined(TOCSMITH_USE_SSE2)
  // The sixteen bytes, for a scanner's own instructions.
  __m128i Vector() const noexcept { return v_; }
#endif

 private:
#if defined(TOCSMITH_USE_SSE2)
  Block() noexcept = default;
  explicit Block(__m128i v) noexcept : v_(v) {}
  __m128i v_;
#else
  template <typename Test>
  Lanes Where(Test test) const noexcept {
    unsigned bits = 0;
    for (size_t i = 0; i < BlockSize; ++i) bits |= static_cast<unsigned>(test(bytes_[i])) << i;
    return Lanes(bits);
  }
  unsigned char bytes_[BlockSize];
#endif
};

// Counts the lanes that hold, block after block, of the bytes `keep` marks
// (as ScanBlocks gives it).
class LaneCount {
 public:
  void Add(Lanes lanes, unsigned keep) noexcept {
#if defined(TOCSMITH_USE_SSE2)
    if (keep != (1u << BlockSize) - 1) lanes = lanes & Lanes::FromBits(keep);
    // A lane's all ones is -1: subtracting it counts one. Added up before a
    // lane could overflow.
    counts_ = _mm_sub_epi8(counts_, lanes.Vector());
    if (++blocks_ == 255) AddUp();
#else
    total_ += Count(lanes.Bits() & keep);
#endif
  }
  uint64_t Total() noexcept {
#if defined(TOCSMITH_USE_SSE2)
    AddUp();
#endif
    return total_;
  }

 private:
  // The bits set of sixteen, without the call a processor without a
  // population count would make.
  static uint64_t Count(unsigned bits) noexcept {
    bits = bits - ((bits >> 1) & 0x5555u);
    bits = (bits & 0x3333u) + ((bits >> 2) & 0x3333u);
    bits = (bits + (bits >> 4)) & 0x0F0Fu;
    return (bits + (bits >> 8)) & 0x1Fu;
  }
#if defined(TOCSMITH_USE_SSE2)
  void AddUp() noexcept {
    const __m128i sums = _mm_sad_epu8(counts_, _mm_setzero_si128());
    total_ += static_cast<uint64_t>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    counts_ = _mm_setzero_si128();
    blocks_ = 0;
  }
  __m128i counts_ = _mm_setzero_si128();
  unsigned blocks_ = 0;
#endif
  uint64_t total_ = 0;
};

// Looks at the bytes [from, end) of `data` block by block and calls
// onBlock(at, masks, keep) for each block in order, until it returns false:
// `masks` is maskOf(block) for the sixteen bytes from `at`, and bit i of
// `keep` is set for each byte at + i that lies in the span and was in no
// block before. The last-block rule, the same for every scanner: a span of a
// block or more ends with the block that ends where the span does, which
// overlaps the one before (its bytes seen already left out of `keep`); a
// shorter span is copied into a block of its own, padded with `pad`, and
// `keep` cut to its length. No byte outside the span is read.
template <typename MaskOf, typename OnBlock>
[[gnu::always_inline]] inline void ScanBlocks(const char* data, size_t from, size_t end, char pad, MaskOf maskOf, OnBlock onBlock) {
  constexpr unsigned All = (1u << BlockSize) - 1;
  if (end - from < BlockSize) {
    if (from == end) return;
    char bytes[BlockSize];
    std::memset(bytes, pad, BlockSize);
    std::memcpy(bytes, data + from, end - from);
    onBlock(from, maskOf(Block::Load(bytes)), (1u << (end - from)) - 1);
    return;
  }
  size_t at = from;
  for (; at + BlockSize <= end; at += BlockSize) {
    if (!onBlock(at, maskOf(Block::Load(data + at)), All)) return;
  }
  if (at == end) return;
  const size_t last = end - BlockSize;
  onBlock(last, maskOf(Block::Load(data + last)), All & ~((1u << (at - last)) - 1));
}

}  // namespace tocsmith
