#include "linked/line_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/ascii.h"
#include "common/block_scan.h"

namespace tocsmith::linked {
namespace {

bool IsPairing(unsigned char c) { return std::string_view("#*+,-.:;<=>_~").find(static_cast<char>(c)) != std::string_view::npos; }
bool DrawsAlone(unsigned char c) { return c < 0x20 || c == 0x7F || c == '|' || c == '{' || c == '}'; }
bool IsMark(unsigned char c) { return c < 0x20 || c >= 0x7F || std::string_view("&<>[:").find(static_cast<char>(c)) != std::string_view::npos; }
bool IsStart(unsigned char c) { return std::string_view("SsAaRBF").find(static_cast<char>(c)) != std::string_view::npos; }
bool IsSecond(unsigned char c) { return c == 'e' || c == 'E' || c == 'p' || c == 'P' || IsUpper(static_cast<char>(c)); }

// The ways an ASCII line may be scanned: by comparisons, and where the
// processor can, by table lookups.
std::vector<bool> AsciiLookups() {
  if (LineScan::TableLookupAvailable()) return {false, true};
  return {false};
}

// The masks of a line at every start offset and length, across the block
// and word boundaries, against a look at each byte and the bytes beside it
// within the line; for an ASCII line also when the caller says it is one,
// each way it may be scanned.
TEST(LineScan, MasksAreTheSameAtEveryOffsetAndLength) {
  struct Way {
    bool Ascii;
    bool TableLookup;
  };
  std::vector<Way> ways = {{false, false}};
  for (const bool tableLookup : AsciiLookups()) ways.push_back({true, tableLookup});
  for (const auto [ascii, tableLookup] : ways) {
    std::string text;
    while (text.size() < 32 + 160) {
      text += ascii ? "  Section 3 of RFC 9001, see appendix A; +--+ | a->b 9Sec xSTD cafe! ____ {x} \x01\x7f"
                    : "  Section 3 of RFC 9001, see appendix A; +--+ | a->b 9Sec xSTD caf\xC3\xA9 ____ {x} \x01\x7f";
    }
    LineScan scan(tableLookup);
    for (size_t from = 0; from < 32; ++from) {
      for (size_t length = 0; length <= 160; ++length) {
        const auto buffer = std::make_unique<char[]>(from + length);
        std::copy(text.begin(), text.begin() + static_cast<long>(from + length), buffer.get());
        const std::string_view line(buffer.get() + from, length);
        scan.Read(line, ascii);
        ASSERT_EQ(scan.Words().size(), (length + 63) / 64);
        uint32_t letters = 0, characters = 0;
        bool continued = false;
        for (size_t i = 0; i < length; ++i) {
          const auto c = static_cast<unsigned char>(line[i]);
          const auto before = static_cast<unsigned char>(i > 0 ? line[i - 1] : ' ');
          const bool after = i + 1 < length && IsSecond(static_cast<unsigned char>(line[i + 1]));
          const LineScan::Word& word = scan.Words()[i / 64];
          const auto bit = [&](uint64_t mask) { return (mask >> (i % 64) & 1u) != 0; };
          const std::string where = "byte " + std::to_string(i) + ", from " + std::to_string(from) + ", length " +
                                    std::to_string(length);
          EXPECT_EQ(bit(word.Spaces), c == ' ') << where;
          EXPECT_EQ(bit(word.Candidates), DrawsAlone(c) || (i > 0 && IsPairing(c) && IsPairing(before))) << where;
          EXPECT_EQ(bit(word.Events), IsMark(c) || (IsStart(c) && !IsAlnum(static_cast<char>(before)) && after))
              << where;
          letters += IsLetter(static_cast<char>(c)) || c >= 0xC0;
          characters += c != ' ' && (c < 0x80 || c >= 0xC0);
          continued = continued || (c >= 0x80 && c < 0xC0);
        }
        // Nothing past the line's end.
        if (length % 64 != 0) {
          const LineScan::Word& last = scan.Words().back();
          EXPECT_EQ((last.Spaces | last.Candidates | last.Events) >> (length % 64), 0u) << "length " << length;
        }
        EXPECT_EQ(scan.Letters(), letters) << "from " << from << ", length " << length;
        EXPECT_EQ(scan.Characters(), characters) << "from " << from << ", length " << length;
        EXPECT_EQ(scan.Continued(), continued) << "from " << from << ", length " << length;
      }
    }
  }
}

// Every ASCII byte after every other, at every place in a block: the table
// lookups find what the comparisons find, byte for byte.
TEST(LineScan, TableLookupsFindWhatComparisonsFind) {
  if (!LineScan::TableLookupAvailable()) GTEST_SKIP() << "no table lookup on this processor";
  std::string pairs;
  for (int first = 0; first < 0x80; ++first) {
    for (int second = 0; second < 0x80; ++second) {
      pairs += static_cast<char>(first);
      pairs += static_cast<char>(second);
    }
  }
  LineScan compared(false), looked(true);
  for (size_t from = 0; from < BlockSize; ++from) {
    const std::string_view line = std::string_view(pairs).substr(from);
    compared.Read(line, true);
    looked.Read(line, true);
    ASSERT_EQ(looked.Words().size(), compared.Words().size());
    for (size_t w = 0; w < compared.Words().size(); ++w) {
      const std::string where = "word " + std::to_string(w) + ", from " + std::to_string(from);
      EXPECT_EQ(looked.Words()[w].Spaces, compared.Words()[w].Spaces) << where;
      EXPECT_EQ(looked.Words()[w].Candidates, compared.Words()[w].Candidates) << where;
      EXPECT_EQ(looked.Words()[w].Events, compared.Words()[w].Events) << where;
    }
    EXPECT_EQ(looked.Letters(), compared.Letters()) << "from " << from;
    EXPECT_EQ(looked.Characters(), compared.Characters()) << "from " << from;
  }
}

// A part of a line looked at alone has the masks of the same bytes in the
// whole line's, the bytes beside it taken into account.
TEST(LineScan, APartHasTheMasksOfTheWhole) {
  std::string line;
  while (line.size() < 200) line += "Sec--| app 9RFC Se ap:x &Section B\xC3\xA9" "F ";
  LineScan whole;
  whole.Read(line);
  LineScan part;
  const auto bit = [](const LineScan& scan, uint64_t LineScan::Word::*mask, size_t i) {
    const size_t from = i - scan.Begin();
    return (scan.Words()[from / 64].*mask >> (from % 64) & 1u) != 0;
  };
  for (size_t begin = 0; begin <= 40; ++begin) {
    for (size_t end = begin; end <= std::min(line.size(), begin + 150); ++end) {
      part.Read(line, begin, end);
      for (size_t i = begin; i < end; ++i) {
        for (auto mask : {&LineScan::Word::Spaces, &LineScan::Word::Candidates, &LineScan::Word::Events}) {
          EXPECT_EQ(bit(part, mask, i), bit(whole, mask, i)) << "byte " << i << " of [" << begin << ", " << end << ")";
        }
      }
      EXPECT_EQ(part.NextEvent(end), end);
    }
  }
}

TEST(LineScan, NextEventFindsEachEventInTurn) {
  std::string line(150, 'x');
  line[0] = '[';
  line[63] = ':';
  line[64] = '<';
  line[149] = '&';
  LineScan scan;
  scan.Read(line);
  EXPECT_EQ(scan.NextEvent(0), 0u);
  EXPECT_EQ(scan.NextEvent(1), 63u);
  EXPECT_EQ(scan.NextEvent(64), 64u);
  EXPECT_EQ(scan.NextEvent(65), 149u);
  EXPECT_EQ(scan.NextEvent(150), 150u);
  scan.Read("");
  EXPECT_EQ(scan.NextEvent(0), 0u);
}

}  // namespace
}  // namespace tocsmith::linked
