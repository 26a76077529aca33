/*
 * Checks ReadHeader, which makes an RfcEntry from an RFC's first page: its number, title, authors,
 * date, category, the RFCs it obsoletes and updates, and its series ids. HeaderOf takes a text the
 * way a library build does, passing each line through an OutlineBuilder and reading the finished
 * outline. ReadHeader also takes plain lines, with an optional number and title that take the
 * place of what the lines say.
 */
#include "library/rfc_header.h"

#include <gtest/gtest.h>

#include "expect_entry.h"
#include "linked/outline.h"

namespace tocsmith::library {
namespace {

using Numbers = std::vector<std::string>;

// The entry the header reader makes of a text, through the outline's pass
// over it, as a library build reads each RFC.
RfcEntry HeaderOf(std::string_view text) {
  linked::OutlineBuilder builder;
  size_t pos = 0;
  // The text is split at '\n'. A text that ends in '\n' gives no empty last line, because pos then
  // equals the size and the loop stops.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    builder.Add(text.substr(pos, end - pos));
    pos = end + 1;
  }
  // The header reader works on the outline, so the whole text is outlined first.
  return ReadHeader(builder.Finish());
}

TEST(RfcHeader, ReadsTheFirstPage) {
  struct Case {
    const char* Name;
    std::string Text;
    RfcEntry Expected;
  };
  // The cases show, in order: affiliations in the right column are not authors, and "de Groot"
  // keeps its particle; "09001" loses its zeros, "STD: 7" becomes STD0007, and "(if approved)"
  // adds nothing; "(ISI)" is dropped, "Editor" becomes "Ed.", "0882" and "RFC-973" give 882 and
  // 973, and "October 16, 1985" loses its day; "Informational" with no "Category:" label sets no
  // category; a trailing comma is skipped; the first of April keeps its day; a draft gives no
  // number; an unmapped category stays as written.
  const Case cases[] = {
      {"two columns, authors among affiliations",
       "Network Working Group                                      R. Fielding\n"
       "Request for Comments: 2616                                   UC Irvine\n"
       "Obsoletes: 2068                                              J. Gettys\n"
       "Category: Standards Track                                   Compaq/W3C\n"
       "                                                         G. J. de Groot\n"
       "                                                       Example Co., Inc.\n"
       "                                                              June 1999\n"
       "\n"
       "\n"
       "                  Hypertext Transfer Protocol -- HTTP/1.1\n"
       "\n"
       "Status of this Memo\n",
       {"2616", "Hypertext Transfer Protocol -- HTTP/1.1", "R. Fielding, J. Gettys, G. J. de Groot", "June 1999",
        "Standards Track", {"2068"}, {}, {}, {}, {}}},
      {"lists over several lines, a series number, a mapped category",
       "Internet Engineering Task Force (IETF)                       A. Writer\n"
       "Request for Comments: 09001                                Example Labs\n"
       "STD: 7                                                     B. Other, Ed.\n"
       "Obsoletes: 793, 879, 2873,                                      Elsewhere\n"
       "           6093, 6429                                     \n"
       "Updates: 1011, 1122,                                         August 2022\n"
       "         5961 (if approved)\n"
       "Category: Best-Current-Practice\n"
       "ISSN: 2070-1721\n",
       {"9001", "", "A. Writer, B. Other, Ed.", "August 2022", "BEST CURRENT PRACTICE", {"793", "879", "2873", "6093",
        "6429"}, {}, {"1011", "1122", "5961"}, {}, {"STD0007"}}},
      {"older forms of the lists and the date",
       "Network Working Group                                  J. Postel (ISI)\n"
       "Request for Comments: 959                            J. Reynolds, Editor\n"
       "Obsoletes RFC: 765 (IEN 149)                            October 16, 1985\n"
       "Updates RFCs 0882, 883 and RFC-973\n"
       "BCP: 14                                                    Informational\n",
       {"959", "", "J. Postel, J. Reynolds, Ed.", "October 1985", "", {"765"}, {}, {"882", "883", "973"}, {}, {"BCP0014"}}},
      {"a series number followed by a comma",
       "Request for Comments: 2119                                    S. Bradner\n"
       "BCP: 1234,                                                    March 1997\n",
       {"2119", "", "S. Bradner", "March 1997", "", {}, {}, {}, {}, {"BCP1234"}}},
      {"the first of April keeps its day",
       "Network Working Group                                        D. Waitzman\n"
       "Request for Comments: 1149                                       BBN STC\n"
       "Category: Experimental                                    1 April 1990\n",
       {"1149", "", "D. Waitzman", "1 April 1990", "EXPERIMENTAL", {}, {}, {}, {}, {}}},
      {"a draft names no number and no relation",
       "Internet Engineering Task Force                                 P. Vixie\n"
       "Internet-Draft                               Internet Systems Consortium\n"
       "Intended status: Informational                              May 10, 2012\n",
       {"", "", "P. Vixie", "May 2012", "", {}, {}, {}, {}, {}}},
      {"a category nobody maps and a list without numbers",
       "Request for Comments: 2551                                    S. Bradner\n"
       "Obsoletes: MMXXVI                                                1 April 1999\n"
       "Category: Worst Current Practice\n",
       {"2551", "", "S. Bradner", "1 April 1999", "Worst Current Practice", {}, {}, {}, {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const RfcEntry entry = HeaderOf(c.Text);
    ExpectSameEntry(entry, c.Expected);
    // A header names no successors: those come from the index or from other
    // RFCs' headers.
    EXPECT_TRUE(entry.ObsoletedBy.empty() && entry.UpdatedBy.empty());
  }
}

TEST(RfcHeader, LooksForTheNumberOnlyWhenNotGiven) {
  const std::vector<std::string> lines = {"Request for Comments: 2616", "Updates: 2145"};
  EXPECT_EQ(ReadHeader(lines).Number, "2616");
  // A given number wins over "Request for Comments: 2616" and loses its leading zeros, so "0042"
  // gives 42.
  EXPECT_EQ(ReadHeader(lines, "0042", " A Title ").Number, "42");
  // A given title is trimmed of its surrounding blanks.
  EXPECT_EQ(ReadHeader(lines, "42", " A Title ").Title, "A Title");
  // No lines at all give an empty number rather than a failure.
  EXPECT_EQ(ReadHeader(std::vector<std::string>{}).Number, "");
}

}  // namespace
}  // namespace tocsmith::library
