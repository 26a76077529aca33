/*
 * Checks GiveIds, which fills in the ids of an outline's pages, headings and references and the
 * tables by which links find them. Outlines are built by hand through MakeHeading and
 * MakeReference, which set only the fields ids depend on; GiveIds then runs once and the fields
 * are compared.
 */
#include "linked/outline_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linked/outline.h"

namespace tocsmith::linked {
namespace {

Heading MakeHeading(uint64_t line, Numbering numbering, std::string key, std::string text) {
  Heading heading;
  heading.Line = line;
  heading.Numbering = numbering;
  heading.Key = std::move(key);
  heading.Text = std::move(text);
  return heading;
}

Reference MakeReference(std::string tag) {
  Reference reference;
  reference.Tag = std::move(tag);
  return reference;
}

// A repeated page number keeps its id only the first time, and an empty page id stays empty. Given
// ids count as taken for HasId.
TEST(OutlineIdsTest, PagesKeepTheirNumberOnce) {
  Outline outline;
  outline.PageIds = {"1", "", "1", "ii"};
  GiveIds(outline);
  EXPECT_EQ(outline.PageIds, (std::vector<std::string>{"page-1", "", "", "page-ii"}));
  EXPECT_TRUE(outline.HasId("page-1"));
}

// Numbered headings take ids from their key and the others from a slug of the title. "top" and
// "contents" are taken from the start, and a taken id gets -2, -3 and so on. Headings are served
// before references, and ids are case-sensitive: reference RFC2119 keeps ref-RFC2119, while
// rfc2119 meets the heading's ref-rfc2119 and becomes -2.
TEST(OutlineIdsTest, HeadingsAndReferencesGetIdsUniqueInThePage) {
  Outline outline;
  outline.PageIds = {"1"};
  outline.Headings = {
      MakeHeading(0, Numbering::None, "", "Abstract"),
      MakeHeading(2, Numbering::None, "", "Contents"),  // "contents" is the page's own
      MakeHeading(4, Numbering::Section, "3.2", "3.2.  Terms"),
      MakeHeading(6, Numbering::Appendix, "A", "Appendix A.  Examples"),
      MakeHeading(8, Numbering::None, "", "Abstract 2"),
      MakeHeading(10, Numbering::None, "", "Abstract"),  // its base and base-2 taken
      MakeHeading(12, Numbering::Section, "3.2", "3.2.  Terms Again"),
      MakeHeading(14, Numbering::None, "", "Page 1"),
      MakeHeading(16, Numbering::None, "", "Ref RFC2119"),
  };
  outline.References = {MakeReference("RFC2119"), MakeReference("I-D.ietf_x y/z"), MakeReference("TLS13"),
                        MakeReference("TLS13"), MakeReference("rfc2119")};
  GiveIds(outline);

  std::vector<std::string> headingIds;
  for (const Heading& heading : outline.Headings) headingIds.push_back(heading.Id);
  EXPECT_EQ(headingIds, (std::vector<std::string>{"abstract", "contents-2", "section-3.2", "appendix-A", "abstract-2",
                                                  "abstract-3", "section-3.2-2", "page-1-2", "ref-rfc2119"}));
  std::vector<std::string> referenceIds;
  for (const Reference& reference : outline.References) referenceIds.push_back(reference.Id);
  EXPECT_EQ(referenceIds, (std::vector<std::string>{"ref-RFC2119", "ref-I-D.ietf_x-y-z", "ref-TLS13", "ref-TLS13-2",
                                                    "ref-rfc2119-2"}));

  // The tables by which links find them keep the first of a repeated key.
  EXPECT_EQ(outline.SectionIds.at("3.2"), "section-3.2");
  EXPECT_EQ(outline.SectionIds.at("A"), "appendix-A");
  EXPECT_EQ(outline.SlugIds.at("abstract"), "abstract");
  EXPECT_EQ(outline.SlugIds.at("abstract-2"), "abstract-2");
  EXPECT_EQ(outline.ReferenceIds.at("TLS13"), "ref-TLS13");
  EXPECT_EQ(outline.ReferenceIds.at("I-D.ietf_x y/z"), "ref-I-D.ietf_x-y-z");
  for (const char* id : {"top", "contents", "page-1", "abstract-3", "ref-TLS13-2"}) {
    EXPECT_TRUE(outline.HasId(id)) << id;
  }
  EXPECT_FALSE(outline.HasToc());
}

TEST(OutlineIdsTest, TheContentsHeadingIsTheOneRightAboveTheTable) {
  Outline outline;
  outline.Headings = {MakeHeading(3, Numbering::None, "", "Abstract"),
                      MakeHeading(7, Numbering::None, "", "Table of Contents"),
                      MakeHeading(9, Numbering::Section, "1", "1.  Introduction")};
  outline.TocBegin = 8;
  outline.TocEnd = 9;
  GiveIds(outline);
  EXPECT_EQ(outline.ContentsId, "table-of-contents");
}

}  // namespace
}  // namespace tocsmith::linked
