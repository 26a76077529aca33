/*
 * Tests TextLinker, which writes each line of running text as escaped HTML. It links section and
 * appendix references, citations, RFC and subseries mentions, URLs and header relations. The
 * Linked helper first feeds all lines to OutlineBuilder, then swaps in the sample's RFC number,
 * headings and references. It hands every line with its index to one linker so that references can
 * run over line ends. Interrupt drops what a line's end left open. The last test checks that a
 * line too long to look at in one go links as it would from a LineScan of the whole line.
 */
#include "linked/text_links.h"

#include "linked/fragments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tocsmith::linked {
namespace {

// The document under test is RFC 9999 with these section and reference anchors; a key missing
// here, such as "3.2.1" or "C", leaves its reference as plain text.
Outline SampleOutline() {
  Outline outline;
  outline.RfcNumber = "9999";
  outline.SectionIds = {{"3.2", "section-3.2"}, {"4", "section-4"}, {"5.1", "section-5.1"},
                        {"A", "appendix-A"},    {"B.2", "appendix-B.2"}};
  outline.ReferenceIds = {{"RFC2119", "ref-RFC2119"}, {"TLS13", "ref-TLS13"}, {"BCP14", "ref-BCP14"}};
  return outline;
}

// Links every line as running text, with what the first pass notes of the
// lines themselves (the header block, wrapped URLs, citations that open the
// next line) and the sample's headings and references.
std::string Linked(const std::vector<std::string>& lines, std::string_view url = DefaultRfcUrl) {
  OutlineBuilder builder;
  for (const std::string& line : lines) builder.Add(line);
  // The builder's outline keeps what it found in the lines themselves; only the RFC number,
  // section ids and reference ids are replaced, so every case links against the same targets.
  Outline outline = builder.Finish();
  const Outline sample = SampleOutline();
  outline.RfcNumber = sample.RfcNumber;
  outline.SectionIds = sample.SectionIds;
  outline.ReferenceIds = sample.ReferenceIds;
  // The template gives the address of another RFC; DefaultRfcUrl yields the addresses seen in the
  // expected strings.
  const TemplateRfcTargets targets(url);
  // One linker for all lines, so a bare "Section" or a citation before a comma at a line's end can
  // reach into the next line.
  TextLinker linker(outline, targets);
  std::string out;
  for (size_t line = 0; line < lines.size(); ++line) {
    // Append writes no newline of its own, so one is added after each line; the line index goes
    // along with the text.
    linker.Append(out, lines[line], line);
    out += '\n';
  }
  return out;
}

// A section next to another RFC's mention or citation links into that RFC, also across line ends.
// Next to a citation of a document that is no RFC it stays text, and next to this RFC 9999 it
// links locally. Brackets right after a word, a closing parenthesis or an index are no citations,
// but after a citation or an RFC mention they are.
TEST(TextLinksTest, References) {
  struct Case {
    const char* Name;
    std::vector<std::string> Lines;
    // The expected HTML of all lines, each ended by a newline, with <, > and & escaped outside the
    // tags.
    std::string Expected;
  } cases[] = {
      {"section", {"see Section 3.2."}, "see <a href=\"#section-3.2\">Section 3.2</a>.\n"},
      {"small letter", {"in section 4, and"}, "in <a href=\"#section-4\">section 4</a>, and\n"},
      {"list with and", {"Sections 3.2 and 4"}, "<a href=\"#section-3.2\">Sections 3.2</a> and <a href=\"#section-4\">4</a>\n"},
      {"list with commas",
       {"Sections 3.2, 4, and 5.1"},
       "<a href=\"#section-3.2\">Sections 3.2</a>, <a href=\"#section-4\">4</a>, and <a href=\"#section-5.1\">5.1</a>\n"},
      {"appendix", {"Appendix A and Appendix B.2"},
       "<a href=\"#appendix-A\">Appendix A</a> and <a href=\"#appendix-B.2\">Appendix B.2</a>\n"},
      {"number on the next line",
       {"   as described in Section", "   3.2 below"},
       "   as described in Section\n   <a href=\"#section-3.2\">3.2</a> below\n"},
      {"missing target stays text", {"Section 3.2.1 and Appendix C"}, "Section 3.2.1 and Appendix C\n"},
      {"a number this document's do not look like", {"Section 4.e of the Provisions"}, "Section 4.e of the Provisions\n"},
      {"no word inside a word", {"Subsection 3.2 and appendixes"}, "Subsection 3.2 and appendixes\n"},
      {"other RFC's section",
       {"Section 4 of [RFC9001]"},
       "<a href=\"https://www.rfc-editor.org/rfc/rfc9001#section-4\">Section 4</a> of "
       "<a href=\"https://www.rfc-editor.org/rfc/rfc9001\">[RFC9001]</a>\n"},
      {"other RFC's section, plain mention",
       {"Section 3.2 of RFC 9001"},
       "<a href=\"https://www.rfc-editor.org/rfc/rfc9001#section-3.2\">Section 3.2</a> of "
       "<a href=\"https://www.rfc-editor.org/rfc/rfc9001\">RFC 9001</a>\n"},
      {"citation first",
       {"[RFC2119], Section 4"},
       "<a href=\"#ref-RFC2119\">[RFC2119]</a>, <a href=\"https://www.rfc-editor.org/rfc/rfc2119#section-4\">Section 4</a>\n"},
      {"citation first, the section opening the next line",
       {"   as in [RFC2119],", "   Section 4 says"},
       "   as in <a href=\"#ref-RFC2119\">[RFC2119]</a>,\n"
       "   <a href=\"https://www.rfc-editor.org/rfc/rfc2119#section-4\">Section 4</a> says\n"},
      {"mention first",
       {"RFC 2616, Section 4 and RFC1123 section 3.2 of this document"},
       "<a href=\"https://www.rfc-editor.org/rfc/rfc2616\">RFC 2616</a>, "
       "<a href=\"https://www.rfc-editor.org/rfc/rfc2616#section-4\">Section 4</a> and "
       "<a href=\"https://www.rfc-editor.org/rfc/rfc1123\">RFC1123</a> <a href=\"#section-3.2\">section 3.2</a> of this document\n"},
      {"\"in\" a citation",
       {"Section 4 in [RFC2119]; Section 3.2 in [TLS13]; Section 5.1 in the order given"},
       "<a href=\"https://www.rfc-editor.org/rfc/rfc2119#section-4\">Section 4</a> in <a href=\"#ref-RFC2119\">[RFC2119]</a>; "
       "Section 3.2 in <a href=\"#ref-TLS13\">[TLS13]</a>; <a href=\"#section-5.1\">Section 5.1</a> in the order given\n"},
      {"section in parentheses after a mention",
       {"RFC 7657 (Sections 3.2 and 4) and ([TLS13] Section 4)"},
       "<a href=\"https://www.rfc-editor.org/rfc/rfc7657\">RFC 7657</a> "
       "(<a href=\"https://www.rfc-editor.org/rfc/rfc7657#section-3.2\">Sections 3.2</a> and "
       "<a href=\"https://www.rfc-editor.org/rfc/rfc7657#section-4\">4</a>) and (<a href=\"#ref-TLS13\">[TLS13]</a> Section 4)\n"},
      {"possessive mention", {"RFC 793's Section 4"},
       "<a href=\"https://www.rfc-editor.org/rfc/rfc793\">RFC 793</a>'s "
       "<a href=\"https://www.rfc-editor.org/rfc/rfc793#section-4\">Section 4</a>\n"},
      {"mention in brackets first",
       {"[RFC 2616], Section 4"},
       "[<a href=\"https://www.rfc-editor.org/rfc/rfc2616\">RFC 2616</a>], "
       "<a href=\"https://www.rfc-editor.org/rfc/rfc2616#section-4\">Section 4</a>\n"},
      {"citation first, the number opening the next line",
       {"   as in [RFC2119], Section", "   4 says"},
       "   as in <a href=\"#ref-RFC2119\">[RFC2119]</a>, Section\n"
       "   <a href=\"https://www.rfc-editor.org/rfc/rfc2119#section-4\">4</a> says\n"},
      {"a citation that does not end its line, or a paragraph between",
       {"   [RFC2119] and others,", "   Section 4; [RFC2119],", "", "   Section 4"},
       "   <a href=\"#ref-RFC2119\">[RFC2119]</a> and others,\n"
       "   <a href=\"#section-4\">Section 4</a>; <a href=\"#ref-RFC2119\">[RFC2119]</a>,\n\n"
       "   <a href=\"#section-4\">Section 4</a>\n"},
      {"section of a document that is no RFC", {"Section 4 of [TLS13]"}, "Section 4 of <a href=\"#ref-TLS13\">[TLS13]</a>\n"},
      {"section of a document that is no RFC, cited first",
       {"from [TLS13], Section 4 and [TLS13] section 4;", "[TLS13],", "Section 4; [TLS13], Section", "4."},
       "from <a href=\"#ref-TLS13\">[TLS13]</a>, Section 4 and <a href=\"#ref-TLS13\">[TLS13]</a> section 4;\n"
       "<a href=\"#ref-TLS13\">[TLS13]</a>,\nSection 4; <a href=\"#ref-TLS13\">[TLS13]</a>, Section\n4.\n"},
      {"citations", {"per [RFC2119] and [TLS13] but not [NOPE]"},
       "per <a href=\"#ref-RFC2119\">[RFC2119]</a> and <a href=\"#ref-TLS13\">[TLS13]</a> but not [NOPE]\n"},
      {"indexes in code are no citations",
       {"argv[TLS13], f(x)[TLS13], a[1][TLS13] but [RFC2119][TLS13] and RFC 8446[TLS13]"},
       "argv[TLS13], f(x)[TLS13], a[1][TLS13] but <a href=\"#ref-RFC2119\">[RFC2119]</a><a href=\"#ref-TLS13\">[TLS13]</a> "
       "and <a href=\"https://www.rfc-editor.org/rfc/rfc8446\">RFC 8446</a><a href=\"#ref-TLS13\">[TLS13]</a>\n"},
      {"cited RFC without an entry", {"[RFC0791]"}, "<a href=\"https://www.rfc-editor.org/rfc/rfc791\">[RFC0791]</a>\n"},
      {"mentions", {"RFC 2616 and RFC2616, not RFCs 1 or XRFC 7"},
       "<a href=\"https://www.rfc-editor.org/rfc/rfc2616\">RFC 2616</a> and "
       "<a href=\"https://www.rfc-editor.org/rfc/rfc2616\">RFC2616</a>, not RFCs 1 or XRFC 7\n"},
      {"the document itself", {"this RFC 9999 and [RFC9999], Section 4"},
       "this RFC 9999 and [RFC9999], <a href=\"#section-4\">Section 4</a>\n"},
      {"escaped text around links", {"a<b & Section 4 > c"}, "a&lt;b &amp; <a href=\"#section-4\">Section 4</a> &gt; c\n"},
      {"subseries",
       {"BCP 14 [BCP14], STD 7 and [FYI1]; not BCPs 14, STD7a or FYI"},
       "<a href=\"https://www.rfc-editor.org/info/bcp14\">BCP 14</a> <a href=\"#ref-BCP14\">[BCP14]</a>, "
       "<a href=\"https://www.rfc-editor.org/info/std7\">STD 7</a> and "
       "<a href=\"https://www.rfc-editor.org/info/fyi1\">[FYI1]</a>; not BCPs 14, STD7a or FYI\n"},
      {"section of an RFC whose citation opens the next line",
       {"   see Section 4 of", "   [RFC9001] for"},
       "   see <a href=\"https://www.rfc-editor.org/rfc/rfc9001#section-4\">Section 4</a> of\n"
       "   <a href=\"https://www.rfc-editor.org/rfc/rfc9001\">[RFC9001]</a> for\n"},
      {"section of an RFC with \"of\" on the next line",
       {"   Sections 3.2 and 4", "   of RFC 9001"},
       "   <a href=\"https://www.rfc-editor.org/rfc/rfc9001#section-3.2\">Sections 3.2</a> and "
       "<a href=\"https://www.rfc-editor.org/rfc/rfc9001#section-4\">4</a>\n"
       "   of <a href=\"https://www.rfc-editor.org/rfc/rfc9001\">RFC 9001</a>\n"},
      {"section of an RFC over three lines",
       {"   in Section", "   4 of", "   RFC 9001."},
       "   in Section\n   <a href=\"https://www.rfc-editor.org/rfc/rfc9001#section-4\">4</a> of\n"
       "   <a href=\"https://www.rfc-editor.org/rfc/rfc9001\">RFC 9001</a>.\n"},
      {"own section, the next line citing this document",
       {"   Section 4 of", "   [RFC9999]"},
       "   <a href=\"#section-4\">Section 4</a> of\n   [RFC9999]\n"},
      {"section of a document that is no RFC, cited on the next line",
       {"   Section 4 of", "   [TLS13]"},
       "   Section 4 of\n   <a href=\"#ref-TLS13\">[TLS13]</a>\n"},
      {"section of a document named in words",
       {"Section 2.3 of the base document, Section 4 of NAOL, Section 3.2 of", "   the companion document"},
       "Section 2.3 of the base document, Section 4 of NAOL, Section 3.2 of\n   the companion document\n"},
      {"older RFCs' mentions",
       {"Section 3.2 of RFC-791 and RFC-822"},
       "<a href=\"https://www.rfc-editor.org/rfc/rfc791#section-3.2\">Section 3.2</a> of "
       "<a href=\"https://www.rfc-editor.org/rfc/rfc791\">RFC-791</a> and "
       "<a href=\"https://www.rfc-editor.org/rfc/rfc822\">RFC-822</a>\n"},
      {"other series' standards", {"MIL-STD-1777 and MIL-STD 1778"}, "MIL-STD-1777 and MIL-STD 1778\n"},
      {"own section when the next line cites nothing",
       {"   Section 4", "   of this memo"},
       "   <a href=\"#section-4\">Section 4</a>\n   of this memo\n"},
      {"URLs, punctuation outside",
       {"see https://example.com/a/b. or (ftp://ftp.example.org/a_(b)), http://example.com:8080/?q=1;"},
       "see <a href=\"https://example.com/a/b\">https://example.com/a/b</a>. or "
       "(<a href=\"ftp://ftp.example.org/a_(b)\">ftp://ftp.example.org/a_(b)</a>), "
       "<a href=\"http://example.com:8080/?q=1\">http://example.com:8080/?q=1</a>;\n"},
      {"URLs in angle brackets keep their punctuation",
       {"<http://example.com/x.>, <URL:http://example.com/y;>"},
       "&lt;<a href=\"http://example.com/x.\">http://example.com/x.</a>&gt;, "
       "&lt;URL:<a href=\"http://example.com/y;\">http://example.com/y;</a>&gt;\n"},
      {"URL with markup and characters to escape",
       {"http://example.com/?a=1&b=<2> http://example.com/{id}|x%zz#a#b"},
       "<a href=\"http://example.com/?a=1&amp;b=\">http://example.com/?a=1&amp;b=</a>&lt;2&gt; "
       "<a href=\"http://example.com/%7Bid%7D%7Cx%25zz#a%23b\">http://example.com/{id}|x%zz#a#b</a>\n"},
      {"no URL", {"http://host:port/a&b, http://, xhttp://a.example, http://300.1.1.1/"},
       "http://host:port/a&amp;b, http://, xhttp://a.example, http://300.1.1.1/\n"},
      {"URL broken inside angle brackets",
       {"   see <https://example.com/a-", "   b/c.html>."},
       "   see &lt;<a href=\"https://example.com/a-b/c.html\">https://example.com/a-</a>\n"
       "   <a href=\"https://example.com/a-b/c.html\">b/c.html</a>&gt;.\n"},
      {"URL left open",
       {"   see <https://example.com/a.", "", "   b>"},
       "   see &lt;<a href=\"https://example.com/a\">https://example.com/a</a>.\n\n   b&gt;\n"},
  };
  for (const auto& c : cases) {
    // The case name is streamed into the failure message in place of a scoped trace.
    EXPECT_EQ(Linked(c.Lines), c.Expected) << c.Name;
  }
}

// Numbers after Obsoletes, Updates, Obsoleted by and BCP link, also on an indented continuation
// line. "0791" links to rfc791 but keeps its text. IEN numbers and this document's 9999 stay text.
// After the empty line the header block is over, so the last "Obsoletes: 1" is plain.
TEST(TextLinksTest, HeaderRelations) {
  // The common start of every RFC link in the expected text.
  const std::string rfc = "<a href=\"https://www.rfc-editor.org/rfc/rfc";
  EXPECT_EQ(Linked({"Request for Comments: 9999                       A. Author",
                    "Obsoletes: 2068, 2616,                            Org",
                    "           793                             March 2020",
                    "Updates: RFCs 0791, RFC-1122, and 1123",
                    "Updated by: IENs 109",
                    "Obsoleted by 9999, 1",
                    "BCP: 14",
                    "",
                    "Obsoletes: 1"}),
            "Request for Comments: 9999                       A. Author\n"
            "Obsoletes: " + rfc + "2068\">2068</a>, " + rfc + "2616\">2616</a>,                            Org\n"
            "           " + rfc + "793\">793</a>                             March 2020\n"
            "Updates: RFCs " + rfc + "791\">0791</a>, " + rfc + "1122\">RFC-1122</a>, and " + rfc + "1123\">1123</a>\n"
            "Updated by: IENs 109\n"
            "Obsoleted by 9999, " + rfc + "1\">1</a>\n"
            "BCP: <a href=\"https://www.rfc-editor.org/info/bcp14\">14</a>\n"
            "\n"
            "Obsoletes: 1\n");
}

TEST(TextLinksTest, RfcAddressTemplate) {
  // The number replaces {n} without its leading zeros, so "RFC 0793" links to rfc793.html and its
  // section to rfc793.html#section-3.2.
  EXPECT_EQ(Linked({"RFC 2616, Section 3.2 of RFC 0793"}, "rfc{n}.html"),
            "<a href=\"rfc2616.html\">RFC 2616</a>, <a href=\"rfc793.html#section-3.2\">Section 3.2</a> of "
            "<a href=\"rfc793.html\">RFC 0793</a>\n");
  // Quotes and ampersands from the template are escaped inside the href.
  EXPECT_EQ(Linked({"RFC 1"}, "x?a=\"{n}\"&b={n}"), "<a href=\"x?a=&quot;1&quot;&amp;b=1\">RFC 1</a>\n");
}

TEST(TextLinksTest, InterruptForgetsWhatTheLineEndLeftOpen) {
  const Outline outline = SampleOutline();
  const TemplateRfcTargets targets(DefaultRfcUrl);
  TextLinker linker(outline, targets);
  std::string out;
  linker.Append(out, "see Section", 0);
  linker.Interrupt();
  linker.Append(out, "4 things", 1);
  EXPECT_EQ(out, "see Section4 things");
  out.clear();
  linker.Append(out, "[RFC2119],", 2);
  // The citation's pull is dropped too: "Section 4" links to this document's own section 4 instead
  // of RFC 2119's.
  linker.Interrupt();
  linker.Append(out, "Section 4", 3);
  EXPECT_EQ(out, "<a href=\"#ref-RFC2119\">[RFC2119]</a>,<a href=\"#section-4\">Section 4</a>");
}

// A line longer than the part the linker looks at in one go: references and
// escapes that start just before, at and just after the parts' seams come
// out as when the line is looked at whole.
TEST(TextLinksTest, ALongLineLinksAsWhenLookedAtWhole) {
  const Outline outline = SampleOutline();
  const TemplateRfcTargets targets(DefaultRfcUrl);
  const std::string unit = "see Section 4 of RFC 2119, [TLS13] & Appendix A; https://example.com/x <b> ";
  for (size_t shift = 0; shift < unit.size(); shift += 7) {
    // The x run shrinks by seven bytes each round, moving the unit's references, ampersand and
    // angle brackets to new offsets; the two copies of the unit put each of them at two offsets
    // per round.
    const std::string line = std::string((size_t{1} << 16) - shift, 'x') + " " + unit + unit;
    TextLinker parts(outline, targets);
    std::string inParts;
    // The raw line goes through the path that looks at it in parts.
    parts.Append(inParts, line, 0);
    // LineScan reads the whole line at once, and Append from the scan gives the output to compare
    // against.
    LineScan scan;
    scan.Read(line);
    TextLinker whole(outline, targets);
    std::string asWhole;
    whole.Append(asWhole, scan, 0);
    EXPECT_EQ(inParts, asWhole) << "shift " << shift;
    // The appendix link must be present, so an output without links on both paths cannot pass.
    EXPECT_NE(asWhole.find("<a href=\"#appendix-A\">"), std::string::npos);
  }
}

}  // namespace
}  // namespace tocsmith::linked
