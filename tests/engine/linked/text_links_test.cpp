#include "linked/text_links.h"

#include "linked/fragments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tocsmith::linked {
namespace {

Outline SampleOutline() {
  Outline outline;
  outline.rfcNumber = "9999";
  outline.sectionIds = {{"3.2", "section-3.2"}, {"4", "section-4"}, {"5.1", "section-5.1"},
                        {"A", "appendix-A"},    {"B.2", "appendix-B.2"}};
  outline.referenceIds = {{"RFC2119", "ref-RFC2119"}, {"TLS13", "ref-TLS13"}};
  return outline;
}

std::string Linked(const std::vector<std::string>& lines, std::string_view url = DefaultRfcUrl) {
  const Outline outline = SampleOutline();
  const TemplateRfcTargets targets(url);
  TextLinker linker(outline, targets);
  std::string out;
  for (const std::string& line : lines) {
    linker.Append(out, line);
    out += '\n';
  }
  return out;
}

TEST(TextLinksTest, References) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string expected;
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
      {"section of a document that is no RFC", {"Section 4 of [TLS13]"}, "Section 4 of <a href=\"#ref-TLS13\">[TLS13]</a>\n"},
      {"citations", {"per [RFC2119] and [TLS13] but not [NOPE]"},
       "per <a href=\"#ref-RFC2119\">[RFC2119]</a> and <a href=\"#ref-TLS13\">[TLS13]</a> but not [NOPE]\n"},
      {"cited RFC without an entry", {"[RFC0791]"}, "<a href=\"https://www.rfc-editor.org/rfc/rfc791\">[RFC0791]</a>\n"},
      {"mentions", {"RFC 2616 and RFC2616, not RFCs 1 or XRFC 7"},
       "<a href=\"https://www.rfc-editor.org/rfc/rfc2616\">RFC 2616</a> and "
       "<a href=\"https://www.rfc-editor.org/rfc/rfc2616\">RFC2616</a>, not RFCs 1 or XRFC 7\n"},
      {"the document itself", {"this RFC 9999 and [RFC9999], Section 4"},
       "this RFC 9999 and [RFC9999], <a href=\"#section-4\">Section 4</a>\n"},
      {"escaped text around links", {"a<b & Section 4 > c"}, "a&lt;b &amp; <a href=\"#section-4\">Section 4</a> &gt; c\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Linked(c.lines), c.expected) << c.name;
  }
}

TEST(TextLinksTest, RfcAddressTemplate) {
  EXPECT_EQ(Linked({"RFC 2616, Section 3.2 of RFC 0793"}, "rfc{n}.html"),
            "<a href=\"rfc2616.html\">RFC 2616</a>, <a href=\"rfc793.html#section-3.2\">Section 3.2</a> of "
            "<a href=\"rfc793.html\">RFC 0793</a>\n");
  EXPECT_EQ(Linked({"RFC 1"}, "x?a=\"{n}\"&b={n}"), "<a href=\"x?a=&quot;1&quot;&amp;b=1\">RFC 1</a>\n");
}

TEST(TextLinksTest, InterruptForgetsAKeywordAtTheLineEnd) {
  const Outline outline = SampleOutline();
  const TemplateRfcTargets targets(DefaultRfcUrl);
  TextLinker linker(outline, targets);
  std::string out;
  linker.Append(out, "see Section");
  linker.Interrupt();
  linker.Append(out, "4 things");
  EXPECT_EQ(out, "see Section4 things");
}

}  // namespace
}  // namespace tocsmith::linked
