/*
 * Tests the line patterns and the PatternObject that runs them. ExpectMatches builds one object,
 * sets the regex and options, then for each case sets the subject, matches and compares the
 * matched text. The PatternObject tests pin down what each call keeps or drops: MatchedText and
 * Replace need a current match, Replace uses it up and keeps its own copy of the subject, and
 * changing the regex or options drops the match only when they differ.
 */
#include "classic/pattern.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/engine_error.h"

namespace tocsmith {
namespace {

struct Case {
  const char* Line;
  // Holds the expected matched text, not the whole line.
  std::optional<std::string> Match;  // nothing: no match
};

// Reuses the caller's object, so each call depends on Subject starting a new search.
std::optional<std::string> MatchOf(PatternObject& pattern, std::string_view line) {
  pattern.Subject(line);
  if (!pattern.Match()) return std::nullopt;
  return pattern.MatchedText();
}

void ExpectMatches(std::string_view regex, const std::vector<Case>& cases, PatternOptions options = {}) {
  PatternObject pattern;
  pattern.RegEx(regex);
  pattern.Options(options);
  // One object serves all cases, so a match left from one case must not leak into the next.
  for (const Case& c : cases) EXPECT_EQ(MatchOf(pattern, c.Line), c.Match) << "line: [" << c.Line << "]";
}

TEST(LinePatterns, TocLine) {
  // A title stops before its first digit, so "IPv6" and "(see also 9.2)" are cut short, and a line
  // not starting with a section number such as "Appendix A." does not match.
  ExpectMatches(TocLinePattern,
                {
                    {"   1.  Introduction ........................................    3", "   1.  Introduction "},
                    {"     3.1.  Internet Header Format .......................... 11", "     3.1.  Internet Header Format "},
                    {"   2.  Terms, Definitions and Notation ........................ 4",
                     "   2.  Terms, Definitions and Notation "},
                    {"   4.  IPv6 Addressing ....... 10", "   4.  IPv"},
                    {"   6.  Security Considerations (see also 9.2) .............. 21",
                     "   6.  Security Considerations (see also "},
                    {"   12.  Acknowledgements", "   12.  Acknowledgements"},
                    {"   Appendix A.  Examples ........ 40", std::nullopt},
                    {"", std::nullopt},
                    {"      ", std::nullopt},
                    {"   5.  \u00DCberblick der L\u00F6sung .... 7", "   5.  \u00DCberblick der L\u00F6sung "},
                });
}

TEST(LinePatterns, PageMarker) {
  // A marker needs a space after the word and Arabic digits; a tab may stand for the space but a
  // vertical tab may not, and only the first of two markers is matched.
  ExpectMatches(PageMarkerPattern,
                {
                    {"Editor                                                          [Page 5]", "[Page 5]"},
                    {"Editor                       Standards Track                  [Page 176]", "[Page 176]"},
                    {"Editor                                                          [page 3]", "[page 3]"},
                    {"   as described in [RFC 791] and in", "[RFC 791]"},
                    {"   as described in [RFC791] and in", std::nullopt},
                    {"   see [1] and [2]", std::nullopt},
                    {"Editor                                                        [Page iv]", std::nullopt},
                    {"Editor  [Page 4]  [Page 5]", "[Page 4]"},
                    {"[Page\v5]", std::nullopt},
                    {"[Page\t5]", "[Page\t5]"},
                    {"", std::nullopt},
                });
}

TEST(LinePatterns, DateLine) {
  // The date must end the line, with at most a trailing form feed. With a single space before the
  // month the match begins inside "791", taking two of its digits.
  ExpectMatches(DateLinePattern,
                {
                    {"RFC 791                                                   September 1981", "September 1981"},
                    {"Request for Comments: 2616                                     June 1999", "June 1999"},
                    {"Network Working Group                                  1 September 1981", "1 September 1981"},
                    {"Internet Engineering Task Force                           June 23, 2011", "June 23, 2011"},
                    {"   This document obsoletes RFC 2068", "RFC 2068"},
                    {"   as published in 1981", "in 1981"},
                    {"RFC 791 September 1981", "91 September 1981"},
                    {"   updated in September 1981.", std::nullopt},
                    {"Editor                                                          [Page 5]", std::nullopt},
                    {"RFC 791                                 September 1981\f", "September 1981"},
                    {"RFC 791                                 September\v1981", std::nullopt},
                    {"", std::nullopt},
                });
}

TEST(LinePatterns, Heading) {
  // One leading space is allowed but not two, a number needs a single space before its title, and
  // a trailing space, colon or vertical tab rejects the line; a closing form feed is left out of
  // the match.
  const std::vector<Case> cases = {
      {"1. Introduction", "1. Introduction"},
      {"1.  Introduction", std::nullopt},
      {"3.1 Internet Header Format", "3.1 Internet Header Format"},
      {"3.1.  Internet Header Format", std::nullopt},
      {"3.1. Internet Header Format", "3.1. Internet Header Format"},
      {"1.Introduction", "1.Introduction"},
      {"Abstract", "Abstract"},
      {" Abstract", " Abstract"},
      {"  Abstract", std::nullopt},
      {"Abstract ", std::nullopt},
      {"Status of This Memo", "Status of This Memo"},
      {"Appendix A", "Appendix A"},
      {"A.1 Overview", std::nullopt},
      {"   This memo describes a protocol", std::nullopt},
      {"This is a sentence", "This is a sentence"},
      {"September 1981", "September 1981"},
      {"Security Considerations:", std::nullopt},
      {"RFC 791                                                   September 1981", std::nullopt},
      {"", std::nullopt},
      {"Introduction\f", "Introduction"},
      {"\u00DCberblick", std::nullopt},
      {"Intro\vduction", std::nullopt},
  };
  ExpectMatches(HeadingPattern, cases);
  // The same cases must hold with CaseLess set.
  ExpectMatches(HeadingPattern, cases, PatternOptions{.CaseLess = true});
}

TEST(PatternObject, MatchedTextAndReplaceNeedAMatch) {
  PatternObject pattern;
  pattern.RegEx(PageMarkerPattern);
  try {
    (void)pattern.MatchedText();
    FAIL() << "no match yet";
  } catch (const EngineError& e) {
    // rfind with position 0 is a prefix test: the message must begin with NoMatchError.
    EXPECT_EQ(std::string(e.what()).rfind(NoMatchError, 0), 0u);
  }
  pattern.Subject("no marker here");
  EXPECT_FALSE(pattern.Match());
  EXPECT_THROW((void)pattern.MatchedText(), EngineError);
  EXPECT_THROW(pattern.Replace(), EngineError);

  pattern.Subject("x < y   [Page 7] tail");
  ASSERT_TRUE(pattern.Match());
  // The offset counts from 1: "x < y   " is 8 bytes, so the marker at index 8 gives 9, and "[Page
  // 7]" is 8 bytes long.
  EXPECT_EQ(pattern.MatchedOffset(), 9u);
  EXPECT_EQ(pattern.MatchedLength(), 8u);
  pattern.Replacement("<anchor>");
  // Replace returns the replacement and writes it over the matched bytes of the subject.
  EXPECT_EQ(pattern.Replace(), "<anchor>");
  EXPECT_EQ(pattern.Subject(), "x < y   <anchor> tail");
  EXPECT_THROW((void)pattern.MatchedText(), EngineError) << "Replace uses up the match";
}

TEST(PatternObject, ChangingRegExOrOptionsClearsTheMatchOnlyWhenTheyDiffer) {
  PatternObject pattern;
  pattern.RegEx(PageMarkerPattern);
  pattern.Subject("[Page 1]");
  ASSERT_TRUE(pattern.Match());
  // Setting the same regex again keeps the match.
  pattern.RegEx(PageMarkerPattern);
  EXPECT_EQ(pattern.MatchedText(), "[Page 1]");
  // Empty options equal the defaults, so the match stays.
  pattern.Options({});
  EXPECT_EQ(pattern.MatchedText(), "[Page 1]");
  pattern.Options({.CaseLess = true});
  EXPECT_THROW((void)pattern.MatchedText(), EngineError);
  ASSERT_TRUE(pattern.Match());
  pattern.RegEx(DateLinePattern);
  EXPECT_THROW((void)pattern.MatchedText(), EngineError);
  // "Page 1999" is a date line for the new pattern, matched whole.
  pattern.Subject("Page 1999");
  ASSERT_TRUE(pattern.Match()) << "the new pattern is compiled at the next Match";
  EXPECT_EQ(pattern.MatchedText(), "Page 1999");
}

TEST(PatternObject, ErrorsOfMatchingAndBadPatternsThrow) {
  PatternObject pattern;
  pattern.RegEx(PageMarkerPattern);
  pattern.Subject("[Page 1]");
  ASSERT_TRUE(pattern.Match());
  // A failed Match throws, and it drops the match from the subject before it.
  pattern.Subject("[Page 1] \xFF");
  EXPECT_THROW(pattern.Match(), EngineError) << "malformed UTF-8 is a matching error, not a miss";
  EXPECT_THROW(pattern.MatchedText(), EngineError) << "no match is left from before";
  // The bad regex is only reported at the next Match, not when it is set.
  pattern.RegEx("([");
  EXPECT_THROW(pattern.Match(), EngineError);
}

TEST(PatternObject, SearchStartAndOwnCopyAfterReplace) {
  PatternObject pattern;
  pattern.RegEx(PageMarkerPattern);
  std::string line = "[Page 1] [Page 2]";
  pattern.Subject(line);
  // Start moves the search past the first marker's bracket, so the second marker is found.
  pattern.Start(2);
  ASSERT_TRUE(pattern.Match());
  EXPECT_EQ(pattern.MatchedText(), "[Page 2]");
  pattern.Replacement("X");
  pattern.Replace();
  // Changing the caller's string after Replace leaves the object's subject as it was.
  line.assign("changed by the caller");
  EXPECT_EQ(pattern.Subject(), "[Page 1] X") << "Replace made the object's own copy";
  pattern.Subject(line);
  EXPECT_FALSE(pattern.Match()) << "a new subject searches from its first byte";
}

}  // namespace
}  // namespace tocsmith
