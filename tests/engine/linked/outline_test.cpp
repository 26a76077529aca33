/*
 * Checks OutlineBuilder on whole texts. Lines are added one at a time, and Finish returns the
 * outline: headings with ids, page ids, line marks for running heads, footers and references, the
 * table-of-contents range, the RFC number, the title and the encoding. The local BuildOutline
 * splits a string at newlines, and HeadingIds and KindOf read the result back. Line numbers count
 * from zero, as the comments on Paginated mark them.
 */
#include "linked/outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tocsmith::linked {
namespace {

// A trailing newline ends the text without adding an empty last line, while a text without one
// still adds its last piece. An empty string adds one empty line.
Outline BuildOutline(const std::string& text) {
  OutlineBuilder builder;
  size_t from = 0;
  for (;;) {
    const size_t end = text.find('\n', from);
    builder.Add(std::string_view(text).substr(from, end == std::string::npos ? std::string::npos : end - from));
    if (end == std::string::npos || end + 1 == text.size()) break;
    from = end + 1;
  }
  return builder.Finish();
}

std::vector<std::string> HeadingIds(const Outline& outline) {
  std::vector<std::string> ids;
  for (const Heading& heading : outline.Headings) ids.push_back(heading.Id);
  return ids;
}

// A line absent from Marks counts as Plain, and the first mark found for a line wins.
LineKind KindOf(const Outline& outline, uint64_t line) {
  for (const auto& [at, kind] : outline.Marks) {
    if (at == line) return kind;
  }
  return LineKind::Plain;
}

// Two pages in the layout RFCs have used since the 1990s.
const std::string Paginated =
    "Network Working Group                                          A. Writer\n"  // 0
    "Request for Comments: 9999                                  Example Labs\n"  // 1
    "Category: Informational                                       March 2024\n"  // 2
    "\n"
    "\n"
    "                 The Sample Protocol:\n"                                      // 5
    "                 Messages and Replies\n"                                      // 6
    "\n"
    "Abstract\n"                                                                   // 8
    "\n"
    "   This memo describes the Sample Protocol.\n"
    "\n"
    "Table of Contents\n"                                                          // 12
    "\n"
    "   1.  Introduction ....................................    1\n"            // 14
    "   2.  Overview ........................................    2\n"            // 15
    "     2.1.  Terms .......................................    2\n"            // 16
    "   Appendix A.  Examples ...............................    2\n"            // 17
    "\n"
    "1.  Introduction\n"                                                           // 19
    "\n"
    "   1.  A list item, not a heading\n"                                          // 21
    "\n"
    "Writer                        Informational                     [Page 1]\n"  // 23
    "\f\n"                                                                         // 24
    "RFC 9999                    Sample Protocol                   March 2024\n"  // 25
    "\n"
    "2.  Overview\n"                                                               // 27
    "\n"
    "2.1.  Terms\n"                                                                // 29
    "\n"
    "   [Page 7] in running text is no footer.\n"                                  // 31
    "\n"
    "3.  References\n"                                                             // 33
    "\n"
    "   [RFC2119]  Bradner, S., \"Key words\", BCP 14, RFC 2119.\n"               // 35
    "\n"
    "   [TLS13]    Rescorla, E., \"TLS 1.3\".\n"                                  // 37
    "\n"
    "Appendix A.  Examples\n"                                                      // 39
    "\n"
    "2.  Overview\n"                                                               // 41
    "\n"
    "Writer                        Informational                     [Page 2]\n";  // 43

TEST(OutlineTest, FindsHeadingsPagesRunningHeadsAndReferences) {
  const Outline outline = BuildOutline(Paginated);
  EXPECT_EQ(outline.RfcNumber, "9999");
  EXPECT_EQ(outline.Title, "The Sample Protocol: Messages and Replies");
  EXPECT_EQ(outline.PageIds, (std::vector<std::string>{"page-1", "page-2"}));
  EXPECT_EQ(HeadingIds(outline), (std::vector<std::string>{"abstract", "table-of-contents", "section-1", "section-2",
                                                           "section-2.1", "section-3", "appendix-A", "section-2-2"}));
  EXPECT_EQ(outline.ContentsId, "table-of-contents");
  EXPECT_EQ(outline.TocBegin, 13u);
  EXPECT_EQ(outline.TocEnd, 18u);
  EXPECT_EQ(outline.SectionIds.at("2"), "section-2");  // the first of a repeated number keeps it
  EXPECT_EQ(outline.SectionIds.at("A"), "appendix-A");
  EXPECT_EQ(outline.ReferenceIds.at("RFC2119"), "ref-RFC2119");
  EXPECT_EQ(outline.ReferenceIds.at("TLS13"), "ref-TLS13");
  // Headings[4] is "2.1.  Terms", two levels deep.
  EXPECT_EQ(outline.Headings[4].Depth, 2);

  EXPECT_EQ(KindOf(outline, 23), LineKind::Footer);
  EXPECT_EQ(KindOf(outline, 25), LineKind::RunningHead);
  EXPECT_EQ(KindOf(outline, 43), LineKind::Footer);
  EXPECT_EQ(KindOf(outline, 21), LineKind::Plain);  // indented, in a text with first-column subsections
  EXPECT_EQ(KindOf(outline, 31), LineKind::Plain);
  EXPECT_EQ(KindOf(outline, 35), LineKind::Reference);
}

// The title below the header: pushed in, or long and centred with a smaller
// indent; a paragraph's first line, however centred it looks, is not one.
TEST(OutlineTest, TitleBelowTheHeader) {
  // The header ends in two blank lines, and each case's lines follow them as the candidate title.
  const std::string header =
      "Network Working Group                                        A. Writer\n"
      "Request for Comments: 9999                                 Example Labs\n"
      "Category: Informational                                    March 2024\n"
      "\n\n";
  const struct {
    const char* Name;
    std::string Lines;
    std::string Title;
  } cases[] = {
      {"pushed in", "                  The Sample Protocol\n\nAbstract\n", "The Sample Protocol"},
      {"long and centred",
       "   Hypertext Sample Protocol (HSP/1.1): Message Syntax and Routing\n\nAbstract\n",
       "Hypertext Sample Protocol (HSP/1.1): Message Syntax and Routing"},
      {"long and centred over two lines",
       "   Hypertext Sample Protocol (HSP/1.1): Message Syntax and Routing\n"
       "                       and Other Matters\n\nAbstract\n",
       "Hypertext Sample Protocol (HSP/1.1): Message Syntax and Routing and Other Matters"},
      {"a paragraph, then the title",
       "   This memo describes a sample protocol for the transmission of\n"
       "   frames over a network.\n\n                  The Sample Protocol\n\n",
       "The Sample Protocol"},
      {"a paragraph only",
       "   This memo describes a sample protocol for the transmission of\n"
       "   frames over a network.\n\nAbstract\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(BuildOutline(header + c.Lines).Title, c.Title);
  }
}

TEST(OutlineTest, OlderLayouts) {
  // Chapters centred, subsections indented, and a table of contents that
  // lists them; a page running head of three lines, pushed right.
  const std::string text =
      "RFC:  791\n"
      "\n"
      "                             TABLE OF CONTENTS\n"
      "\n"
      "1.  INTRODUCTION ..................................................... 1\n"
      "  1.1  Motivation .................................................... 1\n"
      "PREFACE .............................................................. iii\n"
      "\n"
      "                                                                [Page i]\n"
      "\f\n"
      "                                                          September 1981\n"
      "Internet Protocol\n"
      "Introduction\n"
      "\n"
      "                              PREFACE\n"
      "\n"
      "                            1.  INTRODUCTION\n"
      "\n"
      "   1.1  Motivation\n"
      "\n"
      "   1.2  Not Listed But Indented\n"
      "\n"
      "                                                                [Page 1]\n";
  const Outline outline = BuildOutline(text);
  EXPECT_EQ(outline.RfcNumber, "791");
  EXPECT_EQ(HeadingIds(outline), (std::vector<std::string>{"table-of-contents", "preface", "section-1", "section-1.1",
                                                           "section-1.2"}));
  EXPECT_EQ(outline.PageIds, (std::vector<std::string>{"page-i", "page-1"}));
  for (uint64_t line : {10, 11, 12}) EXPECT_EQ(KindOf(outline, line), LineKind::RunningHead) << line;
  // Headings[3] is 1.1, whose number starts after its three-space indent.
  EXPECT_EQ(outline.Headings[3].NumberBegin, 3u);
}

TEST(OutlineTest, RomanSectionsAndAppendixLetters) {
  const auto keysOf = [](const std::string& text) {
    std::vector<std::string> ids;
    for (const Heading& heading : BuildOutline(text).Headings) ids.push_back(heading.Id);
    return ids;
  };
  EXPECT_EQ(keysOf("I.  INTRODUCTION\n\nII.  MORE\n\nII.I  Detail\n"),
            (std::vector<std::string>{"section-I", "section-II", "section-II.I"}));
  EXPECT_EQ(keysOf("1.  Introduction\n\nI.  Index of Terms\n"),
            (std::vector<std::string>{"section-1", "appendix-I"}));
}

TEST(OutlineTest, TextWithoutPagesOrTableOfContents) {
  const Outline outline = BuildOutline("just text\n\n1.  Heading\n\n   body\n");
  EXPECT_TRUE(outline.PageIds.empty());
  EXPECT_FALSE(outline.HasToc());
  EXPECT_EQ(HeadingIds(outline), std::vector<std::string>{"section-1"});
  EXPECT_TRUE(outline.RfcNumber.empty());
}

TEST(OutlineTest, TableOfContentsWithoutBody) {
  // With no heading after the table, its range runs to the text's end, and TocEnd 3 is one past
  // the last of the three lines.
  const Outline outline = BuildOutline("Table of Contents\n\n   1.  Introduction ........ 1\n");
  EXPECT_TRUE(outline.HasToc());
  EXPECT_EQ(outline.TocEnd, 3u);
  EXPECT_EQ(HeadingIds(outline), std::vector<std::string>{"table-of-contents"});
}

TEST(OutlineTest, EncodingIsUtf8OnlyWhenEveryLineIs) {
  // A leading byte-order mark neither stops the text counting as UTF-8 nor keeps "Abstract" from
  // being a heading. ValidUtf8 is false once any line fails to decode; headings, header lines and
  // the title are then converted from the code page, so 0xE9 becomes C3 A9.
  EXPECT_TRUE(BuildOutline("\xEF\xBB\xBF" "Abstract\n\nCaf\xC3\xA9\n").ValidUtf8);
  const Outline latin1 = BuildOutline("Abstract\n\nCaf\xE9\n\n1.  R\xE9sum\xE9\n");
  EXPECT_FALSE(latin1.ValidUtf8);
  EXPECT_EQ(latin1.Headings.back().Text, "1.  R\xC3\xA9sum\xC3\xA9");  // decoded from the code page
  // The header block and the title are decoded once, like the headings.
  const Outline header = BuildOutline("Request for Comments: 9999   G. Ren\xE9\n\n      A Caf\xE9 Protocol\n\nAbstract\n");
  ASSERT_FALSE(header.HeaderLines.empty());
  EXPECT_EQ(header.HeaderLines[0], "Request for Comments: 9999   G. Ren\xC3\xA9");
  EXPECT_EQ(header.Title, "A Caf\xC3\xA9 Protocol");
  // The mark stays out of the heading's shape.
  EXPECT_EQ(BuildOutline("\xEF\xBB\xBF" "Abstract\n\n").Headings.size(), 1u);
}

TEST(OutlineTest, ManyHeadingsWithTheSameTitleGetNumberedIds) {
  std::string text;
  // Fifty thousand copies of one title each take the next free suffix: the first keeps the bare
  // slug, the second gets abstract-2 and the last gets abstract-50000.
  for (int i = 0; i < 50000; ++i) text += "Abstract\n\n";
  const Outline outline = BuildOutline(text);
  ASSERT_EQ(outline.Headings.size(), 50000u);
  EXPECT_EQ(outline.Headings[1].Id, "abstract-2");
  EXPECT_EQ(outline.Headings.back().Id, "abstract-50000");
}

}  // namespace
}  // namespace tocsmith::linked
