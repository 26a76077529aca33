/*
 * Checks how LibraryTargets turns an RFC number, and maybe a section key, into a link target. An
 * RFC whose page is in LocalPages gets its relative page name, plus that heading's id when its
 * packed ids hold the key. Any other RFC gets the remote template with {n} replaced by the number.
 * The file also checks that a TextLinker built on those targets rewrites RFC URLs to library
 * pages, how PackSectionIds shortens ids, and that every id of an outline survives packing.
 */
#include "library/library_targets.h"

#include <gtest/gtest.h>

#include "linked/outline.h"
#include "linked/text_links.h"

namespace tocsmith::library {
namespace {

TEST(LibraryTargets, LinksGoToLocalHeadingsLocalPagesOrTheTemplate) {
  const std::unordered_map<std::string, std::string> http{
      {"2", "section-2"}, {"2.1", "section-2.1"}, {"3.2", "section-3.2"}, {"A", "appendix-A-2"}};
  // 7230 has headings, 2119 has a page with no headings, and 2616 has no page at all, so its links
  // go remote.
  const LocalPages pages({{"7230", PackSectionIds(http)}, {"2119", PackSectionIds({})}});
  const LibraryTargets targets(pages, "https://example.org/rfc{n}.html");
  struct Case {
    const char* Name;
    std::string Number, Key, Expected;
  };
  const Case cases[] = {
      {"local page", "7230", "", "rfc7230.html"},
      {"local heading", "7230", "3.2", "rfc7230.html#section-3.2"},
      {"local heading whose id took a suffix", "7230", "A", "rfc7230.html#appendix-A-2"},
      {"local page without that heading", "7230", "9.9", "rfc7230.html"},
      {"a key that is only a prefix of one the page has", "7230", "2.", "rfc7230.html"},
      {"local page without headings", "2119", "1", "rfc2119.html"},
      {"remote page", "2616", "", "https://example.org/rfc2616.html"},
      {"remote section", "2616", "3.2", "https://example.org/rfc2616.html#section-3.2"},
      {"remote appendix", "2616", "B.1", "https://example.org/rfc2616.html#appendix-B.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // An empty key asks for the page alone. Locally, only a key that the packed ids hold exactly
    // gives an anchor, so "9.9" and "2." fall back to the page. Remotely, the anchor is built from
    // the key: "3.2" becomes section-3.2 and "B.1" becomes appendix-B.1.
    EXPECT_EQ(c.Key.empty() ? targets.Page(c.Number) : targets.Section(c.Number, c.Key), c.Expected);
  }
  EXPECT_TRUE(targets.IsLocal("7230"));
  EXPECT_FALSE(targets.IsLocal("2616"));
}

// A URL of a library RFC's page on the web goes to its page in the library;
// any other URL stays as it is written.
TEST(LibraryTargets, UrlsOfLibraryRfcsGoToTheirPages) {
  const LocalPages pages({{"7230", PackSectionIds({{"3.2", "section-3.2"}})}});
  const LibraryTargets targets(pages, "https://example.org/rfc{n}.html");
  const linked::Outline outline;
  // The outline is empty, so only the URLs in these lines can become links.
  linked::TextLinker linker(outline, targets);
  struct Case {
    const char* Name;
    std::string Line, Expected;
  };
  const Case cases[] = {
      {"page", "<https://www.rfc-editor.org/info/rfc7230>",
       "&lt;<a href=\"rfc7230.html\">https://www.rfc-editor.org/info/rfc7230</a>&gt;"},
      {"section", "https://tools.ietf.org/html/rfc7230#section-3.2.",
       "<a href=\"rfc7230.html#section-3.2\">https://tools.ietf.org/html/rfc7230#section-3.2</a>."},
      {"a section the page lacks", "https://tools.ietf.org/html/rfc7230#section-9",
       "<a href=\"rfc7230.html\">https://tools.ietf.org/html/rfc7230#section-9</a>"},
      {"not in the library", "https://www.rfc-editor.org/info/rfc2616",
       "<a href=\"https://www.rfc-editor.org/info/rfc2616\">https://www.rfc-editor.org/info/rfc2616</a>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string out;
    linker.Append(out, c.Line, 100);
    EXPECT_EQ(out, c.Expected);
  }
}

TEST(LibraryTargets, PackedIdsKeepOnlyWhatDiffers) {
  // An id that is "section-" plus its key packs to the bare key, and any other id packs as key=id;
  // entries are in key order and joined by spaces.
  EXPECT_EQ(PackSectionIds({{"3.2", "section-3.2"}, {"1", "section-1"}, {"A.1", "appendix-A.1-2"}}),
            "1 3.2 A.1=appendix-A.1-2");
  // Nothing that could not be read back.
  EXPECT_EQ(PackSectionIds({{"1 2", "section-1 2"}, {"", "x"}, {"4", "a b"}}), "");
}

// The packed ids hold what the key alone does not tell (a Roman section's
// id), and every id of an outline comes back as it was; a repeated number
// goes to its first heading.
TEST(LibraryTargets, EveryHeadingOfAnOutlineIsFoundOnItsPage) {
  linked::OutlineBuilder builder;
  for (std::string_view line : {"I.  INTRODUCTION", "", "II.  MORE", "", "II.I  Detail", "", "1.  Numbers Too", "",
                                "Appendix A.  Extra", "", "A.1.  More Extra", "", "1.  Numbers Again", ""}) {
    builder.Add(line);
  }
  const linked::Outline outline = builder.Finish();
  // The six keys are I, II, II.I, 1, A and A.1; the second "1." heading adds none.
  ASSERT_EQ(outline.SectionIds.size(), 6u);
  const LocalPages pages({{"7230", PackSectionIds(outline.SectionIds)}});
  // The bare keys A and A.1 read back as their outline ids. The Roman keys keep their ids in full
  // because from the key alone they would not come back as section-I and the like.
  EXPECT_EQ(pages.SectionIds("7230"), "1 A A.1 I=section-I II=section-II II.I=section-II.I");
  const LibraryTargets targets(pages, "https://example.org/rfc{n}.html");
  for (const auto& [key, id] : outline.SectionIds) {
    EXPECT_EQ(targets.Section("7230", key), "rfc7230.html#" + id) << key;
  }
}

}  // namespace
}  // namespace tocsmith::library
