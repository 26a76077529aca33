/*
 * Tests TocReader. A table-of-contents title line passed to OpensToc opens the reader.
 * ContinuesToc then judges each following line until one ends the table for good. Once the lines
 * are taken, HasNumbers and HasTitles report what kinds of entries the table held. ListsHeading
 * and ListsTitle answer whether a body heading was listed. The calls therefore come in the order
 * OpensToc, ContinuesToc for each line, then the queries.
 */
#include "linked/toc_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linked/line_shapes.h"

namespace tocsmith::linked {
namespace {

// Which lines, given in turn after the table's title, the reader takes for
// the table: 'y' or 'n' each.
std::string Continues(TocReader& reader, const std::vector<std::string>& lines) {
  // Each case opens the table first; before that, ContinuesToc refuses every line, as the ordering
  // test shows.
  EXPECT_TRUE(reader.OpensToc("Table of Contents"));
  std::string taken;
  // One 'y' or 'n' per line. For example, "yyn" means the third line was the first one left out of
  // the table.
  for (const std::string& line : lines) taken.push_back(reader.ContinuesToc(line) ? 'y' : 'n');
  return taken;
}

// The table ends at a section number that starts over, at prose after a paged entry, at an unpaged
// title repeated or beginning in lower case, or at an overlong capital group title. A wrapped
// title without a page and a short capital group title keep it going.
TEST(TocReaderTest, WhereTheTableGoesOnAndWhereItEnds) {
  const struct {
    const char* Name;
    std::vector<std::string> Lines;
    std::string Taken;
  } cases[] = {
      {"numbers start over in the body",
       {"   1.  Introduction ........ 1", "   2.  Overview ............ 2", "1.  Introduction"},
       "yyn"},
      {"a title wrapped over lines without a page",
       {"   1.  Introduction ........ 1", "   2.  A Long Title That", "       goes on and on", "       Ends ..... 2"},
       "yyyy"},
      {"prose after an entry with its page",
       {"   1.  Introduction ........ 1", "   this paragraph is no entry"},
       "yn"},
      {"a table without page numbers",
       {"   1.  Introduction", "   Acknowledgements", "   Authors' Addresses"},
       "yyy"},
      {"an unpaged title listed twice",
       {"   Acknowledgements", "   Acknowledgements"},
       "yn"},
      {"an unpaged title in small letters", {"   1.  Introduction", "   see below"}, "yn"},
      {"a group title in capitals",
       {"   1.  Introduction ........ 1", "   APPENDIX", "   Appendix A.  Examples ..... 9"},
       "yyy"},
      {"a group title too long",
       {"   1.  Introduction ........ 1", "   APPENDICES AND OTHER MATTERS AT THE END"},
       "yn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TocReader reader;
    EXPECT_EQ(Continues(reader, c.Lines), c.Taken);
  }
}

// The reader opens once: an entry before any title is refused, a non-title does not open it, and
// after the table ends even a well-formed entry or another title is refused.
TEST(TocReaderTest, OpensOnceAtTheFirstTitleAndEndsForGood) {
  const std::string entry = "   1.  Introduction ........ 1";
  TocReader reader;
  EXPECT_FALSE(reader.ContinuesToc(entry));
  EXPECT_FALSE(reader.OpensToc("Abstract"));
  EXPECT_TRUE(reader.OpensToc("   Table of Contents"));
  EXPECT_TRUE(reader.ContinuesToc(entry));
  EXPECT_FALSE(reader.ContinuesToc("   This paragraph ends the table."));
  EXPECT_FALSE(reader.ContinuesToc("   2.  Overview ........ 2"));
  EXPECT_FALSE(reader.OpensToc("Contents"));
}

TEST(TocReaderTest, ListsAHeadingByItsNumberAndTheStartOfItsTitle) {
  TocReader reader;
  ASSERT_EQ(Continues(reader, {"   1.  Introduction to the Protocol ...... 1", "   2.  Overview ...... 2",
                               "   3.  Use ...... 3"}),
            "yyy");
  // Every entry here was numbered, so HasNumbers is true and HasTitles stays false.
  EXPECT_TRUE(reader.HasNumbers());
  EXPECT_FALSE(reader.HasTitles());
  // A heading is listed when its key is a listed number and its text matches the start of that
  // entry's title. A body title shorter than a wrapped entry also matches. A listed number
  // followed by other words does not match, and a title as short as "Use" is not compared.
  const struct {
    const char* Name;
    std::string Key;
    std::string Text;
    bool Listed;
  } cases[] = {
      {"the same title", "1", "1.  Introduction to the Protocol", true},
      {"a title wrapped in the body", "2", "2.  Overview", true},
      {"the first words of a wrapped entry", "1", "1.  Introduction to", true},
      {"a list item with a listed number", "1", "1.  A list item", false},
      {"a number not listed", "4", "4.  Overview", false},
      {"a title too short to compare", "3", "3.  Use", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string slug;
    // `slug` is filled by the call, but only the result is checked here.
    EXPECT_EQ(reader.ListsHeading(c.Key, c.Text, slug), c.Listed);
  }
}

TEST(TocReaderTest, ListsUnnumberedTitlesThatReadLikeTitles) {
  TocReader reader;
  ASSERT_EQ(Continues(reader, {"   Preface ........ iii", "   1.  Introduction ........ 1",
                               "   see the index ........ 9"}),
            "yyy");
  // The unnumbered "Preface" entry makes HasTitles true next to the numbered one.
  EXPECT_TRUE(reader.HasTitles());
  // Titles are compared by their Slug, so "PREFACE" is found as well.
  EXPECT_TRUE(reader.ListsTitle(Slug("Preface")));
  EXPECT_TRUE(reader.ListsTitle(Slug("PREFACE")));
  EXPECT_FALSE(reader.ListsTitle(Slug("Introduction")));  // numbered: found by its number
  // An entry starting in lower case was still taken into the table, but it is not listed as a
  // title.
  EXPECT_FALSE(reader.ListsTitle(Slug("see the index")));
}

}  // namespace
}  // namespace tocsmith::linked
