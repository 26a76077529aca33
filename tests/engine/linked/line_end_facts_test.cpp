/*
 * Checks what LineEndFacts notes into an Outline when fed lines one at a time. It covers URLs in
 * angle brackets that wrap onto the next line and RFC citations that a section reference at a
 * line's end leads up to. Note feeds each line in order, with its index and whether it is blank,
 * to a single LineEndFacts, since each note depends on the line before.
 */
#include "linked/line_end_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linked/outline.h"

namespace tocsmith::linked {
namespace {

Outline Note(const std::vector<std::string>& lines) {
  Outline outline;
  LineEndFacts facts;
  for (uint64_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // A line of only blanks and tabs counts as blank, as does an empty one.
    facts.NoteLineEnd(i, line, line.find_first_not_of(" \t") == std::string::npos, outline);
  }
  return outline;
}

TEST(LineEndFactsTest, WrappedUrls) {
  const struct {
    const char* Name;
    std::vector<std::string> Lines;
    std::vector<std::string> Urls;  // "line: url"
  } cases[] = {
      {"closed on the next line", {"   see <http://example.com/a/", "   b.html> for more"},
       {"0: http://example.com/a/b.html"}},
      {"closed on the same line", {"   see <http://example.com/a/b.html>", "   and more>"}, {}},
      {"a blank line between", {"   see <http://example.com/a/", "", "   b.html>"}, {}},
      {"the next line does not close it", {"   see <http://example.com/a/", "   no end here"}, {}},
      {"two in turn",
       {"   <http://example.com/a/", "   b>, <https://example.org/c/", "   d>"},
       {"0: http://example.com/a/b", "1: https://example.org/c/d"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> urls;
    for (const WrappedUrl& url : Note(c.Lines).WrappedUrls) urls.push_back(std::to_string(url.Line) + ": " + url.Url);
    EXPECT_EQ(urls, c.Urls);
  }
}

TEST(LineEndFactsTest, CitationsAhead) {
  const struct {
    const char* Name;
    std::vector<std::string> Lines;
    std::vector<std::string> Citations;  // "line: rfc"
  } cases[] = {
      {"\"of\" at the end", {"   as Section 4.1 of", "   [RFC8460] says"}, {"0: 8460"}},
      {"a number at the end", {"   as Section 4.1", "   of [RFC8460] says"}, {"0: 8460"}},
      {"a blank line between", {"   as Section 4.1 of", "", "   [RFC8460] says"}, {}},
      {"no section before", {"   the text of", "   [RFC8460] says"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> citations;
    for (const CitationAhead& citation : Note(c.Lines).CitationsAhead) {
      // The citation is noted on the line with the section reference, and Rfc holds only the
      // number, as in "0: 8460".
      citations.push_back(std::to_string(citation.Line) + ": " + citation.Rfc);
    }
    EXPECT_EQ(citations, c.Citations);
  }
}

}  // namespace
}  // namespace tocsmith::linked
