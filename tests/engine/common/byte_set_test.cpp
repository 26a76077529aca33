#include "common/byte_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tocsmith {
namespace {

// Every offset in [from, end) whose byte is one of `bytes`, looked at one by one.
std::vector<size_t> Members(std::string_view text, size_t from, size_t end, std::string_view bytes) {
  std::vector<size_t> found;
  for (size_t at = from; at < end; ++at) {
    if (bytes.find(text[at]) != std::string_view::npos) found.push_back(at);
  }
  return found;
}

// Spans of every length around one and two blocks, each in a buffer of its
// own size (so that the sanitizer build sees any read past it), with members
// at every position: the overlapping last block and the short copied one
// must find exactly what a byte-by-byte look finds.
TEST(ByteSet, FindsWhatALookAtEveryByteFinds) {
  struct Case {
    const char* Name;
    std::string Set;
    char Filler;
  };
  const Case cases[] = {
      {"three punctuation bytes", "&<>", 'a'},
      {"a byte above 0x7F and Ctrl-Z", std::string("\xE9\x1A", 2), ' '},
      {"the zero byte, which pads a short span", std::string(1, '\0'), 'x'},
      {"twelve bytes", "0123456789AB", 'z'},
  };
  for (const Case& c : cases) {
    const ByteSet set(c.Set);
    for (size_t length = 0; length <= 2 * ByteSet::BlockSize + 3; ++length) {
      for (size_t hit = 0; hit <= length; ++hit) {
        // One member at `hit` (none when hit == length) and another after it.
        std::string text(length, c.Filler);
        if (hit < length) text[hit] = c.Set[hit % c.Set.size()];
        if (hit + 3 < length) text[hit + 3] = c.Set.back();
        const auto buffer = std::make_unique<char[]>(length);
        std::copy(text.begin(), text.end(), buffer.get());
        for (size_t from : {size_t{0}, size_t{1}}) {
          if (from > length) continue;
          const auto expected = Members(text, from, length, c.Set);
          const size_t first = expected.empty() ? length : expected.front();
          EXPECT_EQ(set.FindFirst(buffer.get(), from, length), first)
              << c.Name << ", length " << length << ", hit " << hit << ", from " << from;
        }
        std::vector<size_t> visited;
        set.ForEach({buffer.get(), length}, [&visited](size_t at) { visited.push_back(at); });
        EXPECT_EQ(visited, Members(text, 0, length, c.Set)) << c.Name << ", length " << length << ", hit " << hit;
      }
    }
  }
}

TEST(ByteSet, EmptySetFindsNothing) {
  const std::string text(40, '\0');
  EXPECT_EQ(ByteSet().FindFirst(text.data(), 0, text.size()), text.size());
  EXPECT_EQ(ByteSet("").FindFirst(text.data(), 5, text.size()), text.size());
}

}  // namespace
}  // namespace tocsmith
