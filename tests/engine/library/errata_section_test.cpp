/*
 * Tests how the free-text section field of an erratum is read and matched to a heading.
 * ReadErratumSection sorts the text into a form (empty, global, number, named, anchor, mention or
 * unread) and gives a key, a numbering and a possible title. FindErratumHeading picks a heading
 * from a list by the same text. The cases run against hand-made headings, then against outlines
 * ReadOutline takes from fixture texts, and last against the sample errata file.
 */
#include "library/errata_section.h"

#include <gtest/gtest.h>

#include <vector>

#include "library/errata.h"
#include "library/input_outline.h"
#include "linked/section_id.h"
#include "heading_maker.h"
#include "test_support.h"

namespace tocsmith::library {
namespace {

using linked::Numbering;

// Named forms accept Section, its abbreviations Sec. and s, and the byte pair \xC2\xA7 once or
// twice, all with Section numbering. Appendix, App. and Annex, in any case, give Appendix
// numbering: a letter key is upper-cased ("appendix b" gives B), while a Roman numeral or a digit
// stays as written. Anchors are ids of the form section-4.1 or appendix-B.
TEST(ErrataSectionTest, ReadsForms) {
  struct Case {
    std::string section;
    SectionForm form;
    std::string key;
    Numbering numbering = Numbering::None;
  };
  // A bare number keeps Numbering::None, because it says neither section nor appendix. The key is
  // the leading dotted number without its trailing dot; what follows is ignored, so "20.16./p.239"
  // gives 20.16, "1(j)" gives 1 and "5.*" gives 5. Leading whitespace is skipped, and whitespace
  // alone reads as Empty.
  const std::vector<Case> cases = {
      {"", SectionForm::Empty, ""},
      {" \r\n ", SectionForm::Empty, ""},
      {"GLOBAL", SectionForm::Global, ""},
      {"global", SectionForm::Global, ""},
      {"5.1", SectionForm::Number, "5.1"},
      {"5.1.", SectionForm::Number, "5.1"},
      {"  4.2.1.  Manifest", SectionForm::Number, "4.2.1"},
      {"A.2.", SectionForm::Number, "A.2"},
      {"A.", SectionForm::Number, "A"},
      {"B", SectionForm::Number, "B"},
      {"5.1, 3rd par", SectionForm::Number, "5.1"},
      {"3.1,1st para", SectionForm::Number, "3.1"},
      {"4.,4th para", SectionForm::Number, "4"},
      {"3.1 says:", SectionForm::Number, "3.1"},
      {"7.2 (p.11)", SectionForm::Number, "7.2"},
      {"1(j)", SectionForm::Number, "1"},
      {"1.Intro...", SectionForm::Number, "1"},
      {"20.16./p.239", SectionForm::Number, "20.16"},
      {"5.*", SectionForm::Number, "5"},
      // A list or a range: its first.
      {"5.1, 5.2", SectionForm::Number, "5.1"},
      {"3.1 - 3.3", SectionForm::Number, "3.1"},
      {"4.5-4.7", SectionForm::Number, "4.5"},
      {"3.4.3/.4", SectionForm::Number, "3.4.3"},
      {"Section 5.1", SectionForm::Named, "5.1", Numbering::Section},
      {"section 5.1", SectionForm::Named, "5.1", Numbering::Section},
      {"Sec. 5.1", SectionForm::Named, "5.1", Numbering::Section},
      {"sec 2, page 4", SectionForm::Named, "2", Numbering::Section},
      {"Sections 3.3 and 3.7.3 say:", SectionForm::Named, "3.3", Numbering::Section},
      {"Section 5.1 (page 12)", SectionForm::Named, "5.1", Numbering::Section},
      {"\xC2\xA7" "5.1", SectionForm::Named, "5.1", Numbering::Section},
      {"\xC2\xA7\xC2\xA7 5.1", SectionForm::Named, "5.1", Numbering::Section},
      {"s7.3", SectionForm::Named, "7.3", Numbering::Section},
      {"Appendix B", SectionForm::Named, "B", Numbering::Appendix},
      {"\r\nAppendix A says:", SectionForm::Named, "A", Numbering::Appendix},
      {"Appendix B.2 says:", SectionForm::Named, "B.2", Numbering::Appendix},
      {"appendix b", SectionForm::Named, "B", Numbering::Appendix},
      {"App. A,p.35", SectionForm::Named, "A", Numbering::Appendix},
      {"APPENDIX III", SectionForm::Named, "III", Numbering::Appendix},
      {"Appendix I says:", SectionForm::Named, "I", Numbering::Appendix},
      {"Annex B.1", SectionForm::Named, "B.1", Numbering::Appendix},
      {"Appendix 1", SectionForm::Named, "1", Numbering::Appendix},
      {"section-4.1", SectionForm::Anchor, "4.1", Numbering::Section},
      {"section-6.2.", SectionForm::Anchor, "6.2", Numbering::Section},
      {"appendix-B", SectionForm::Anchor, "B", Numbering::Appendix},
      {"APPENDIX-I", SectionForm::Anchor, "I", Numbering::Appendix},
      {"In Section 4.2.1, page 50, in DESCRIPTION clause", SectionForm::Mention, "4.2.1", Numbering::Section},
      {"In Appendix B.1, it says:", SectionForm::Mention, "B.1", Numbering::Appendix},
      {"In Section A.1: ", SectionForm::Mention, "A.1", Numbering::Section},
      // Another document's appendix is passed over for the erratum's own section.
      {"Appendix B of RFC 2373 is wrong; section 2.2.3 states", SectionForm::Mention, "2.2.3", Numbering::Section},
      {"Appendix B of RFC 2373", SectionForm::Unread, ""},
      // Nothing that names a section.
      {"Abstract", SectionForm::Unread, ""},
      {"[Page 12]", SectionForm::Unread, ""},
      {"Page 21", SectionForm::Unread, ""},
      {"TOC", SectionForm::Unread, ""},
      {"A number of details were corrected", SectionForm::Unread, ""},
      {"All", SectionForm::Unread, ""},
      {"MIB", SectionForm::Unread, ""},
      {"B2", SectionForm::Unread, ""},
      {"Appendix A2 says:", SectionForm::Unread, ""},
      {"11a", SectionForm::Unread, ""},
      {"V2.1.0", SectionForm::Unread, ""},
      {"1969 Host Software", SectionForm::Unread, ""},
      {".4", SectionForm::Unread, ""},
      {"+34672811480", SectionForm::Unread, ""},
      {"ERRATUM 8354", SectionForm::Unread, ""},
      {"Examples in various sections (2.4, 2.4.18, etc.)", SectionForm::Unread, ""},
      {"Appendix", SectionForm::Unread, ""},
      {"Second paragraph", SectionForm::Unread, ""},
      {"1.2.3.4.5.6.7.8.9.10.11", SectionForm::Unread, ""},
  };
  // Mentions inside a sentence keep the word's numbering even for a letter key: "In Section A.1"
  // reads as Section. Text naming another document's appendix is passed over for a later section,
  // and when nothing follows it the whole reads as Unread.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    // Unread covers, for example, a letter joined to a digit ("B2", "A2", "11a"), a leading dot
    // (".4"), a number of eleven levels, a bare "Appendix", and numbers inside a parenthesised
    // list in prose.
    const ErratumSection read = ReadErratumSection(c.section);
    EXPECT_EQ(read.Form, c.form);
    EXPECT_EQ(read.Key, c.key);
    // Numbering is compared in every case, so a reading that finds the right key but the wrong
    // word still fails.
    EXPECT_EQ(read.Numbering, c.numbering);
  }
}

// The title is what remains once a leading In or the, a trailing say or says, a following
// "Section" and any clause after a comma are gone; case is kept ("abstract"), and a run of 200
// characters gives no title.
TEST(ErrataSectionTest, ReadsWhatMayBeATitle) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Abstract", "Abstract"},
      {"In the Abstract, it says:", "Abstract"},
      {"The abstract says:", "abstract"},
      {"In the References Section:", "References"},
      {"Normative References say:", "Normative References"},
      {"  In Security Considerations ", "Security Considerations"},
      {"In the Introduction, fourth paragraph, it says:", "Introduction"},
      {std::string(200, 'x'), ""},
  };
  for (const auto& [section, title] : cases) {
    SCOPED_TRACE(section);
    EXPECT_EQ(ReadErratumSection(section).Title, title);
  }
}

TEST(ErrataSectionTest, FindsTheHeadingNamed) {
  const std::vector<linked::Heading> headings = {
      MakeHeading(Numbering::None, "", "Abstract"),
      MakeHeading(Numbering::Section, "1", "1.  Introduction"),
      MakeHeading(Numbering::Section, "3", "3.  Protocol"),
      MakeHeading(Numbering::Section, "3.1", "3.1.  Frames"),
      MakeHeading(Numbering::Section, "4.1", "4.1.  Naming"),
      MakeHeading(Numbering::Section, "5", "5.  Security Considerations"),
      MakeHeading(Numbering::Section, "5.1", "5.1.  Threats"),
      MakeHeading(Numbering::Section, "5.2", "5.2.  Remedies"),
      MakeHeading(Numbering::Section, "I", "I.  Roman Section"),
      MakeHeading(Numbering::Appendix, "A", "Appendix A.  Examples"),
      MakeHeading(Numbering::Appendix, "A.1", "A.1.  One Example"),
      MakeHeading(Numbering::Appendix, "B", "Appendix B.  Acknowledgements"),
      MakeHeading(Numbering::Appendix, "I", "Appendix I.  Also I"),
  };
  // A range takes its first number even when reversed: "5.2 - 5.1" gives 5.2. "In Section A.1"
  // reads with Section numbering, yet it reaches appendix-A.1, the only heading keyed A.1. A title
  // matches headings with or without a number, while "Frames and Names" does not match the title
  // Frames. "section-2" and "5.3" name headings that are not in the list.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"5.1", "section-5.1"},
      {"Section 5.1", "section-5.1"},
      {"section 5.1", "section-5.1"},
      {"Sec. 5.1", "section-5.1"},
      {"5.1.", "section-5.1"},
      {"\xC2\xA7" "5.1", "section-5.1"},
      {"Appendix B", "appendix-B"},
      {"appendix-B", "appendix-B"},
      {"section-4.1", "section-4.1"},
      {"5.1, 3rd par", "section-5.1"},
      {"3.1 says:", "section-3.1"},
      {"Section 5.1 (page 12)", "section-5.1"},
      {"5.1, 5.2", "section-5.1"},
      {"5.2 - 5.1", "section-5.2"},
      {"A.1.", "appendix-A.1"},
      {"In Section A.1: ", "appendix-A.1"},
      // The word before a key chooses between two headings of one key.
      {"Appendix I", "appendix-I"},
      {"Section I", "section-I"},
      {"I.", "section-I"},
      // Titles, of a heading without a number or with one.
      {"Abstract", "abstract"},
      {"The Abstract says:", "abstract"},
      {"Security Considerations", "section-5"},
      {"In the Acknowledgements, it says:", "appendix-B"},
      {"Examples", "appendix-A"},
      {"One Example", "appendix-A.1"},
      {"Also I", "appendix-I"},
      // None.
      {"GLOBAL", ""},
      {"", ""},
      {"99", ""},
      {"5.3", ""},
      {"Appendix C", ""},
      {"section-2", ""},
      {"The third paragraph is wrong", ""},
      {"Frames and Names", ""},
  };
  for (const auto& [section, id] : cases) {
    SCOPED_TRACE(section);
    const linked::Heading* heading = FindErratumHeading(section, headings);
    // A miss is compared as an empty id, so hits and misses share one table.
    EXPECT_EQ(heading == nullptr ? "" : heading->Id, id);
  }
  // An empty list of headings finds nothing, even for a key that reads cleanly.
  EXPECT_EQ(FindErratumHeading("5.1", {}), nullptr);
}

// The headings as the library reads them from a page's text.
TEST(ErrataSectionTest, FindsHeadingsOfARealOutline) {
  // The ids here depend on how ReadOutline reads the fixture: the References title lands on
  // section-5, and "6" has no heading there.
  const linked::Outline outline = ReadOutline(testing::Fixture("showcase_rfc.txt"), OutlinePart::Whole);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"2.1.1", "section-2.1.1"},
      {"Section 4, 2nd para", "section-4"},
      {"Appendix A says:", "appendix-A"},
      {"In the References section, it says:", "section-5"},
      {"6", ""},
  };
  for (const auto& [section, id] : cases) {
    SCOPED_TRACE(section);
    const linked::Heading* heading = FindErratumHeading(section, outline.Headings);
    EXPECT_EQ(heading == nullptr ? "" : heading->Id, id);
  }
}

// The sample errata at the headings of the pages they are for.
TEST(ErrataSectionTest, FindsTheSampleHeadings) {
  // Errata of 9998 are matched against the showcase text and those of 9999 against the linked
  // sample.
  const Errata errata = ReadErrata(testing::Fixture("errata-sample.json"));
  const linked::Outline showcase = ReadOutline(testing::Fixture("showcase_rfc.txt"), OutlinePart::Whole);
  const linked::Outline sample = ReadOutline(testing::Fixture("linked_sample.txt"), OutlinePart::Whole);
  std::vector<std::string> ids;
  // The pairs hold pointers, so the braced list copies no outline.
  for (const auto& [number, outline] : {std::pair{"9998", &showcase}, std::pair{"9999", &sample}}) {
    for (const Erratum& erratum : errata.Of(number)) {
      const linked::Heading* heading = FindErratumHeading(erratum.Section, outline->Headings);
      // Each entry is the erratum's id, followed by its heading id when one is found, so one
      // comparison covers both the order of the errata and where they are placed; 9003, 9006 and
      // 9008 find no heading.
      ids.push_back(erratum.Id + (heading == nullptr ? "" : " " + heading->Id));
    }
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"9001 section-2.1.1", "9002 appendix-A", "9003", "9004 section-4",
                                           "9005 section-2.1", "9006", "9007 abstract", "9008"}));
}

}  // namespace
}  // namespace tocsmith::library
