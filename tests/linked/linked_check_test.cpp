/*
 * Tests the checker for linked-style documents against one small hand-made RFC and its linked
 * HTML. Most tests start from the pair Input/Good, patch Good with Replaced, run
 * CheckLinkedDocument, and then either look for a fragment in the joined failure messages or read
 * the counts in LinkedReport. Because Good passes on its own, any failure or wrong target that
 * appears can be laid to the patch. The last two tests call ExpectedMainLines, ReadInputText and
 * FindTocEntries directly to pin down how input bytes become lines and which lines count as
 * table-of-contents entries.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "input_text.h"
#include "linked_check.h"
#include "toc_entries.h"

namespace tocsmith::testing {
namespace {

// A small RFC and a linked document made from it by hand, the way the markup
// is described: every check below starts from this pair and breaks one thing.
const std::string Input =
    "Network Working Group                                          A. Writer\n"
    "Request for Comments: 9999                                  Example Labs\n"
    "\n"
    "Table of Contents\n"
    "\n"
    "   1.  Introduction ........................................ 1\n"
    "   2.  Terms ............................................... 2\n"
    "   Appendix A.  Extra ...................................... 2\n"
    "\n"
    "1.  Introduction\n"
    "\n"
    "   See Section 2, Appendix A, [RFC2119] and RFC 2616 <&>.\n"
    "\n"
    "Writer                                                          [Page 1]\n"
    "\f\n"
    "RFC 9999                        Sample                       March 2024\n"
    "\n"
    "2.  Terms\n"
    "\n"
    "   None\x1B.\n"
    "\n"
    "3.  References\n"
    "\n"
    "   [RFC2119]  Bradner, S., \"Key words\".\n"
    "\n"
    "Appendix A.  Extra\n"
    "\n"
    "Writer                                                          [Page 2]\n";

const std::string Good = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>RFC 9999: Sample</title>
<style>main { white-space: pre }</style>
</head>
<body id="top">
<nav class="jump" aria-label="Jump to"><a href="#top">Top</a> <a href="#table-of-contents">Contents</a></nav>
<main>
<div class="page" id="page-1">Network Working Group                                          A. Writer
Request for Comments: 9999                                  Example Labs

<h2 id="table-of-contents"><a class="self" href="#table-of-contents">Table of Contents</a></h2>

   <a href="#section-1">1.  Introduction</a> ........................................ <a href="#page-1">1</a>
   <a href="#section-2">2.  Terms</a> ............................................... <a href="#page-2">2</a>
   <a href="#appendix-A">Appendix A.  Extra</a> ...................................... <a href="#page-2">2</a>

<h2 id="section-1"><a class="self" href="#section-1">1.</a>  Introduction</h2>

   See <a href="#section-2">Section 2</a>, <a href="#appendix-A">Appendix A</a>, <a href="#ref-RFC2119">[RFC2119]</a> and <a href="https://www.rfc-editor.org/rfc/rfc2616">RFC 2616</a> &lt;&amp;&gt;.

<span class="running">Writer                                                          [Page 1]</span>
</div><div class="page" id="page-2">
<span class="running">RFC 9999                        Sample                       March 2024</span>

<h2 id="section-2"><a class="self" href="#section-2">2.</a>  Terms</h2>

   None&#x241B;.

<h2 id="section-3"><a class="self" href="#section-3">3.</a>  References</h2>

   <span class="ref" id="ref-RFC2119">[RFC2119]</span>  Bradner, S., "Key words".

<h2 id="appendix-A"><a class="self" href="#appendix-A">Appendix A.</a>  Extra</h2>

<span class="running">Writer                                                          [Page 2]</span>
</div>
</main>
</body>
</html>
)";

// Each pair is applied in order to the text that earlier pairs left behind, so a swap of two ids
// must go through a placeholder such as "swap". Replacing id="section-1" with id="section-2"
// directly would make the next find hit the wrong element.
std::string Replaced(std::string text, const std::vector<std::pair<std::string, std::string>>& changes) {
  for (const auto& [from, to] : changes) {
    // Only the first occurrence changes, so a snippet must be unique. For example, the "Section 2"
    // suffix keeps the href in the "See" line apart from the contents entry with the same href.
    const size_t at = text.find(from);
    if (at == std::string::npos) {
      // A snippet missing from the sample is recorded as a test failure and skipped, so an
      // outdated row cannot pass unnoticed.
      ADD_FAILURE() << "the sample lacks " << from;
      continue;
    }
    text.replace(at, from.size(), to);
  }
  return text;
}

// Joins the failure sentences one per line, so a test can search all messages for a fragment at
// once and print every message when the search fails.
std::string AllFailures(const LinkedReport& report) {
  std::string all;
  for (const std::string& failure : report.Failures) all += failure + "\n";
  return all;
}

TEST(LinkedCheck, TheHandMadeDocumentPasses) {
  const LinkedReport report = CheckLinkedDocument(Input, Good);
  EXPECT_TRUE(report.Failures.empty()) << AllFailures(report);
  EXPECT_TRUE(report.TextEqual);
  EXPECT_EQ(report.InternalLinks, 16);
  EXPECT_EQ(report.ExternalLinks, 1);
  EXPECT_EQ(report.DanglingLinks, 0);
  EXPECT_EQ(report.WrongTargets, 0);
  EXPECT_EQ(report.TocEntriesFound, 3);
  EXPECT_EQ(report.TocEntriesLinked, 3);
}

// Each row breaks the document (the swaps go through a placeholder) and names
// the failure that must follow.
TEST(LinkedCheck, EachFaultIsCaught) {
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Changes;
    // Matched as a substring of the joined messages, not as a whole message.
    std::string Failure;  // a part of one failure message
  };
  const Case cases[] = {
      {"no doctype", {{"<!DOCTYPE html>\n", ""}}, "shape: the document does not begin with <!DOCTYPE html>"},
      {"no language", {{"<html lang=\"en\">", "<html>"}}, "lacks lang=\"en\""},
      {"other charset", {{"charset=\"utf-8\"", "charset=\"windows-1252\""}}, "no <meta charset=\"utf-8\">"},
      {"no viewport", {{"name=\"viewport\"", "name=\"author\""}}, "no viewport <meta>"},
      {"two mains", {{"</main>\n", "</main>\n<main></main>\n"}}, "2 <main> elements"},
      {"a script", {{"</head>", "<script>let x;</script></head>"}}, "holds a <script>"},
      {"a style sheet from elsewhere",
       {{"</head>", "<link rel=\"stylesheet\" href=\"https://example.org/a.css\"></head>"}},
       "loads an outside resource"},
      {"an image from elsewhere", {{"</nav>", "<img src=\"http://example.org/a.png\" alt=\"\"></nav>"}},
       "loads an outside resource"},
      {"a CSS import", {{"<style>", "<style>@import \"x.css\";"}}, "imports another style sheet"},
      {"a tag left open", {{"  Terms</h2>", "  Terms</h3>"}}, "markup:"},
      {"a repeated id", {{"<nav class=\"jump\"", "<nav id=\"section-2\" class=\"jump\""}},
       "the id \"section-2\" stands more than once"},
      {"a dangling link", {{"href=\"#section-2\">Section 2", "href=\"#section-9\">Section 2"}},
       "dangling link: line 12 \"   See Section 2, Appendix A, [RFC2119] and RFC 2616 <&>.\": href=\"#section-9\""},
      {"section ids swapped",
       {{"id=\"section-1\"", "id=\"swap\""}, {"id=\"section-2\"", "id=\"section-1\""}, {"id=\"swap\"", "id=\"section-2\""}},
       "wrong target: line 6"},
      {"a section id on a paragraph", {{"<h2 id=\"section-3\">", "<p id=\"section-3\">"}, {"  References</h2>", "  References</p>"}},
       "not the heading numbered 3"},
      {"appendix id on a section",
       {{"id=\"appendix-A\"", "id=\"swap\""}, {"id=\"section-3\"", "id=\"appendix-A\""}, {"id=\"swap\"", "id=\"section-3\""}},
       "not the heading of appendix A"},
      {"page ids swapped",
       {{"id=\"page-1\"", "id=\"swap\""}, {"id=\"page-2\"", "id=\"page-1\""}, {"id=\"swap\"", "id=\"page-2\""}},
       "not a div.page with the footer [Page 1]"},
      {"reference id on its heading",
       {{"<span class=\"ref\" id=\"ref-RFC2119\">", "<span class=\"ref\">"}, {"<h2 id=\"section-3\">", "<h2 id=\"ref-RFC2119\">"}},
       "not the reference [RFC2119]"},
      {"a word changed", {{"  Terms</h2>", "  Terms!</h2>"}},
       "text: <main> differs from the input at line 18: expected \"2.  Terms\", found \"2.  Terms!\""},
      {"a line dropped", {{"   None&#x241B;.\n", ""}}, "text: <main> differs from the input at line 20"},
      {"a control shown as '?'", {{"None&#x241B;.", "None?."}}, "expected \"   None\xE2\x90\x9B.\""},
      {"a newline between pages", {{"</div><div", "</div>\n<div"}}, "text: <main> differs from the input at line 16"},
      {"a URL that links elsewhere",
       {{"<a href=\"https://www.rfc-editor.org/rfc/rfc2616\">RFC 2616</a>", "<a href=\"https://example.org/\">http://example.com/</a>"}},
       "href=\"https://example.org/\" is not the URL the link shows"},
      {"a TOC entry without its heading link", {{"<a href=\"#section-2\">2.  Terms</a>", "2.  Terms"}},
       "toc: line 7 \"   2.  Terms ....."},
      {"a TOC entry without its page link", {{"<a href=\"#appendix-A\">Appendix A.  Extra</a> ...................................... <a href=\"#page-2\">2</a>",
                                              "<a href=\"#appendix-A\">Appendix A.  Extra</a> ...................................... 2"}},
       "no link to #page-2, which exists"},
  };
  // A row passes when any failure message contains its fragment; other failures the patch may
  // cause are ignored.
  for (const Case& c : cases) {
    const LinkedReport report = CheckLinkedDocument(Input, Replaced(Good, c.Changes));
    const std::string all = AllFailures(report);
    EXPECT_NE(all.find(c.Failure), std::string::npos) << c.Name << " gave:\n" << all;
  }
}

TEST(LinkedCheck, CountsWhatItFinds) {
  // A link to an id that nothing carries counts only as dangling, never also as a wrong target.
  const LinkedReport dangling = CheckLinkedDocument(
      Input, Replaced(Good, {{"href=\"#section-2\">Section", "href=\"#nowhere\">Section"}}));
  EXPECT_EQ(dangling.DanglingLinks, 1);
  EXPECT_EQ(dangling.WrongTargets, 0);
  // Removing the heading link from one contents entry leaves it found but not linked: 3 found, 2
  // linked.
  const LinkedReport unlinked = CheckLinkedDocument(Input, Replaced(Good, {{"<a href=\"#section-1\">1.  Introduction</a>", "1.  Introduction"}}));
  EXPECT_EQ(unlinked.TocEntriesFound, 3);
  EXPECT_EQ(unlinked.TocEntriesLinked, 2);
  EXPECT_FALSE(CheckLinkedDocument(Input, Replaced(Good, {{"  Terms</h2>", "  Term</h2>"}})).TextEqual);
}

// Each Target is inserted right after <main> together with a link to its own id. Since Good has no
// wrong targets, WrongTargets then judges only that one link. A section id needs an h2 or h3 (not
// h1 or p) whose number matches exactly, with or without its dot; a "-2" suffix marks a repeat.
// Appendix ids need their letter, in any case. Page ids need a div.page whose footer shows that
// page, ignoring case and spaces. Ref ids need a span.ref whose tag matches apart from spaces.
TEST(LinkedCheck, LandingRulesForHeadingsAndPages) {
  struct Case {
    const char* Name;
    std::string Target;  // an element carrying id="x"
    bool Right;
  };
  const Case cases[] = {
      {"section number with dot", "<h3 id=\"section-3.2\">3.2.  Foo</h3>", true},
      {"section number without dot", "<h3 id=\"section-3.2\">3.2 Foo</h3>", true},
      {"repeated heading", "<h3 id=\"section-3.2-2\">3.2.  Foo</h3>", true},
      {"a deeper number", "<h3 id=\"section-3\">3.2.  Foo</h3>", false},
      {"a longer number", "<h3 id=\"section-3\">31.  Foo</h3>", false},
      {"not a heading", "<p id=\"section-3\">3.  Foo</p>", false},
      {"h1 is no section", "<h1 id=\"section-3\">3.  Foo</h1>", false},
      {"appendix in capitals", "<h2 id=\"appendix-A\">APPENDIX A: TITLE</h2>", true},
      {"appendix by letter", "<h3 id=\"appendix-B.2\">B.2.  Title</h3>", true},
      {"another appendix", "<h2 id=\"appendix-A\">Appendix B.  Title</h2>", false},
      {"page marker in lower case", "<div class=\"page\" id=\"page-iv\">text\nWriter   [page iv]\n</div>", true},
      {"page marker with spaces", "<div class=\"page\" id=\"page-12\">Writer   [ Page 12 ]\n</div>", true},
      {"another page", "<div class=\"page\" id=\"page-12\">Writer   [Page 13]\n</div>", false},
      {"page id on a span", "<span id=\"page-12\">Writer   [Page 12]</span>", false},
      {"reference tag with a space", "<span class=\"ref\" id=\"ref-RFC-791\">[RFC 791]</span>", true},
      {"another reference", "<span class=\"ref\" id=\"ref-RFC791\">[RFC792]</span>", false},
  };
  for (const Case& c : cases) {
    // The +4 skips `id="`, and the id runs to the next quote, e.g. "section-3.2-2" from the
    // repeated-heading row.
    const size_t idAt = c.Target.find("id=\"") + 4;
    const std::string id = c.Target.substr(idAt, c.Target.find('"', idAt) - idAt);
    // The inserted markup also breaks the text match with Input, but only WrongTargets is
    // asserted.
    const std::string html = Replaced(Good, {{"<main>\n", "<main>\n" + c.Target + "<a href=\"#" + id + "\">x</a>"}});
    const LinkedReport report = CheckLinkedDocument(Input, html);
    EXPECT_EQ(report.WrongTargets == 0, c.Right) << c.Name << ":\n" << AllFailures(report);
  }
}

// The words around a #section-N link decide whose section it is. A bracketed citation of another
// document, or "RFC n" for any n but 9999 (bare, possessive or before a parenthesis), counts
// against it. So do trailing "of [X]", "of RFC n", "of" plus other words, or "in [X]". In each
// such case the link is a wrong target. Citing [RFC9999], "of this document", "of RFC 9999" and
// "in" before plain words keep it right, and so does the second number of "Sections 1 and 2". The
// context may cross a line break.
TEST(LinkedCheck, ASectionOfACitedDocumentIsNotThisOnes) {
  struct Case {
    const char* Name;
    std::string Before, Link, After;
    bool Right;
  };
  const Case cases[] = {
      {"no citation", "see ", "Section 2", ".", true},
      {"a citation of a document that is no RFC", "[TLS13], ", "Section 2", ".", false},
      {"a citation without a comma", "[TLS13] ", "section 2", ".", false},
      {"a mention of another RFC", "RFC 1122, ", "Section 2", ".", false},
      {"a possessive mention", "RFC 793's ", "Section 2", ".", false},
      {"a mention and a parenthesis", "RFC 7657 (", "Section 2", ")", false},
      {"the number on the next line", "[RFC2119], Section\n   ", "2", ".", false},
      {"a citation of this RFC", "[RFC9999], ", "Section 2", ".", true},
      {"of this document", "[RFC2119], ", "Section 2", " of this document", true},
      {"the second number of a group", "[RFC2119], Sections 1 and ", "2", ".", true},
      {"part of a longer number", "see ", "Section 2", ".e of the Provisions", false},
      {"a document named after it", "see ", "Section 2", " of [TLS13]", false},
      {"another RFC named after it", "see ", "Section 2", " of\n   RFC 1122", false},
      {"a document named in words", "see ", "Section 2", " of the base specification", false},
      {"this RFC named after it", "see ", "Section 2", " of RFC 9999", true},
      {"a citation after \"in\"", "see ", "Section 2", " in [RFC2308]", false},
      {"words after \"in\"", "see ", "Section 2", " in the order given", true},
  };
  // Before, the link and After form a line of their own at the top of <main>; the trailing newline
  // keeps After from running into the first line of Good.
  for (const Case& c : cases) {
    const std::string html =
        Replaced(Good, {{"<main>\n", "<main>\n" + c.Before + "<a href=\"#section-2\">" + c.Link + "</a>" + c.After + "\n"}});
    const LinkedReport report = CheckLinkedDocument(Input, html);
    EXPECT_EQ(report.WrongTargets == 0, c.Right) << c.Name << ":\n" << AllFailures(report);
  }
}

// A #ref- link whose text follows "argv" or "f(x)" with no space is counted as a wrong target.
// After "see ", "(" or "RFC 2068" it is accepted.
TEST(LinkedCheck, AnIndexIsNoCitation) {
  for (const auto& [before, right] :
       {std::pair{"see ", true}, {"(", true}, {"RFC 2068", true}, {"argv", false}, {"f(x)", false}}) {
    const std::string html =
        Replaced(Good, {{"<main>\n", std::string("<main>\n") + before + "<a href=\"#ref-RFC2119\">[RFC2119]</a>\n"}});
    EXPECT_EQ(CheckLinkedDocument(Input, html).WrongTargets == 0, right) << before;
  }
}

// Checks how bytes become the lines <main> must hold. CR LF ends a line, a lone CR is dropped, and
// the last line needs no newline. 0x1A ends its line and drops the rest, and at a line start it
// ends the whole input. A form feed goes only at a line start. Controls become their Unicode
// pictures, and UTF-8 stays while its BOM goes. Other bytes go through a code page, where
// undefined 0x81 becomes U+FFFD. C1 controls and noncharacters also become U+FFFD.
TEST(LinkedCheck, InputTextFollowsTheReader) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Lines;
  };
  // The controls row gives the length 7 explicitly because the literal holds a NUL, where
  // construction from a bare char pointer would stop.
  const Case cases[] = {
      {"CR LF ends a line, a lone CR goes", "a\r\nb\rc\nlast", {"a", "bc", "last"}},
      {"0x1A ends its line", "ab\x1A" "cd\nef\n", {"ab", "ef"}},
      {"0x1A at a line start ends the input", "ab\n\x1A" "cd\n", {"ab"}},
      {"a page-break form feed goes, others stay", "\fRFC\nx\fy\n\f\n", {"RFC", "x\fy", ""}},
      {"controls become pictures", std::string("a\0b\x1B\x7F\x08\n", 7), {"a\xE2\x90\x80" "b\xE2\x90\x9B\xE2\x90\xA1\xE2\x90\x88"}},
      {"UTF-8 stays, the BOM goes", "\xEF\xBB\xBF" "caf\xC3\xA9\n", {"caf\xC3\xA9"}},
      {"other bytes are the code page", "caf\xE9 \x80 \x81\n", {"caf\xC3\xA9 \xE2\x82\xAC \xEF\xBF\xBD"}},
      {"C1 controls and noncharacters", "\xC2\x85|\xEF\xB7\x90|\xEF\xBF\xBE\n", {"\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD"}},
  };
  // The whole vector is compared, so a final newline must add no empty entry: "ab\x1A" "cd\nef\n"
  // gives exactly {"ab", "ef"}.
  for (const Case& c : cases) EXPECT_EQ(ExpectedMainLines(c.Bytes), c.Lines) << c.Name;
}

// Shows what FindTocEntries takes from text read by ReadInputText. Leaders may be dots or spaced
// dots, with or without a space before the page. "CONTENTS" also opens the list, and an unnumbered
// "Abstract" entry yields nothing. A page footer and header inside the list are passed over. The
// list ends at running text or at a "List of Figures" title. Lines without leaders are no entries,
// and the title must stand alone on its line.
TEST(LinkedCheck, TocEntriesAreFoundInTheInput) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Targets;  // "id@page", with "+" when the number stands a line earlier
  };
  const Case cases[] = {
      {"dot leaders of each era",
       "Table of Contents\n\n"
       "   1.  Introduction ............ 4\n"
       "      1.1  Scope .................    5\n"
       "   2.1 CRLF ....................5\n"
       "   3.  Terms. . . . . . . . . . . 7\n"
       "   Abstract .................... 1\n"
       "   Appendix A.  Foo ............ 30\n"
       "   A.1.  Bar ................... 31\n",
       {"section-1@4", "section-1.1@5", "section-2.1@5", "section-3@7", "appendix-A@30", "appendix-A.1@31"}},
      {"a wrapped title",
       "CONTENTS\n"
       "   3.2 Client-server interaction - reusing a previously allocated\n"
       "       network address . . . . . . . . 17\n",
       {"+section-3.2@17"}},
      {"across a page break",
       "Table of Contents\n"
       "   1.  One .................... 1\n\n"
       "Writer                         [Page 1]\n"
       "\fRFC 9999          Sample      March 2024\n\n"
       "   2.  Two .................... 2\n",
       {"section-1@1", "section-2@2"}},
      {"ends at running text",
       "Table of Contents\n"
       "   1.  One .................... 1\n"
       "1.  One\n"
       "   Some text.\n"
       "   4.  Later .................. 9\n",
       {"section-1@1"}},
      {"ends at a list of figures",
       "Table of Contents\n"
       "   1.  One .................... 1\n"
       "List of Figures\n"
       "   1. Format of a message ..... 9\n",
       {"section-1@1"}},
      {"no leaders, no entries", "Table of Contents\n   1.  One\n   2.  Two\n", {}},
      {"a title that is not alone", "The Table of Contents\n   1.  One .......... 1\n", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    for (const TocEntry& entry : FindTocEntries(ReadInputText(c.Text))) {
      // Each entry is rendered as its first target and its page; a "+" marks a title that wrapped,
      // so the number stands on a line before the leader line, as in "+section-3.2@17".
      found.push_back((entry.NumberLine != entry.LeaderLine ? "+" : "") + entry.Targets.front() + "@" + entry.Page);
    }
    EXPECT_EQ(found, c.Targets) << c.Name;
  }
}

}  // namespace
}  // namespace tocsmith::testing
