#include "library/search_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "search_document_of.h"

namespace tocsmith::library {
namespace {

using testing::SearchDocumentOf;

// The sections of `term` with their tf; empty when no section holds it.
std::vector<std::pair<uint32_t, uint32_t>> SectionsOf(const SearchDocument& document, std::string_view term) {
  for (const DocumentTerm& entry : document.Terms) {
    if (entry.Term == term) return entry.Sections;
  }
  return {};
}

// A short RFC of two pages: a header, a table of contents, headings with a
// number and without, a footer, a form feed and a running head.
constexpr std::string_view Paginated =
    "Network Working Group                                          A. Writer\n"
    "Request for Comments: 9999                                  Example Inc.\n"
    "Category: Informational                                        June 2020\n"
    "\n"
    "\n"
    "                    The Frobnication of Widgets\n"
    "\n"
    "Abstract\n"
    "\n"
    "   This memo frobnicates widgets.\n"
    "\n"
    "Table of Contents\n"
    "\n"
    "   1.  Introduction . . . . . . . . . . . . . . . . . . . . . . .   1\n"
    "   2.  Widget Handling  . . . . . . . . . . . . . . . . . . . . .   2\n"
    "\n"
    "1.  Introduction\n"
    "\n"
    "   Widgets are frobnicated in three-way steps,\n"
    "      indented here.   \n"
    "\n"
    "\n"
    "\n"
    "   After blank lines.\n"
    "\n"
    "Writer                        Informational                     [Page 1]\n"
    "\f\n"
    "RFC 9999                  Frobnicating Widgets                 June 2020\n"
    "\n"
    "\n"
    "2.  Widget Handling\n"
    "\n"
    "   A widget is a widget.\n"
    "\n"
    "Writer                        Informational                     [Page 2]\n";

TEST(SearchDocument, SectionsFollowTheHeadingsAndLeaveOutContentsHeadsAndFooters) {
  struct Expected {
    std::string Anchor, Number, Heading, Body;
    uint32_t Length;
  };
  const std::vector<Expected> expected = {
      {"", "", "",
       "Network Working Group                                          A. Writer\n"
       "Request for Comments: 9999                                  Example Inc.\n"
       "Category: Informational                                        June 2020\n"
       "\n"
       "The Frobnication of Widgets",
       19},
      {"abstract", "", "Abstract", "This memo frobnicates widgets.", 5},
      // Its entries are no text of the document.
      {"table-of-contents", "", "Table of Contents", "", 3},
      // Indentation and trailing blanks go, blank runs are one; the footer,
      // the form feed and the running head are not there.
      {"section-1", "1", "Introduction",
       "Widgets are frobnicated in three-way steps,\nindented here.\n\nAfter blank lines.", 14},
      {"section-2", "2", "Widget Handling", "A widget is a widget.", 8},
  };
  const SearchDocument document = SearchDocumentOf(Paginated);
  ASSERT_EQ(document.Sections.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const SearchSection& section = document.Sections[i];
    EXPECT_EQ(section.Anchor, expected[i].Anchor) << "section " << i + 1;
    EXPECT_EQ(section.Number, expected[i].Number) << "section " << i + 1;
    EXPECT_EQ(section.Heading, expected[i].Heading) << "section " << i + 1;
    EXPECT_EQ(section.Body, expected[i].Body) << "section " << i + 1;
    EXPECT_EQ(section.Length, expected[i].Length) << "section " << i + 1;
  }
}

TEST(SearchDocument, TermsCountBodyOnceHeadingThreeTimesAndTheTitleAsSectionZero) {
  struct Case {
    const char* Term;
    std::vector<std::pair<uint32_t, uint32_t>> Sections;
  };
  const Case cases[] = {
      // "Widgets" of the header, of the title, of every heading and body.
      {"widget", {{0, 1}, {1, 1}, {2, 1}, {4, 1}, {5, 3 + 2}}},
      {"frobnic", {{1, 1}, {2, 1}, {4, 1}}},
      {"three-way", {{4, 1}}},
      {"three", {{4, 1}}},
      {"introduct", {{4, 3}}},
      {"handl", {{5, 3}}},
      {"9999", {{1, 1}}},
      // The running head and the footers are no section's.
      {"page", {}},
      {"writer", {{1, 1}}},
      // Nor is the table of contents.
      {"content", {{3, 3}}},
      {"titl", {{0, 1}}},
  };
  const SearchDocument document = SearchDocumentOf(Paginated, "The Widgets' Title");
  for (const Case& c : cases) EXPECT_EQ(SectionsOf(document, c.Term), c.Sections) << c.Term;
  EXPECT_TRUE(std::is_sorted(document.Terms.begin(), document.Terms.end(),
                             [](const DocumentTerm& a, const DocumentTerm& b) { return a.Term < b.Term; }));
}

TEST(SearchDocument, FormsNameTheirTermsAndTermsWrittenAsTheyAreAreForms) {
  const SearchDocument document = SearchDocumentOf("Connections connected.\nconnect me: HTTP/2");
  std::vector<std::pair<std::string, std::string>> forms;
  for (const auto& [form, term] : document.Forms) forms.emplace_back(form, document.Terms[term].Term);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"connected", "connect"}, {"connections", "connect"}, {"title", "titl"}};
  EXPECT_EQ(forms, expected);
  for (const DocumentTerm& term : document.Terms) {
    const bool writtenAsIs = term.Term == "connect" || term.Term == "http/2" || term.Term == "http" ||
                             term.Term == "2" || term.Term == "me" || term.Term == "a";
    EXPECT_EQ(term.IsForm, writtenAsIs) << term.Term;
  }
}

TEST(SearchDocument, ATextInTheCodePageIsDecodedAsItsPageIs) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string Body;
  };
  const Case cases[] = {
      // 0xE9 is no UTF-8 alone: the whole text is read in the code page.
      {"code page", "caf\xE9 cr\xE8me", "caf\xC3\xA9 cr\xC3\xA8me"},
      {"UTF-8", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"a byte-order mark", "\xEF\xBB\xBFword", "word"},
      {"form feeds that lead a line", "\f\fword", "word"},
      // The text file parts its sections and fields with them.
      {"separators of the text file", "a\x1E" "b\x1F" "c", "a b c"},
  };
  for (const Case& c : cases) {
    const SearchDocument document = SearchDocumentOf(c.Text);
    ASSERT_EQ(document.Sections.size(), 1u) << c.Name;
    EXPECT_EQ(document.Sections[0].Body, c.Body) << c.Name;
  }
}

}  // namespace
}  // namespace tocsmith::library
