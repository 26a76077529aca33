#include "common/block_scan.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tocsmith {
namespace {

// Every test a block offers against the byte-by-byte answer, for all 256
// bytes in every lane, so that the SSE2 and the scalar build agree.
TEST(BlockScan, EachTestHoldsForTheBytesItNames) {
  struct Case {
    const char* Name;
    std::function<Lanes(const Block&)> Test;
    std::function<bool(unsigned char)> Expected;
  };
  const Case cases[] = {
      {"Is('&')", [](const Block& b) { return b.Is('&'); }, [](unsigned char c) { return c == '&'; }},
      {"Is(0xEF)", [](const Block& b) { return b.Is('\xEF'); }, [](unsigned char c) { return c == 0xEF; }},
      {"Within('a', 26)", [](const Block& b) { return b.Within('a', 26); },
       [](unsigned char c) { return c >= 'a' && c <= 'z'; }},
      {"Within(0xF0, 16)", [](const Block& b) { return b.Within(0xF0, 16); }, [](unsigned char c) { return c >= 0xF0; }},
      {"Within(0, 1)", [](const Block& b) { return b.Within(0, 1); }, [](unsigned char c) { return c == 0; }},
      {"High", [](const Block& b) { return b.High(); }, [](unsigned char c) { return c >= 0x80; }},
      {"ControlOrHigh", [](const Block& b) { return b.ControlOrHigh(); },
       [](unsigned char c) { return c < 0x20 || c >= 0x80; }},
      {"SignedBelow(-0x40)", [](const Block& b) { return b.SignedBelow(-0x40); },
       [](unsigned char c) { return c >= 0x80 && c < 0xC0; }},
      {"Or(0x20).Is('s')", [](const Block& b) { return b.Or(0x20).Is('s'); },
       [](unsigned char c) { return c == 's' || c == 'S'; }},
      {"And(0xEF).Within('*', 5)", [](const Block& b) { return b.And(0xEF).Within('*', 5); },
       [](unsigned char c) { return (c >= '*' && c <= '.') || (c >= ':' && c <= '>'); }},
      {"SignedAbove(0x7A)", [](const Block& b) { return b.SignedAbove(0x7A); },
       [](unsigned char c) { return c >= 0x7B && c <= 0x7F; }},
      {"SignedAbove(-0x41)", [](const Block& b) { return b.SignedAbove(-0x41); },
       [](unsigned char c) { return c < 0x80 || c >= 0xC0; }},
      {"AndNot(ControlOrHigh, High)", [](const Block& b) { return AndNot(b.ControlOrHigh(), b.High()); },
       [](unsigned char c) { return c < 0x20; }},
      {"Is('x') | Is('y')", [](const Block& b) { return b.Is('x') | b.Is('y'); },
       [](unsigned char c) { return c == 'x' || c == 'y'; }},
      {"Within('0', 10) & Within('5', 10)", [](const Block& b) { return b.Within('0', 10) & b.Within('5', 10); },
       [](unsigned char c) { return c >= '5' && c <= '9'; }},
  };
  for (const Case& c : cases) {
    for (unsigned first = 0; first < 256; first += BlockSize) {
      char bytes[BlockSize];
      unsigned expected = 0;
      for (unsigned i = 0; i < BlockSize; ++i) {
        bytes[i] = static_cast<char>(first + i);
        if (c.Expected(static_cast<unsigned char>(first + i))) expected |= 1u << i;
      }
      const Lanes lanes = c.Test(Block::Load(bytes));
      EXPECT_EQ(lanes.Bits(), expected) << c.Name << ", bytes from " << first;
      EXPECT_EQ(lanes.Last(), (expected >> 15) != 0) << c.Name << ", bytes from " << first;
      EXPECT_EQ(lanes.Previous(true).Bits(), ((expected << 1) & 0xFFFFu) | 1u) << c.Name << ", bytes from " << first;
      EXPECT_EQ(lanes.Previous(false).Bits(), (expected << 1) & 0xFFFFu) << c.Name << ", bytes from " << first;
      EXPECT_EQ(lanes.Next(true).Bits(), (expected >> 1) | 0x8000u) << c.Name << ", bytes from " << first;
      EXPECT_EQ(lanes.Next(false).Bits(), expected >> 1) << c.Name << ", bytes from " << first;
      // Only the last lane of the block before counts.
      EXPECT_EQ(lanes.After(Lanes::FromBits(0x8000u)).Bits(), ((expected << 1) & 0xFFFFu) | 1u)
          << c.Name << ", bytes from " << first;
      EXPECT_EQ(lanes.After(Lanes::FromBits(0x7FFFu)).Bits(), (expected << 1) & 0xFFFFu)
          << c.Name << ", bytes from " << first;
    }
  }
}

// The last-block rule at every start offset and length: each byte of the
// span is kept exactly once, the bytes of interest are found where a look
// at every byte finds them, and neither the padding (here the byte looked
// for itself) nor a byte outside the span is seen. Each span lies at the end
// of a buffer of its own, so that the sanitizer build sees any read past it.
TEST(BlockScan, EveryByteOnceAtEveryOffsetAndLength) {
  std::string text(32 + 64, 'a');
  for (size_t i = 0; i < text.size(); ++i) {
    if (i % 7 == 3 || i % 16 == 0 || i % 16 == 15) text[i] = '#';
  }
  const auto hashes = [](const Block& block) { return block.Is('#').Bits(); };
  for (size_t from = 0; from < 32; ++from) {
    for (size_t length = 0; length <= 64; ++length) {
      const size_t end = from + length;
      const auto buffer = std::make_unique<char[]>(end);
      std::copy(text.begin(), text.begin() + static_cast<long>(end), buffer.get());
      std::vector<int> kept(end, 0);
      std::vector<size_t> found;
      size_t lastAt = 0;
      bool inOrder = true;
      ScanBlocks(buffer.get(), from, end, '#', hashes, [&](size_t at, unsigned mask, unsigned keep) {
        inOrder = inOrder && at >= lastAt;
        lastAt = at;
        for (unsigned i = 0; i < BlockSize; ++i) {
          if ((keep >> i & 1u) == 0) continue;
          ++kept.at(at + i);
          if ((mask >> i & 1u) != 0) found.push_back(at + i);
        }
        return true;
      });
      std::vector<size_t> expected;
      for (size_t i = from; i < end; ++i) {
        if (text[i] == '#') expected.push_back(i);
      }
      EXPECT_EQ(found, expected) << "from " << from << ", length " << length;
      EXPECT_TRUE(inOrder) << "from " << from << ", length " << length;
      for (size_t i = 0; i < end; ++i) {
        EXPECT_EQ(kept[i], i >= from ? 1 : 0) << "byte " << i << ", from " << from << ", length " << length;
      }
    }
  }
}

TEST(BlockScan, StopsWhenTheBlockSaysSo) {
  const std::string text(100, '#');
  int blocks = 0;
  ScanBlocks(text.data(), 0, text.size(), ' ', [](const Block& block) { return block.Is('#').Bits(); },
             [&blocks](size_t, unsigned, unsigned) { return ++blocks < 2; });
  EXPECT_EQ(blocks, 2);
}

TEST(BlockScan, LaneCountAddsTheKeptLanesOnly) {
  // Enough blocks for the SSE2 lanes' counts to be added up on the way.
  LaneCount count;
  const std::string bytes(BlockSize, 'x');
  const Block block = Block::Load(bytes.data());
  for (int i = 0; i < 600; ++i) count.Add(block.Is('x'), 0xFFFFu);
  count.Add(block.Is('x'), 0x00F0u);
  count.Add(block.Is('y'), 0xFFFFu);
  EXPECT_EQ(count.Total(), 600u * 16u + 4u);
  // Blocks with only some lanes kept, more of them than a lane's count
  // holds before it is added up.
  LaneCount partial;
  for (int i = 0; i < 600; ++i) partial.Add(block.Is('x'), i % 2 == 0 ? 0xFF00u : 0x8001u);
  EXPECT_EQ(partial.Total(), 300u * 8u + 300u * 2u);
}

TEST(BlockScan, LanesFromBitsHoldWhereTheBitsAreSet) {
  for (const unsigned bits : {0x0000u, 0xFFFFu, 0x0001u, 0x8000u, 0x00FFu, 0xFF00u, 0x5A3Cu, 0x1FFFEu}) {
    EXPECT_EQ(Lanes::FromBits(bits).Bits(), bits & 0xFFFFu) << bits;
  }
}

}  // namespace
}  // namespace tocsmith
