/*
 * Checks TopicMatcher::FirstContained, which returns the lowest list index among the texts that
 * occur in a line, or nothing. Fixed cases cover empty texts and lines, nested and overlapping
 * entries, case, non-ASCII bytes and long texts. A sweep slides texts of twelve or more bytes
 * through every offset. A seeded random test compares the matcher with FirstContainedByScan under
 * three dense-cell budgets.
 */
#include "classic/topic_matcher.h"

#include <gtest/gtest.h>

#include <random>

namespace tocsmith {
namespace {

// Tries each text in list order with find and returns the first hit, so the lowest index wins by
// construction. Empty texts are skipped because they are never reported as found.
std::optional<size_t> FirstContainedByScan(const std::vector<std::string_view>& texts, std::string_view line) {
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!texts[i].empty() && line.find(texts[i]) != std::string_view::npos) return i;
  }
  return std::nullopt;
}

// A thousand-byte text shared by the long-text cases, far longer than the short entries beside it.
const std::string LongA(1000, 'a');

TEST(TopicMatcher, LowestIndexWins) {
  struct Case {
    const char* Name;
    std::vector<std::string_view> Texts;
    std::string Line;
    std::optional<size_t> Expected;
  };
  // Expected values follow list order, not position in the line. In "abcd", "c" at index 2 also
  // occurs, but "bcd" at index 0 is returned, which needs a fall back from the failed "abx" path
  // to "bcd". In "   1.  Introduction t" only index 1 fits, because the line ends before "to".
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
      {"text at the first byte", {"ab"}, "abc", 0},
      {"one-byte text as the last byte", {"q", "x"}, "abcx", 1},
      {"line of one byte", {"ab", "a"}, "a", 1},
      {"text beginning late, after a false start", {"xy", "yz"}, "aaaaaaxayz", 1},
      {"one-byte text before a longer one", {"ab", "c"}, "ccab", 0},
      {"one-byte text before any byte", {"c"}, "\x01\xFF" "c\xFF", 0},
      {"sampled text filling the line", {"Introduction"}, "Introduction", 0},
      {"sampled text one byte short", {"Introduction"}, "Introductio", std::nullopt},
      {"sampled text after a short one in the list", {"to", "1.  Introduction"}, "   1.  Introduction to", 0},
      {"short text after a sampled one in the list", {"1.  Introduction", "to"}, "   1.  Introduction to", 0},
      {"sampled texts sharing a beginning", {"1.  Introduction to", "1.  Introduction"},
       "   1.  Introduction t", 1},
      {"sampled text cut by the line's end", {"1.  Introduction"}, "   1.  Introduct", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TopicMatcher(c.Texts).FirstContained(c.Line), c.Expected) << c.Name;
}

// A sampled text is seen from whichever sampled position its occurrence
// covers, up to the line's last byte.
TEST(TopicMatcher, FindsSampledTextsAtEveryPosition) {
  // Lengths 12, 13 and 21, with "zz" at index 0 as an entry that never occurs. Each line pads the
  // text with 0 to 11 leading 'a' and 0 to 2 trailing 'y'.
  for (const std::string text : {"abcdefghijkl", "abcdefghijklm", "aaaaaaaaaaaaaaaaaaaab"}) {
    const std::vector<std::string_view> texts{"zz", text};
    const TopicMatcher matcher(texts);
    for (size_t before = 0; before < 12; ++before) {
      for (size_t after = 0; after < 3; ++after) {
        std::string line = std::string(before, 'a') + text + std::string(after, 'y');
        EXPECT_EQ(matcher.FirstContained(line), 1) << line;
        // Replacing the text's last byte leaves no whole occurrence anywhere in the line, so any
        // answer but nullopt would be a partial match reported as found.
        line[before + text.size() - 1] = 'x';
        EXPECT_EQ(matcher.FirstContained(line), std::nullopt) << line;
      }
    }
  }
}

// The states with rows and those that walk their edges must agree: every
// case runs with no rows but the root's, with some rows, and with all, on
// lines long enough for the walks side by side.
TEST(TopicMatcher, AgreesWithAPlainScan) {
  struct Case {
    const char* Name;
    const char* Alphabet;
    size_t TextCount, TextLength, LineLength;
  };
  const Case cases[] = {
      {"few short texts", "abc", 12, 5, 30},
      {"many texts sharing prefixes", "ab", 300, 12, 60},
      {"runs of one letter", "aab", 40, 20, 80},
      {"bytes of no text in the lines", "ab \xC3\xA9", 50, 8, 40},
      {"few places where a text can begin", "abcdefghijklmnopqrstuvwxyz", 6, 4, 80},
      {"texts beginning with many different bytes", "abcdefghijklmnopqrstuvwxyz", 60, 6, 100},
      {"long texts sharing beginnings", "ab", 200, 40, 120},
      {"short and long texts", "abc", 60, 24, 100},
  };
  // A fixed seed makes every run draw the same texts and lines, so a failure reproduces.
  std::mt19937 random(7);
  for (const Case& c : cases) {
    const std::string_view alphabet(c.Alphabet);
    // The length is drawn in [0, maxLength - 1], so empty texts and empty lines also occur.
    const auto word = [&](size_t maxLength) {
      std::string text(random() % maxLength, ' ');
      for (char& ch : text) ch = alphabet[random() % alphabet.size()];
      return text;
    };
    for (int round = 0; round < 40; ++round) {
      // At least one text and at most TextCount.
      std::vector<std::string> owned(1 + random() % c.TextCount);
      for (std::string& text : owned) text = word(c.TextLength);
      // Long texts that share a prefix with the others, and lines that
      // repeat a text with one byte changed.
      if (round % 4 == 0) owned.push_back(owned.front() + owned.back() + "ab");
      const std::vector<std::string_view> texts(owned.begin(), owned.end());
      for (size_t denseCells : {size_t{0}, size_t{2000}, TopicMatcher::DefaultDenseCells}) {
        const TopicMatcher matcher(texts, denseCells);
        for (int line = 0; line < 30; ++line) {
          std::string subject = word(c.LineLength);
          // Every third line appends a whole text, then overwrites one random byte with an
          // alphabet letter. This may or may not break the text, giving near misses as well as
          // hits.
          if (line % 3 == 0) {
            subject += owned[random() % owned.size()];
            if (!subject.empty()) subject[random() % subject.size()] = alphabet[random() % alphabet.size()];
          }
          // ASSERT stops at the first disagreement; the message names the case, the budget and the
          // line.
          ASSERT_EQ(matcher.FirstContained(subject), FirstContainedByScan(texts, subject))
              << c.Name << " / " << denseCells << " cells / " << subject;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tocsmith
