/*
 * Checks the line-shape recognisers one line at a time: numbered and unnumbered headings,
 * table-of-contents titles and entries, page footers, running heads, reference tags and slugs.
 * Each test passes a literal line to a free function and compares the optional result, or the byte
 * offsets it returns into that line, with the expected part of the text. Rejected look-alikes sit
 * beside the accepted lines, so a change that widens a shape shows up as ordinary text turning
 * into a heading, footer or tag. No test keeps state between calls or depends on another.
 */
#include "linked/line_shapes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tocsmith::linked {
namespace {

// One table row. A Key of nullopt means NumberedHeadingShape must return nothing, and then
// Numbering and Depth go unchecked. Otherwise the defaults fit a one-level section number, so most
// rows give only the key.
struct HeadingCase {
  const char* Name;
  std::string Line;
  std::optional<std::string> Key;  // nothing: not a numbered heading
  // The default for rows that name only a key; appendix and ambiguous rows override it.
  linked::Numbering Numbering = linked::Numbering::Section;
  int Depth = 1;
};

TEST(LineShapesTest, NumberedHeadingsOfEveryEraAndTheirLookAlikes) {
  const HeadingCase cases[] = {
      {"one space", "1. Introduction", "1"},
      {"two spaces", "1.  Introduction", "1"},
      {"no dot", "1 Introduction", "1"},
      {"tab after the number", "7\tSecurity Considerations", "7"},
      {"capitals", "1.  INTRODUCTION", "1"},
      {"deep with punctuation", "3.1.2.  Foo-Bar: Baz (optional)", "3.1.2", Numbering::Section, 3},
      {"hyphen in title", "8.1.1.1 Request-URI", "8.1.1.1", Numbering::Section, 4},
      {"title starts with a digit", "6.2.1.  100 Continue", "6.2.1", Numbering::Section, 3},
      {"title starts small", "3.2.2  http URL", "3.2.2", Numbering::Section, 3},
      {"appendix word", "Appendix A.  Title", "A", Numbering::Appendix},
      {"appendix capitals and colon", "APPENDIX A: TITLE", "A", Numbering::Appendix},
      {"appendix dash", "Appendix B - Collected ABNF", "B", Numbering::Appendix},
      {"appendix alone", "Appendix C", "C", Numbering::Appendix},
      {"roman appendix", "APPENDIX III - RFCs on FTP", "III", Numbering::Appendix},
      {"appendix letter", "A.1.  Title", "A.1", Numbering::Appendix, 2},
      {"appendix letter only", "B.  Examples", "B", Numbering::Appendix},
      {"roman with parts", "II.I  Requests for Comments (RFCs)", "II.I", Numbering::Section, 2},
      {"long roman", "III.  The Host Software", "III", Numbering::Section},
      {"lone roman letter", "I.  INTRODUCTION", "I", Numbering::Ambiguous},
      {"lone five", "V.  RESULTS", "V", Numbering::Ambiguous},
      {"lone fifty is an appendix", "L.  Glossary", "L", Numbering::Appendix},
      {"lone five hundred is an appendix", "D.  Examples", "D", Numbering::Appendix},
      {"roman up to a hundred", "XC.  Notes", "XC", Numbering::Section},
      {"no roman past a hundred", "CD.  Notes", std::nullopt},
      {"appendix with parts", "Appendix B.2.1.  Title", "B.2.1", Numbering::Appendix, 3},
      {"appendix key runs into a word", "Appendix Bx  Title", std::nullopt},
      {"appendix of a small letter", "Appendix b.  Title", std::nullopt},
      {"trailing spaces", "2.  Overview   ", "2"},
      // Look-alikes that stay text.
      {"indented", "   1.  Introduction", std::nullopt},
      {"sentence ends with a full stop", "1. The sender closes the connection.", std::nullopt},
      {"wrapped sentence", "2002. The working group met again", std::nullopt},
      {"small letter after a bare number", "3 bits are reserved", std::nullopt},
      {"article", "A host MUST NOT send", std::nullopt},
      {"toc entry", "1.  Introduction ....................... 4", std::nullopt},
      {"toc entry without leaders", "2.1.     Implementation Model   6", std::nullopt},
      {"comma", "4.  Foo, bar,", std::nullopt},
      {"word", "USA Standard Code", std::nullopt},
      {"number only", "1.", std::nullopt},
      {"page header", "RFC 3261            SIP            June 2002", std::nullopt},
      {"four digits", "1969 Host Software", std::nullopt},
      {"ordinal", "2nd Edition", std::nullopt},
      {"capitalised word", "The Host Software", std::nullopt},
      {"one character", "7", std::nullopt},
  };
  for (const HeadingCase& c : cases) {
    // The rows share one loop, so the trace names the failing row in every message below.
    SCOPED_TRACE(c.Name);
    const auto shape = NumberedHeadingShape(c.Line);
    // ASSERT ends the whole test at the first row whose presence differs, because the lines below
    // dereference both optionals.
    ASSERT_EQ(shape.has_value(), c.Key.has_value());
    if (!shape) continue;
    EXPECT_EQ(shape->Key, *c.Key);
    EXPECT_EQ(shape->Numbering, c.Numbering);
    EXPECT_EQ(shape->Depth, c.Depth);
  }
}

TEST(LineShapesTest, RelaxedShapeAcceptsWhatTheTableOfContentsVouchesFor) {
  // The second argument relaxes the shape for a line the table of contents lists: a title ending
  // with a full stop is refused alone but accepted with the flag.
  EXPECT_FALSE(NumberedHeadingShape("5.2.5. Handle Duplicate COOKIE-ACK."));
  EXPECT_TRUE(NumberedHeadingShape("5.2.5. Handle Duplicate COOKIE-ACK.", true));
  // NumberEnd is the offset just past the number's dot: 2 for "1.", and 11 for "Appendix A.",
  // where "A" sits at offset 9 and its dot at 10.
  EXPECT_EQ(NumberedHeadingShape("1.  Introduction").value().NumberEnd, 2u);
  EXPECT_EQ(NumberedHeadingShape("Appendix A.  Title").value().NumberEnd, 11u);
}

// IsUnnumberedHeadingTitle takes a known front- or back-matter title at column one, in mixed or
// upper case, optionally with a colon; indented, extended or empty lines fail.
// LooksLikeSectionTitle is looser and takes unlisted capitalised titles. It refuses indents,
// digits, a trailing full stop, a double space, small-letter words, host lists, grammar rules and
// over-long lines.
TEST(LineShapesTest, UnnumberedTitles) {
  for (const char* line : {"Abstract", "Status of This Memo", "STATUS OF THIS MEMO", "Authors' Addresses",
                           "Author's Address", "Table of Contents", "Acknowledgements", "Full Copyright Statement",
                           "References:"}) {
    EXPECT_TRUE(IsUnnumberedHeadingTitle(line)) << line;
  }
  for (const char* line : {"   Abstract", "Abstract syntax", "Contents of the message", ""}) {
    EXPECT_FALSE(IsUnnumberedHeadingTitle(line)) << line;
  }
  for (const char* line : {"Destination Unreachable Message", "SYNTAX AND CONVENTIONS", "Overview and Rational",
                           "Author(s)"}) {
    EXPECT_TRUE(LooksLikeSectionTitle(line)) << line;
  }
  for (const char* line : {"   Indented Title", "A.ISI.EDU XX.LCS.MIT.EDU SRI-NIC.ARPA", "Via = \"VIA\" FWS Link CFWS",
                           "Title With 2 Numbers", "Ends Like A Sentence.", "Words  Apart", "The host sends replies",
                           "A Title That Is Far Too Long To Be The Title Of Any Section"}) {
    EXPECT_FALSE(LooksLikeSectionTitle(line)) << line;
  }
  // Unlike IsUnnumberedHeadingTitle, IsTocTitle accepts a centred indent and a bare CONTENTS, but
  // not a sentence that merely begins with the word.
  EXPECT_TRUE(IsTocTitle("                           Table of Contents"));
  EXPECT_TRUE(IsTocTitle("CONTENTS"));
  EXPECT_FALSE(IsTocTitle("Contents of the message"));
}

// FooterPage returns the text inside a bracketed page marker at either end of the line. It accepts
// either case of "Page", extra spaces before the number, and Roman numerals in either case. A
// marker inside running text, escaped in a pattern, glued to the word before it, or followed by a
// sentence yields nothing.
TEST(LineShapesTest, Footers) {
  struct Case {
    const char* Line;
    const char* Page;  // nullptr: no footer
  } cases[] = {
      {"Postel & Reynolds            Informational                      [Page 1]", "1"},
      {"Rosenberg, et. al.          Standards Track                  [Page 269]", "269"},
      {"                                                                [Page 1]", "1"},
      {"Postel                                                         [page 3]", "3"},
      {"[Page 2]                                                         Postel", "2"},
      {"Cerf                                                          [Page iv]", "iv"},
      {"Author                                                    [Page XXXVII]", "XXXVII"},
      {"Author                                                       [Page mcm]", "mcm"},
      {"Someone                                                      [Page  12]", "12"},
      {"      the right ([Page N]).", nullptr},
      {"   s/FORMFEED(\\[Page\\s+\\d+\\])\\s+/        \\1\\n\\f\\n/g;", nullptr},
      {"See the footer[Page 3]", nullptr},
      {"[Page 2] is where it starts", nullptr},
  };
  for (const Case& c : cases) {
    const auto page = FooterPage(c.Line);
    // ASSERT stops before *page is read on a row whose presence differs.
    ASSERT_EQ(page.has_value(), c.Page != nullptr) << c.Line;
    if (page) {
      EXPECT_EQ(*page, c.Page) << c.Line;
    }
  }
}

// IsRunningHeadStart takes the top line of a page: a document name with a title and a date, a date
// pushed right alone, or a title with a year at the far right. A heading, indented prose and a
// table entry ending in a page number are refused.
TEST(LineShapesTest, RunningHeadStarts) {
  EXPECT_TRUE(IsRunningHeadStart("RFC 3261            SIP: Session Initiation Protocol           June 2002"));
  EXPECT_TRUE(IsRunningHeadStart("Internet-Draft        Sample Protocol          March 2024"));
  EXPECT_TRUE(IsRunningHeadStart("                                                          September 1981"));
  EXPECT_TRUE(IsRunningHeadStart("Sample Protocol                                               2024"));
  EXPECT_FALSE(IsRunningHeadStart("1.  Introduction"));
  EXPECT_FALSE(IsRunningHeadStart("   The protocol carries messages."));
  EXPECT_FALSE(IsRunningHeadStart("1.       Introduction   1"));
}

// ParseTocEntry returns the key and offsets into the line. The linked range runs from the number
// or the title's first word to the title's end, leaving out the indent, the leaders and the page.
// An empty page range means no page was found, and an empty key means an unnumbered entry.
TEST(LineShapesTest, TableOfContentsEntries) {
  struct Case {
    const char* Name;
    std::string Line;
    std::string Key;
    std::string Linked;  // the part linked to the heading
    std::string Page;
  } cases[] = {
      {"dot leaders", "   1.  Introduction ....................................    3", "1", "1.  Introduction", "3"},
      {"deep", "     2.1.  Terms ......................................... 12", "2.1", "2.1.  Terms", "12"},
      {"roman page", "PREFACE ..........................................   iii", "", "PREFACE", "iii"},
      {"appendix word", "   Appendix A.  Collected ABNF .......................  90", "A", "Appendix A.  Collected ABNF", "90"},
      {"two spaces, no leaders", "1.       Introduction   1", "1", "1.       Introduction", "1"},
      {"no page", "  3.4.  Bidirectional Stream States", "3.4", "3.4.  Bidirectional Stream States", ""},
      {"unnumbered", "   Authors' Addresses ...........................  40", "", "Authors' Addresses", "40"},
      {"wrapped title's end", "         More Words of the Title ..................  7", "", "More Words of the Title", "7"},
      {"title ending in a number", "   2.  HTTP/2", "2", "2.  HTTP/2", ""},
      {"capital roman page", "   Preface ........................................   XIV", "", "Preface", "XIV"},
      // Unlike its heading, the table's entry of a Roman appendix has no key.
      {"roman appendix", "   Appendix III  Foo ..............................  12", "", "Appendix III  Foo", "12"},
      {"appendix with parts", "   Appendix B.2  Foo ..............................  12", "B.2", "Appendix B.2  Foo", "12"},
      // Words of D and M at a title's end are no page numbers.
      {"word of roman letters", "   Who did   mid", "", "Who did   mid", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto entry = ParseTocEntry(c.Line);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Key, c.Key);
    // The substr calls rely on Begin <= End for both ranges; an entry without a page has PageBegin
    // equal to PageEnd, which gives the empty string the rows expect.
    EXPECT_EQ(c.Line.substr(entry->LinkBegin, entry->LinkEnd - entry->LinkBegin), c.Linked);
    EXPECT_EQ(c.Line.substr(entry->PageBegin, entry->PageEnd - entry->PageBegin), c.Page);
  }
  // A line of spaces alone is no entry at all, unlike a bare title.
  EXPECT_FALSE(ParseTocEntry("     "));
}

// ReferenceTag accepts a bracketed single-token tag at the start of a reference entry, with little
// or no indent. Too deep an indent, a comma after the bracket, a space inside it or text before it
// yields nothing.
TEST(LineShapesTest, ReferenceTags) {
  struct Case {
    const char* Line;
    const char* Tag;  // nullptr: none
  } cases[] = {
      {"   [RFC2119]  Bradner, S., \"Key words for use in RFCs\",", "RFC2119"},
      {"   [I-D.ietf-quic-tls]", "I-D.ietf-quic-tls"},
      {"[1]  Cerf, V., \"The Catenet Model\"", "1"},
      {"   [TLS13]    Rescorla, E.,", "TLS13"},
      {"                [RFC2119] is indented too far", nullptr},
      {"   [RFC2119], Section 3 says", nullptr},
      {"   [two words]  Someone", nullptr},
      {"   see [RFC2119]", nullptr},
  };
  for (const Case& c : cases) {
    const auto tag = ReferenceTag(c.Line);
    ASSERT_EQ(tag.has_value(), c.Tag != nullptr) << c.Line;
    if (tag) {
      // The tag is read back out of the line passed in, so it must be the same line that was
      // parsed.
      EXPECT_EQ(tag->Tag(c.Line), c.Tag) << c.Line;
    }
  }
}

// Slug lowers the case, drops punctuation such as apostrophes and parentheses, joins words with
// single hyphens and trims the ends. It falls back to "heading" when nothing is left, as "--"
// shows.
TEST(LineShapesTest, Slugs) {
  EXPECT_EQ(Slug("Status of This Memo"), "status-of-this-memo");
  EXPECT_EQ(Slug("Authors' Addresses"), "authors-addresses");
  EXPECT_EQ(Slug("  Abstract  "), "abstract");
  EXPECT_EQ(Slug("--"), "heading");
  EXPECT_EQ(Slug("IANA Considerations (new)"), "iana-considerations-new");
}

}  // namespace
}  // namespace tocsmith::linked
