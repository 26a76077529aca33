/*
 * Runs whole conversion jobs on small plain-text inputs and checks the HTML that follows the
 * navigation table. These checks cover how headings become table-of-contents links and how body
 * lines containing a heading's text come out as topic anchors. ConvertFindingTopics writes each
 * input to a temporary directory, runs the job, requires the success statuses and cuts the output
 * after the navigation close marker. Each expected body then ends with the shared document tail.
 */
#include <gtest/gtest.h>

#include "../test_support.h"

namespace tocsmith {
namespace {

using testing::ReadFile;
using testing::RunJob;
using testing::SuccessStatuses;
using testing::TempDir;
using testing::WriteFile;

// Built once and reused by both tests: every expected body ends with Tail, and Close always
// separates the TOC from the body, even when the TOC is empty.
const std::string Tail(DocumentTail());
const std::string Close(TocClose(DocumentVariant::TopicFinding));

// Everything after the navigation table's closing rule.
std::string ConvertFindingTopics(const std::string& input) {
  TempDir dir;
  WriteFile(dir.File("rfc.txt"), input);
  const auto result = RunJob({dir.File("rfc.txt"), dir.File("rfc.html"), {}, true});
  EXPECT_EQ(result.Statuses, SuccessStatuses(true));
  const std::string output = ReadFile(dir.File("rfc.html"));
  const std::string opening(NavigationClose(DocumentVariant::TopicFinding));
  // When the marker is missing, the whole output is returned, so a failing comparison shows the
  // full text rather than an empty string.
  const size_t at = output.find(opening);
  return at == std::string::npos ? output : output.substr(at + opening.size());
}

TEST(TopicFinding, WorkedExample) {
  const std::string body = ConvertFindingTopics(
      "Network Working Group\r\n"
      "\r\n"
      "Abstract\r\n"
      "\r\n"
      "   This memo defines an Abstract Syntax for messages.\r\n"
      "   See ABSTRACT above.\r\n"
      "\r\n"
      "1. Introduction\r\n"
      "\r\n"
      "   The introduction follows.\r\n"
      "2.  Overview\r\n");
  // Anchor numbers count anchored lines (0 to 3), not TOC entries. The line mentioning ABSTRACT in
  // capitals stays plain because matching is case-sensitive. "2.  Overview" gets neither a TOC
  // link nor an anchor.
  EXPECT_EQ(body, std::string(TocOpen()) + TocLink(0, "Network Working Group") + TocLink(1, "Abstract") +
                      TocLink(2, "1. Introduction") + Close + TopicAnchor(0, "Network Working Group") + "\r\n" +
                      TopicAnchor(1, "Abstract") + "\r\n" + TopicAnchor(2, "Abstract") +
                      "   See ABSTRACT above.\r\n" + "\r\n" + TopicAnchor(3, "1. Introduction") + "\r\n" +
                      "   The introduction follows.\r\n" + "2.  Overview\r\n" + Tail);
}

TEST(TopicFinding, TopicRules) {
  struct Case {
    const char* Name;
    std::string Input;
    std::string Body;
  };
  // In the date case the heading still gets TOC link 0, but its line becomes date markup, not an
  // anchor, so "Intro" takes anchor 0. In the list-order case, the line "Abstract Syntax Notation"
  // contains entry 0 first and is anchored as "Abstract".
  const Case cases[] = {
      {"no heading: empty TOC, no TocOpen", "   a\n   b\n", Close + "   a\r\n   b\r\n"},
      {"first entry in list order wins", "Abstract\nAbstract Syntax Notation\n",
       std::string(TocOpen()) + TocLink(0, "Abstract") + TocLink(1, "Abstract Syntax Notation") + Close +
           TopicAnchor(0, "Abstract") + TopicAnchor(1, "Abstract")},
      {"a date heading is claimed by the date step", "June 2010\nIntro\n",
       std::string(TocOpen()) + TocLink(0, "June 2010") + TocLink(1, "Intro") + Close +
           "<span class=\"date\">June 2010</span>" + TopicAnchor(0, "Intro")},
      {"leading space kept in the entry, trimmed for comparing", " Scope\n   in Scope here\n",
       std::string(TocOpen()) + TocLink(0, " Scope") + Close + TopicAnchor(0, " Scope") + TopicAnchor(1, " Scope")},
      {"form feed after a heading", "Intro\f\n   Intro\n",
       std::string(TocOpen()) + TocLink(0, "Intro") + Close + TopicAnchor(0, "Intro") + TopicAnchor(1, "Intro")},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertFindingTopics(c.Input), c.Body + Tail) << c.Name;
}

}  // namespace
}  // namespace tocsmith
