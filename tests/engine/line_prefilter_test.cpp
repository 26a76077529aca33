/*
 * Checks each line prefilter against the pattern it guards: MayHoldPageMarker for
 * PageMarkerPattern and MayBeHeading for HeadingPattern. The table test pins each prefilter's
 * answer on chosen lines. The random test mutates lines that match and asserts that no line a
 * pattern matches is ruled out by its prefilter.
 */
#include "line_prefilter.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "pattern.h"

namespace tocsmith {
namespace {

struct Filter {
  const char* name;
  std::string_view pattern;
  bool (*mayMatch)(std::string_view) noexcept;
};

// Case::mayMatch and the matched counts are indexed in this order.
const std::array<Filter, 2> Filters = {{
    {"page marker", PageMarkerPattern, MayHoldPageMarker},
    {"heading", HeadingPattern, MayBeHeading},
}};

// Compiles the pattern anew for each line, which the table's few lines allow.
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
    const char* line;
    std::array<bool, 2> mayMatch;  // page marker, heading
  };
  // The lines probe the edges. One trailing line end such as "\f", "\r\n", "\v" or a UTF-8 line
  // separator still may be a heading, but "\f\f" or a trailing blank may not. One leading blank
  // may, two may not. A lone "[" or a "]" before "[" holds no page marker.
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
      EXPECT_EQ(filter.mayMatch(c.line), c.mayMatch[f]) << filter.name << " on [" << c.line << "]";
      // Only a "no" is checked against the pattern; a "yes" may come with a pattern that fails.
      if (!filter.mayMatch(c.line)) {
        EXPECT_FALSE(PatternMatches(filter.pattern, c.line)) << filter.name << " ruled out [" << c.line << "]";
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
  // A fixed seed makes every run test the same lines.
  std::mt19937 random(20240601);
  const auto below = [&random](size_t bound) { return static_cast<size_t>(random() % bound); };
  std::array<PatternObject, 2> objects;
  // Each pattern is compiled once and reused for all 100,000 lines.
  for (size_t f = 0; f < Filters.size(); ++f) objects[f].RegEx(Filters[f].pattern);
  std::array<int, 2> matched{};
  for (int n = 0; n < 100'000; ++n) {
    std::string line(seeds[below(seeds.size())]);
    // Zero to three edits each either erase one or two bytes, about a third of the time, or insert
    // a piece. An insert may go at the very end. erase clamps a count that runs past the end.
    for (size_t edits = below(4); edits > 0; --edits) {
      const size_t at = below(line.size() + 1);
      if (below(3) == 0 && at < line.size()) {
        line.erase(at, 1 + below(2));
      } else {
        line.insert(at, pieces[below(pieces.size())]);
      }
    }
    for (size_t f = 0; f < Filters.size(); ++f) {
      objects[f].Subject(line);
      if (!objects[f].Match()) continue;
      ++matched[f];
      // Stops at the first line a prefilter wrongly rules out, so that line is reported.
      ASSERT_TRUE(Filters[f].mayMatch(line)) << Filters[f].name << " ruled out [" << line << "]";
    }
  }
  // More than 1000 matches for each pattern show that the edits stayed near what it matches.
  for (size_t f = 0; f < Filters.size(); ++f) EXPECT_GT(matched[f], 1000) << Filters[f].name;
}

}  // namespace
}  // namespace tocsmith
