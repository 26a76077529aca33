/*
 * Tests the TOC-guided mode with TOC lines given beside the input. ConvertWithToc runs a job with
 * those entries and keeps only what follows the opening of the preformatted block, so each case
 * compares the body alone. Cases cover a worked example, how entries are read and where reading
 * stops, how input lines are matched to entries and linked, and the status when some entries are
 * never found.
 */
#include <gtest/gtest.h>

#include "common/code_page.h"
#include "../test_support.h"

namespace tocsmith {
namespace {

using testing::ReadFile;
using testing::RunJob;
using testing::SuccessStatuses;
using testing::TempDir;
using testing::WriteFile;

const std::string Tail(DocumentTail());

struct Converted {
  std::vector<std::string> Statuses;
  std::string Body;  // everything after the start of the preformatted block
};

Converted ConvertWithToc(const std::string& input, std::vector<std::string> tocLines) {
  TempDir dir;
  WriteFile(dir.File("rfc.txt"), input);
  const auto result = RunJob({dir.File("rfc.txt"), dir.File("rfc.html"), std::move(tocLines), false});
  const std::string output = ReadFile(dir.File("rfc.html"));
  // The table end and the preformatted opening mark where the body starts.
  const std::string_view opening = "</table>\r\n<pre>\r\n";
  const size_t at = output.find(opening);
  // Without that opening the whole output is kept, so a broken run still shows in the mismatch
  // message.
  return {result.Statuses, at == std::string::npos ? output : output.substr(at + opening.size())};
}

TEST(TocGuided, WorkedExample) {
  // The empty entry gets no link, and the file's own "2.1" TOC line, which matches no entry, is
  // left out. "INTRODUCTION" matches case aside but the link shows the entry's text. In the body,
  // "2.  Overview" stays plain because of its two spaces, while the other headings get numbered
  // topic anchors.
  const Converted run = ConvertWithToc(
      "Network Working Group\n"
      "\n"
      "Table of Contents\n"
      "   1.  INTRODUCTION ................................. 2\n"
      "   2.  Overview ..................................... 3\n"
      "       2.1.  Terms .................................. 3\n"
      "   3.  Protocol Messages ............................ 4\n"
      "\n"
      "1. Introduction\n"
      "   This document describes the messages.\n"
      "2.  Overview\n"
      "2.1 Terms\n",
      {"   1.  Introduction ................................. 2", "",
       "   2.  Overview ..................................... 3",
       "   3.  Protocol Messages ............................ 4"});
  EXPECT_EQ(run.Statuses, SuccessStatuses(false));
  EXPECT_EQ(run.Body, "Network Working Group\r\n\r\nTable of Contents\r\n" + std::string(TocOpen()) +
                          TocLink(0, "   1.  Introduction") + TocLink(1, "   2.  Overview") +
                          TocLink(2, "   3.  Protocol Messages") + "</span>" + "\r\n" +
                          TopicAnchor(0, "1. Introduction") + "   This document describes the messages.\r\n" +
                          "2.  Overview\r\n" + TopicAnchor(1, "2.1 Terms") + Tail);
}

TEST(TocGuided, TocReadingCutsTitlesAndStopsAtAnUnreadableLine) {
  // Titles are cut at the first digit, as TocLinePattern does ("IPv4" becomes "IPv"). Reading
  // stops at the line with a roman page number, so its entry and the one after it are never read.
  // The opening failure is reported, yet all later phases still run before the general failure
  // line.
  const Converted run = ConvertWithToc("   2.4.  IPv4 Options ...... 9\n   1.  Intro .. 2\n   rest\n",
                                       {"     2.4.  IPv4 Options ...... 9", "   1.  Intro .... 2",
                                        "   PREFACE .......... iii", "   3.  Never read ..... 4"});
  const std::vector<std::string> expected = {
      "Assigning and creating files",   "Reading TOC into memory",
      "Something went wrong with Assigning and creating files :(",
      "Generating HTML/CSS code",       "Generating page navigation code",
      "Generating TOC links",           "Marking the pages and topics",
      "Finishing up the code",          "Closing files",
      "Something went wrong :("};
  EXPECT_EQ(run.Statuses, expected);
  // Two entries were read before the failing line; the rest of the run is whole.
  EXPECT_EQ(run.Body, std::string(TocOpen()) + TocLink(0, "     2.4.  IPv") + TocLink(1, "   1.  Intro") + "</span>" +
                          "   rest\r\n" + Tail);
}

TEST(TocGuided, LinkPassRules) {
  struct Case {
    const char* Name;
    std::vector<std::string> Toc;
    std::string Input;
    std::string Body;
  };
  // Link numbers count up in the order lines are met, while each link shows the text of its
  // matched entry. TocOpen comes before a link only when the matched entry is entry 0. Input lines
  // between links that match no entry are dropped.
  const Case cases[] = {
      {"first entry in list order wins, with a second TocOpen",
       {"   1.  Introduction", "   11.  Introduction to Security"},
       "   1.  Introduction .... 2\n   11.  Introduction to Security ...... 20\n   tail\n",
       std::string(TocOpen()) + TocLink(0, "   1.  Introduction") + std::string(TocOpen()) +
           TocLink(1, "   1.  Introduction") + "</span>" + "   tail\r\n"},
      {"TocOpen goes with entry 0 only", {"   1.  One", "   2.  Two"},
       "top\n   2.  Two .. 3\n   x\n   1.  One .. 2\n   y\n",
       "top\r\n" + TocLink(0, "   2.  Two") + std::string(TocOpen()) + TocLink(1, "   1.  One") + "</span>" +
           "   y\r\n"},
      {"no entry 0 match: no TocOpen", {"   1.  One", "   2.  Two"}, "   2.  Two .. 3\n   2.  Two\n   z\n",
       TocLink(0, "   2.  Two") + TocLink(1, "   2.  Two") + "</span>" + "   z\r\n"},
      {"letter case ignored, entry text shown", {"   1.  Introduction"},
       "   1.  INTRODUCTION .... 2\n   \xE9\n", std::string(TocOpen()) + TocLink(0, "   1.  Introduction") +
                                                   "</span>" + "   \u00E9\r\n"},
      {"escaped link and copied lines", {"1 A<B"}, "<top> & co\n   1 a<b\n   c\n",
       "&lt;top&gt; &amp; co\r\n" + std::string(TocOpen()) + TocLink(0, "1 A<B") + "</span>" + "   c\r\n"},
      {"empty TOC: first line copied, marking pass from the second", {}, "   a\n   b\n",
       "   a\r\n</span>   b\r\n"},
      {"non-ASCII entries compare in upper case", {"1 \u00C9t\u00E9"}, "1 \xE9t\xE9\n   x\n",
       std::string(TocOpen()) + TocLink(0, "1 \u00C9t\u00E9") + "</span>" + "   x\r\n"},
  };
  for (const Case& c : cases) {
    const Converted run = ConvertWithToc(c.Input, c.Toc);
    EXPECT_EQ(run.Statuses, SuccessStatuses(false)) << c.Name;
    // Output is in the code page, so the expected UTF-8 texts are mapped too.
    std::string body;
    // Maps the UTF-8 expectation into the code page the output uses, so both sides compare byte
    // for byte.
    AppendUtf8AsCodePage(c.Body + Tail, body);
    EXPECT_EQ(run.Body, body) << c.Name;
  }
}

TEST(TocGuided, EntriesNotFoundAreReported) {
  // Entries 8 and 9 appear nowhere in the input.
  const Converted run = ConvertWithToc("   1.  One .. 2\n   x\n1.  One\n",
                                       {"   1.  One .... 2", "   8.  Gone .... 8", "   9.  Missing .... 9"});
  std::vector<std::string> expected = SuccessStatuses(false);
  // Only the last status changes; the run otherwise counts as finished.
  expected.back() = "Done, but some TOC entries were not found :(";
  EXPECT_EQ(run.Statuses, expected);
  // After the first link the lines without an entry are dropped; the body
  // heading that contains entry 0 becomes one more link.
  EXPECT_EQ(run.Body, std::string(TocOpen()) + TocLink(0, "   1.  One") + std::string(TocOpen()) +
                          TocLink(1, "   1.  One") + "</span>" + "\r\n" + Tail);
}

}  // namespace
}  // namespace tocsmith
