/*
 * Tests the errata HTML built on PlaceErrata, which matches each erratum to a heading of a page's
 * outline. ErrataSummary writes the status block, ErrataMarks gives markup keyed by heading id,
 * ErrataElements writes one element per erratum, and ErrataHash fingerprints the list. Each test
 * builds errata with Make, places them against a fixed outline of four headings, and searches the
 * resulting strings for counts, links, order and escaping instead of comparing whole pages.
 */
#include "library/errata_html.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linked/section_id.h"
#include "heading_maker.h"

namespace tocsmith::library {
namespace {

using linked::Numbering;

// Every erratum gets RFC 100, the type Technical and a status text that fits its status, so a test
// varies only the id, status and section; Other is given the text "Pending".
Erratum Make(std::string id, ErrataStatus status, std::string section = "1") {
  Erratum erratum;
  erratum.Id = std::move(id);
  erratum.RfcNumber = "100";
  erratum.Status = status;
  switch (status) {
    case ErrataStatus::Verified: erratum.StatusText = "Verified"; break;
    case ErrataStatus::HeldForDocumentUpdate: erratum.StatusText = "Held for Document Update"; break;
    case ErrataStatus::Reported: erratum.StatusText = "Reported"; break;
    case ErrataStatus::Rejected: erratum.StatusText = "Rejected"; break;
    case ErrataStatus::Other: erratum.StatusText = "Pending"; break;
  }
  erratum.Type = "Technical";
  erratum.Section = std::move(section);
  return erratum;
}

// A function-local static builds the headings once and lets them be returned by reference; the
// tests expect ids such as section-2.1, appendix-A and abstract for them.
const std::vector<linked::Heading>& Headings() {
  static const std::vector<linked::Heading> headings = {
      MakeHeading(Numbering::None, "", "Abstract"),
      MakeHeading(Numbering::Section, "1", "1.  Introduction"),
      MakeHeading(Numbering::Section, "2.1", "2.1.  Frames"),
      MakeHeading(Numbering::Appendix, "A", "Appendix A.  Examples"),
  };
  return headings;
}

// Substring checks leave the surrounding markup free to change.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What the status block says of the errata: counts by status, rejected ones
// apart, and none counted where the list has none of a status.
TEST(ErrataSummary, CountsByStatus) {
  using S = ErrataStatus;
  struct Case {
    const char* name;
    std::vector<ErrataStatus> statuses;
    std::string counts;
  };
  // The counts appear in a fixed order (verified, held, reported, then another status), with
  // rejected errata in parentheses. In "every status" the two Verified are counted together
  // although they are not adjacent, and a list of rejected errata alone reads "none standing".
  const Case cases[] = {
      {"one verified", {S::Verified}, "<strong>Errata:</strong> 1 verified;"},
      {"every status", {S::Rejected, S::Verified, S::Reported, S::HeldForDocumentUpdate, S::Verified, S::Other},
       "<strong>Errata:</strong> 2 verified, 1 held for document update, 1 reported, not yet verified, 1 of another "
       "status (1 rejected);"},
      {"only rejected", {S::Rejected, S::Rejected}, "<strong>Errata:</strong> none standing (2 rejected);"},
      {"held and reported", {S::Reported, S::HeldForDocumentUpdate},
       "<strong>Errata:</strong> 1 held for document update, 1 reported, not yet verified;"},
  };
  for (const Case& c : cases) {
    std::vector<Erratum> errata;
    // The id is taken from the size before each push, so the ids run 1, 2, 3 and so on.
    for (const ErrataStatus status : c.statuses) errata.push_back(Make(std::to_string(errata.size() + 1), status));
    const std::string summary = ErrataSummary("100", PlaceErrata(errata, Headings()));
    EXPECT_TRUE(Has(summary, c.counts)) << c.name << ": " << summary;
    // Whatever the counts, the block links to the RFC Editor's errata page for the number passed,
    // here rfc100.
    EXPECT_TRUE(Has(summary, "href=\"https://www.rfc-editor.org/errata/rfc100\"")) << c.name;
  }
  // With no errata, both the summary and the elements are empty strings, so a page without errata
  // gets no status block.
  EXPECT_EQ(ErrataSummary("100", PlaceErrata({}, Headings())), "");
  EXPECT_EQ(ErrataElements("100", PlaceErrata({}, Headings())), "");
}

// Which errata get a mark, and at which heading; those without one that are
// not rejected are listed in the status block.
TEST(ErrataMarks, AtTheHeadingTheirSectionNames) {
  using S = ErrataStatus;
  struct Case {
    const char* name;
    ErrataStatus status;
    std::string section;
    std::string heading;  // the id marked; empty: none
    bool listed;          // in the status block
  };
  // A bare number, a named section, an appendix and a title each place at a heading. GLOBAL, an
  // empty section, a missing number and page prose place nowhere, so they are listed in the block
  // instead. A rejected erratum gets neither a mark nor a listing, wherever its section points.
  const Case cases[] = {
      {"a number", S::Verified, "2.1", "section-2.1", false},
      {"named", S::Reported, "Section 2.1, 3rd para", "section-2.1", false},
      {"an appendix", S::HeldForDocumentUpdate, "Appendix A", "appendix-A", false},
      {"a title", S::Verified, "Abstract", "abstract", false},
      {"GLOBAL", S::Verified, "GLOBAL", "", true},
      {"empty", S::Reported, "", "", true},
      {"no such heading", S::Verified, "9.9", "", true},
      {"prose", S::Verified, "[Page 12]", "", true},
      {"rejected at a heading", S::Rejected, "2.1", "", false},
      {"rejected of the whole", S::Rejected, "GLOBAL", "", false},
  };
  for (const Case& c : cases) {
    const std::vector<Erratum> errata = {Make("7", c.status, c.section)};
    const PlacedErrata placed = PlaceErrata(errata, Headings());
    // ErrataMarks maps a heading id to markup; only a placed erratum adds to it.
    const auto marks = ErrataMarks(placed);
    if (c.heading.empty()) {
      EXPECT_TRUE(marks.empty()) << c.name;
    } else {
      ASSERT_EQ(marks.size(), 1u) << c.name;
      EXPECT_EQ(marks.begin()->first, c.heading) << c.name;
      EXPECT_TRUE(Has(marks.begin()->second, "href=\"#eid7\"")) << c.name;
      // The mark is an empty link to the erratum's element; id 7 becomes href #eid7.
      EXPECT_TRUE(marks.begin()->second.ends_with("\"></a>")) << c.name << ": a mark holds no text";
    }
    // The summary carries a numbered link to the erratum exactly when the erratum has no mark and
    // is not rejected.
    EXPECT_EQ(Has(ErrataSummary("100", placed), "<a href=\"#eid7\">7</a>"), c.listed) << c.name;
  }
}

// Two errata of one heading both mark it, in id order.
TEST(ErrataMarks, ManyAtOneHeading) {
  // "1" and "Section 1" both resolve to heading 1, so the two errata share one map entry.
  const std::vector<Erratum> errata = {Make("3", ErrataStatus::Verified, "1"),
                                       Make("5", ErrataStatus::Reported, "Section 1")};
  const auto marks = ErrataMarks(PlaceErrata(errata, Headings()));
  ASSERT_EQ(marks.size(), 1u);
  const std::string& html = marks.at("section-1");
  EXPECT_LT(html.find("#eid3"), html.find("#eid5"));
}

// Every value from the list is escaped where it lands, text or attribute.
TEST(ErrataElements, EscapeEveryValue) {
  Erratum erratum = Make("8", ErrataStatus::Verified, "<i>1</i>");
  erratum.Type = "Tech\"nical<";
  erratum.StatusText = "Verified\" onmouseover=\"x";
  erratum.OriginalText = "a <b> & c";
  erratum.CorrectedText = "</pre><script>alert(1)</script>";
  erratum.Notes = "<a href=\"javascript:x\">y</a>";
  erratum.SubmitterName = "<img src=x>";
  // The second erratum, placed at section 1, gives ErrataMarks an entry to check, while the first
  // carries the hostile values into the elements and the summary.
  const std::vector<Erratum> errata = {erratum, Make("9", ErrataStatus::Verified, "Section 1")};
  const PlacedErrata placed = PlaceErrata(errata, Headings());
  const std::string html = ErrataElements("100", placed) + ErrataSummary("100", placed);
  // None of these raw sequences may survive in the elements and summary joined together; their
  // escaped forms must appear instead.
  for (const char* raw : {"<i>", "<b>", "<script>", "<a href=\"javascript", "<img", "</pre><"}) {
    EXPECT_FALSE(Has(html, raw)) << raw;
  }
  EXPECT_TRUE(Has(html, "&lt;script&gt;"));
  EXPECT_TRUE(Has(html, "a &lt;b&gt; &amp; c"));
  const std::string mark = ErrataMarks(placed).at("section-1");
  EXPECT_FALSE(Has(mark, "onmouseover=\"x")) << mark;
  // Moving this erratum to heading 1 puts its own type and status text into a mark as attribute
  // values; an unescaped quote would show up as \"nical or as \" onmouseover.
  erratum.Section = "1";
  const std::vector<Erratum> atHeading = {erratum};
  const auto marks = ErrataMarks(PlaceErrata(atHeading, Headings()));
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_FALSE(Has(marks.begin()->second, "\"nical")) << marks.begin()->second;
  EXPECT_FALSE(Has(marks.begin()->second, "\" onmouseover")) << marks.begin()->second;
}

// The elements: a verified one links to the RFC Editor's page and back to
// its heading; a reported one says it is not verified; a rejected one is
// folded away after the others.
TEST(ErrataElements, ShowEachErratum) {
  // Rejected id 1 comes first in the input, yet its details element must follow reported id 3.
  const std::vector<Erratum> errata = {Make("1", ErrataStatus::Rejected, "1"), Make("2", ErrataStatus::Verified, "2.1"),
                                       Make("3", ErrataStatus::Reported, "GLOBAL")};
  const std::string html = ErrataElements("100", PlaceErrata(errata, Headings()));
  // The heading of a verified erratum links to that erratum's own page on the RFC Editor site,
  // eid2 here.
  EXPECT_TRUE(Has(html, "<article class=\"erratum verified\" id=\"eid2\"><h3><a "
                        "href=\"https://www.rfc-editor.org/errata/eid2\">Erratum 2</a>"))
      << html;
  // The section entry links back to the anchor of the heading the erratum was placed at.
  EXPECT_TRUE(Has(html, "<dt>Section</dt><dd><a href=\"#section-2.1\">2.1</a></dd>"));
  EXPECT_TRUE(Has(html, "<article class=\"erratum reported\" id=\"eid3\">"));
  // The search starts at the reported element, so text earlier in the output cannot satisfy it.
  EXPECT_TRUE(Has(html.substr(html.find("id=\"eid3\"")), "not yet verified"));
  EXPECT_GT(html.find("<details class=\"erratum rejected\" id=\"eid1\">"), html.find("id=\"eid3\""));
}

// Hashes a list that holds only the given erratum.
uint64_t HashOf(const Erratum& erratum) { return ErrataHash(std::vector<Erratum>{erratum}, 1); }

// Any value that changes changes the hash, and so the page's.
TEST(ErrataHash, ChangesWithEveryValue) {
  const Erratum base = Make("1", ErrataStatus::Verified);
  const uint64_t before = HashOf(base);
  // Pointers to members let one loop append "x" to each string field in turn, so each change is
  // tested on its own.
  std::string Erratum::*fields[] = {&Erratum::Id,           &Erratum::StatusText,    &Erratum::Type,
                                    &Erratum::Section,      &Erratum::OriginalText,  &Erratum::CorrectedText,
                                    &Erratum::Notes,        &Erratum::SubmitDate,    &Erratum::SubmitterName,
                                    &Erratum::VerifierName, &Erratum::UpdateDate};
  for (size_t i = 0; i < std::size(fields); ++i) {
    Erratum changed = base;
    changed.*fields[i] += "x";
    EXPECT_NE(HashOf(changed), before) << i;
  }
  // Values that run into each other differently are told apart.
  Erratum a = base, b = base;
  a.OriginalText = "ab";
  b.OriginalText = "a";
  b.CorrectedText = "b";
  // Both variants join to the same bytes, "ab", so hashing the fields by plain concatenation would
  // make them collide.
  EXPECT_NE(HashOf(a), HashOf(b));
  Erratum cut = base;
  cut.Truncated = true;
  // Truncated is a flag rather than a string, so it is checked outside the loop.
  EXPECT_NE(HashOf(cut), before);
}

}  // namespace
}  // namespace tocsmith::library
