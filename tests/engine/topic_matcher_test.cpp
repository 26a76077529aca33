/*
 * Tests TopicMatcher, which is built once over a list of texts and asked, for each line, for the
 * lowest index of a text the line contains. Hand-made cases cover ordering, nesting, case and long
 * texts. A seeded random run compares every answer with a plain in-order scan.
 */
#include "topic_matcher.h"

#include <gtest/gtest.h>

#include <random>

namespace tocsmith {
namespace {

// The reference answer tries the texts in list order and returns the first found. Empty texts are
// skipped, so they never match.
std::optional<size_t> FirstContainedByScan(const std::vector<std::string_view>& texts, std::string_view line) {
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!texts[i].empty() && line.find(texts[i]) != std::string_view::npos) return i;
  }
  return std::nullopt;
}

// A 1000-byte text, used to show that list order, not length, decides between long and short
// texts.
const std::string LongA(1000, 'a');

TEST(TopicMatcher, LowestIndexWins) {
  struct Case {
    const char* name;
    std::vector<std::string_view> texts;
    std::string line;
    std::optional<size_t> expected;
  };
  // The lowest index wins even when a later text occurs earlier in the line or lies inside an
  // earlier text. Case counts, and non-ASCII bytes compare as raw bytes.
  const Case cases[] = {
      {"no texts", {}, "anything", std::nullopt},
      {"empty text never found", {"", "b"}, "abc", 1},
      {"empty line contains nothing", {"a"}, "", std::nullopt},
      {"earlier entry later in the line", {"Introduction", "1."}, "1.  Introduction", 0},
      {"prefix entry", {"1.  Introduction", "11.  Introduction to Security"},
       "   11.  Introduction to Security ...... 20", 0},
      {"entry inside another", {"Abstract Syntax Notation", "Abstract"}, "Abstract Syntax Notation", 0},
      {"suffix link needed", {"bcd", "abx", "c"}, "abcd", 0},
      {"duplicates", {"x", "x"}, "x", 0},
      {"case counts", {"Abstract"}, "   See ABSTRACT above.", std::nullopt},
      {"non-ASCII bytes", {"\xC3\xA9t\xC3\xA9"}, "l'\xC3\xA9t\xC3\xA9", 0},
      {"long text", {std::string_view(LongA), "aaa"}, LongA + "b", 0},
      {"long text absent, short one found", {std::string_view(LongA), "ab"}, "xab", 1},
      {"short text before a long one", {"b", std::string_view(LongA)}, LongA + "b", 0},
      {"long texts in list order", {"zz", std::string_view(LongA), std::string_view(LongA)}, LongA, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(TopicMatcher(c.texts).FirstContained(c.line), c.expected) << c.name;
}

TEST(TopicMatcher, AgreesWithAPlainScan) {
  // A fixed seed gives the same rounds on every run, so a failure can be repeated.
  std::mt19937 random(7);
  const auto word = [&](size_t maxLength) {
    // Words are 0 to maxLength-1 bytes long and use only 'a' to 'c', so texts often overlap and
    // empty texts occur.
    std::string text(random() % maxLength, ' ');
    for (char& c : text) c = static_cast<char>('a' + random() % 3);
    return text;
  };
  for (int round = 0; round < 200; ++round) {
    // Each round has 1 to 12 texts. `owned` holds the strings the views in `texts` point into, so
    // it lives as long as the matcher.
    std::vector<std::string> owned(1 + random() % 12);
    for (std::string& text : owned) text = word(5);
    const std::vector<std::string_view> texts(owned.begin(), owned.end());
    const TopicMatcher matcher(texts);
    for (int line = 0; line < 20; ++line) {
      const std::string subject = word(30);
      ASSERT_EQ(matcher.FirstContained(subject), FirstContainedByScan(texts, subject)) << subject;
    }
  }
}

}  // namespace
}  // namespace tocsmith
