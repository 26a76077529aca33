/*
 * Checks the two ways a heading's anchor id is made. The first is from the heading's numbering,
 * which picks the prefix "section-" or "appendix-" before the key. The second is from the key
 * alone.
 */
#include "linked/section_id.h"

#include <gtest/gtest.h>

#include <string>

namespace tocsmith::linked {
namespace {

TEST(SectionIdTest, HeadingsOwnIdsAndIdsGuessedFromTheKey) {
  struct Case {
    const char* Name;
    std::string Key;
    linked::Numbering Numbering;  // the heading's own
    std::string Id;               // from the numbering
    std::string GuessedId;        // from the key alone
  };
  const Case cases[] = {
      {"section", "3.2", Numbering::Section, "section-3.2", "section-3.2"},
      {"deep section", "10.1.2.3", Numbering::Section, "section-10.1.2.3", "section-10.1.2.3"},
      {"appendix", "A.1", Numbering::Appendix, "appendix-A.1", "appendix-A.1"},
      {"appendix letter", "B", Numbering::Appendix, "appendix-B", "appendix-B"},
      {"roman section", "II.I", Numbering::Section, "section-II.I", "appendix-II.I"},
      {"roman appendix", "III", Numbering::Appendix, "appendix-III", "appendix-III"},
      {"small letter", "a.1", Numbering::Section, "section-a.1", "section-a.1"},
      {"empty key", "", Numbering::Section, "section-", "section-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(SectionId(c.Numbering, c.Key), c.Id);
    // The guess goes by the key's look: "II.I" guesses an appendix though the heading numbers it
    // as a section, while the small letter in "a.1" and the empty key guess a section.
    EXPECT_EQ(SectionId(c.Key), c.GuessedId);
  }
}

}  // namespace
}  // namespace tocsmith::linked
