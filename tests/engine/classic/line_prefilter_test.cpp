/*
 * Checks the cheap line prefilters and hand-written matchers against the regexes they are compared
 * with. Filters pairs each pattern with its prefilter: fixed lines, and random edits of lines that
 * match, check that a prefilter never rejects a line its pattern matches and that it turns away
 * ordinary prose. DateStartAtLineEnd and HeadingMatchLength are compared with PatternObject on
 * samples and on random lines. The heading matcher is also run on lines of several megabytes.
 */
#include "classic/line_prefilter.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "common/engine_error.h"
#include "classic/pattern.h"

namespace tocsmith {
namespace {

// Name is used in failure messages, Pattern is the regex text, and MayMatch is the prefilter
// judged against it.
struct Filter {
  const char* Name;
  std::string_view Pattern;
  bool (*MayMatch)(std::string_view) noexcept;
};

const std::array<Filter, 2> Filters = {{
    {"page marker", PageMarkerPattern, MayHoldPageMarker},
    {"heading", HeadingPattern, MayBeHeading},
}};

// Builds a fresh PatternObject for each call; the random test below keeps one object per pattern
// instead.
bool PatternMatches(std::string_view pattern, std::string_view line) {
  PatternObject object;
  object.RegEx(pattern);
  object.Subject(line);
  return object.Match();
}

// A prefilter may let through a line the pattern then rejects, never the
// other way round; and it must turn away the ordinary prose line, or it is of
// no use.
TEST(LinePrefilter, RulesOutOnlyLinesThePatternCannotMatch) {
  struct Case {
    const char* Line;
    // Same order as Filters: page marker first, heading second.
    std::array<bool, 2> MayMatch;  // page marker, heading
  };
  const Case cases[] = {
      {"   This memo defines a protocol for the exchange of messages.", {false, false}},
      {"", {false, false}},
      {"Editor                                                          [Page 5]", {true, false}},
      {"   as described in [RFC 791] and in", {true, false}},
      {"   a [ without its bracket", {false, false}},
      {"   a ] before [", {false, false}},
      {"RFC 791                                                   September 1981", {false, true}},
      {"RFC 791                                                   September 1981\f", {false, true}},
      {"September 1981\r\n", {false, true}},
      {"September 1981\v", {false, true}},
      {"September 1981\xC2\x85", {false, true}},
      {"September 1981\xE2\x80\xA8", {false, true}},
      {"September 1981\xE2\x80\xA9", {false, true}},
      {"September 1981\f\f", {false, false}},
      {"September 1981 ", {false, false}},
      {"Year 12345", {false, true}},
      {"   updated in September 1981.", {false, false}},
      {"1. Introduction", {false, true}},
      {" Abstract", {false, true}},
      {"  Abstract", {false, false}},
      {"\t\fAbstract", {false, false}},
      {".1 Overview", {false, true}},
      {"Introduction\f", {false, true}},
      {"Security Considerations:", {false, false}},
      {"\xC3\x9C" "berblick", {false, false}},
      {"\f", {false, false}},
  };
  for (const Case& c : cases) {
    for (size_t f = 0; f < Filters.size(); ++f) {
      const Filter& filter = Filters[f];
      EXPECT_EQ(filter.MayMatch(c.Line), c.MayMatch[f]) << filter.Name << " on [" << c.Line << "]";
      // The pattern is checked only where the prefilter said no, since a yes may be a false alarm
      // and proves nothing.
      if (!filter.MayMatch(c.Line)) {
        EXPECT_FALSE(PatternMatches(filter.Pattern, c.Line)) << filter.Name << " ruled out [" << c.Line << "]";
      }
    }
  }
}

// Random lines near the edge of each pattern: lines that match, with a few
// pieces of the characters that decide these patterns put in or taken out.
// Every line the pattern matches must pass its prefilter.
TEST(LinePrefilter, AgreesWithThePatternsOnRandomLines) {
  const std::array<std::string_view, 10> seeds = {
      "Editor [Page 5]", "[RFC 791] x", "RFC 791 September 1981", "Section 12 [1]", "Appendix A",
      "1. Introduction", " Abstract", "3.1 Internet Header Format", "Status of This Memo", ""};
  const std::array<std::string_view, 22> pieces = {
      "[", "]", "Page", "a", "Z", "_", "1", "9", "2024", " ", "\t", "\f", "\v", "\r", "\n", ".", ",",
      ":", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xC3\x9C"};
  // A fixed seed makes every run draw the same lines, so a failure repeats.
  std::mt19937 random(20240601);
  const auto below = [&random](size_t bound) { return static_cast<size_t>(random() % bound); };
  // RegEx is set once per filter; only the subject changes per line.
  std::array<PatternObject, 2> objects;
  for (size_t f = 0; f < Filters.size(); ++f) objects[f].RegEx(Filters[f].Pattern);
  std::array<int, 2> matched{};
  for (int n = 0; n < 100'000; ++n) {
    std::string line(seeds[below(seeds.size())]);
    // Zero to three edits per line.
    for (size_t edits = below(4); edits > 0; --edits) {
      // at may equal the line's size, so an insert can append.
      const size_t at = below(line.size() + 1);
      // About one edit in three erases one or two bytes, when not at the end; the rest insert a
      // piece.
      if (below(3) == 0 && at < line.size()) {
        line.erase(at, 1 + below(2));
      } else {
        line.insert(at, pieces[below(pieces.size())]);
      }
    }
    for (size_t f = 0; f < Filters.size(); ++f) {
      objects[f].Subject(line);
      // An erase can split a character: malformed UTF-8 is an error of the
      // pattern, and the reader never hands out such a line.
      bool matches = false;
      try {
        matches = objects[f].Match();
      } catch (const EngineError&) {
      }
      // Lines the pattern rejects are not checked, since the prefilter may still pass them.
      if (!matches) continue;
      ++matched[f];
      ASSERT_TRUE(Filters[f].MayMatch(line)) << Filters[f].Name << " ruled out [" << line << "]";
    }
  }
  // More than 1000 matches per pattern show the random lines really reach the matching side.
  for (size_t f = 0; f < Filters.size(); ++f) EXPECT_GT(matched[f], 1000) << Filters[f].Name;
}

// The backward date finder must agree with the regex on where the leftmost
// match begins, for every shape of line.
TEST(LinePrefilter, DateStartAgreesWithThePattern) {
  PatternObject pattern;
  pattern.RegEx(DateLinePattern);
  const auto viaPattern = [&](std::string_view line) -> std::optional<size_t> {
    pattern.Subject(line);
    if (!pattern.Match()) return std::nullopt;
    // MatchedOffset counts from 1 (in "x < y   [Page 7]" the marker at index 8 gives 9), so
    // subtracting 1 gives the byte index DateStartAtLineEnd returns.
    return pattern.MatchedOffset() - 1;
  };
  const std::vector<std::string> samples = {
      "RFC 791                                                   September 1981",
      "Network Working Group                                  1 September 1981",
      "Internet Engineering Task Force                           June 23, 2011",
      "RFC 791 September 1981", "12 June 1999", "123 June 1999", "a 12 June 23, 2011\f", "June 2011\v",
      "June 2011\f\f", "x 1999", "1999", " 1999", "a, 1999", "a 1, 1999", "a ,1999", "a\v1999", "\u00E9t\u00E9 1999",
      "June 12345", "ab 12 1999", "ab 123 1999", "9 x 1999\r\n", "x 1999\xC2\x85", "x 1999\xE2\x80\xA8", "",
  };
  for (const std::string& line : samples) EXPECT_EQ(DateStartAtLineEnd(line), viaPattern(line)) << "[" << line << "]";

  std::mt19937 random(11);
  const std::string alphabet[] = {"a", "B", "z", "1", "2", "0", " ", "\t", ",", "\f", "\v", ".", "\u00E9", "\r"};
  for (int round = 0; round < 50'000; ++round) {
    std::string line;
    // Up to 15 alphabet pieces, then "1999" on half the lines and a form feed on a quarter.
    const size_t length = random() % 16;
    for (size_t i = 0; i < length; ++i) line += alphabet[random() % std::size(alphabet)];
    line += std::string(random() % 2 ? "1999" : "") + (random() % 4 == 0 ? "\f" : "");
    // ASSERT stops the loop at the first disagreement, so one fault gives one message.
    ASSERT_EQ(DateStartAtLineEnd(line), viaPattern(line)) << "[" << line << "]";
  }
}

// The heading automaton must give the regex's match, for every shape of
// line; both options the modes have used give the same classes.
TEST(LinePrefilter, HeadingMatchAgreesWithThePattern) {
  PatternObject pattern;
  pattern.RegEx(HeadingPattern);
  const auto viaPattern = [&](std::string_view line) -> std::optional<size_t> {
    pattern.Subject(line);
    if (!pattern.Match()) return std::nullopt;
    // Heading matches always begin at the first byte, so only the length is compared.
    EXPECT_EQ(pattern.MatchedOffset(), 1u) << "[" << line << "]";
    return pattern.MatchedLength();
  };
  const std::vector<std::string> samples = {
      "1. Introduction", "1.2.3. Security Considerations", "1.2.3 Security Considerations", "1.  Introduction",
      " Abstract", "  Abstract", ".1 Overview", "1 .2. x", "12. .3. x", "1.2. 3.4 x", "A.1. Appendix",
      "Introduction\f", "Introduction\r\n", "Introduction\v", "Introduction\xE2\x80\xA9", "Introduction\f\f",
      "Two  spaces", "trailing ", "Security Considerations:", "\xC3\x9C" "berblick", "a_b c_d", "_", "9", ".",
      "\tTab start", "\fForm feed", "1.\tx", "1.\t\tx", "word\tword", "",
  };
  for (const std::string& line : samples) {
    EXPECT_EQ(HeadingMatchLength(line), viaPattern(line)) << "[" << line << "]";
  }

  std::mt19937 random(13);
  // The "1." piece builds numbered prefixes such as "1.1." far more often than single characters
  // would.
  const std::string alphabet[] = {"a", "Z", "_", "1", "0", "1.", ".", " ", "\t", "\f", "\v", "\r",
                                  "\n", ",", "\u00E9", "\xC2\x85", "\xE2\x80\xA8"};
  int matched = 0;
  for (int round = 0; round < 100'000; ++round) {
    std::string line;
    const size_t length = random() % 14;
    for (size_t i = 0; i < length; ++i) line += alphabet[random() % std::size(alphabet)];
    // CaseLess alternates each round while the expected classes stay the same, so letter case must
    // not change which lines are headings.
    pattern.Options(PatternOptions{.CaseLess = round % 2 == 0});
    const auto expected = viaPattern(line);
    matched += expected.has_value();
    ASSERT_EQ(HeadingMatchLength(line), expected) << "[" << line << "]";
  }
  EXPECT_GT(matched, 1000);
}

// Lines far beyond what the regex's backtracking stack can take.
TEST(LinePrefilter, HeadingMatchOnHugeLines) {
  std::string words;
  while (words.size() < (4u << 20)) words += "Topic 12 of_many ";
  // Drops the trailing space, which would stop the line being a heading.
  words.pop_back();
  EXPECT_EQ(HeadingMatchLength(words), words.size());
  // "1.2. " adds 5 bytes to the match, while the closing form feed is not counted.
  EXPECT_EQ(HeadingMatchLength("1.2. " + words + "\f"), words.size() + 5);
  EXPECT_EQ(HeadingMatchLength(words + ". x"), std::nullopt);
  EXPECT_EQ(HeadingMatchLength(words + "  x"), std::nullopt);
}

}  // namespace
}  // namespace tocsmith
