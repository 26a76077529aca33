#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "common/block_scan.h"

namespace tocsmith {

// A few bytes looked for in a text a block at a time (ScanBlocks). Made once and
// only read after: may be used from several threads at once.
class ByteSet {
 public:
  // The most bytes a set holds.
  static constexpr size_t MaxSize = 12;
  // The bytes looked at together.
  static constexpr size_t BlockSize = tocsmith::BlockSize;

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
    Scan(data, from, end, [&found](size_t at, unsigned mask) {
      found = at + static_cast<size_t>(__builtin_ctz(mask));
      return false;
    });
    return found;
  }

  // Calls visit(offset) for every byte of `text` that is in the set, in
  // order.
  template <typename Visit>
  void ForEach(std::string_view text, Visit visit) const {
    Scan(text.data(), 0, text.size(), [&visit](size_t at, unsigned mask) {
      for (; mask != 0; mask &= mask - 1) visit(at + static_cast<size_t>(__builtin_ctz(mask)));
      return true;
    });
  }

 private:
  // Calls onBlock(at, mask) for each block of [from, end) with a byte in the
  // set, the mask's bit i standing for the byte at + i, until onBlock returns
  // false.
  template <typename OnBlock>
  void Scan(const char* data, size_t from, size_t end, OnBlock onBlock) const {
    const auto members = [this](const Block& block) {
      if (size_ == 0) return 0u;
      const auto member = [&](size_t i) { return block.Same(Block::Load(reinterpret_cast<const char*>(blocks_[i]))); };
      Lanes any = member(0);
      for (size_t i = 1; i < size_; ++i) any = any | member(i);
      return any.Bits();
    };
    ScanBlocks(data, from, end, '\0', members, [&onBlock](size_t at, unsigned mask, unsigned keep) {
      mask &= keep;
      return mask == 0 || onBlock(at, mask);
    });
  }

  // Each byte of the set sixteen times over, to compare a block with.
  alignas(16) unsigned char blocks_[MaxSize][BlockSize] = {};
  size_t size_ = 0;
};

}  // namespace tocsmith
