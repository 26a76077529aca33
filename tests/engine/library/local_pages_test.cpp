#include "library/local_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace tocsmith::library {
namespace {

const std::string Sections =
    "1.  Introduction\n\n   Text.\n\n2.  Details\n\n   Text.\n\n2.1.  More Details\n\n   Text.\n\n"
    "Appendix A.  Examples\n\n   Text.\n";

// A page's ids are what it was added with, what its input gives when they are
// first asked for, or what its page was written with: whichever came first.
TEST(LocalPages, SectionIdsAreKnownReadFromTheInputOrSettledByThePage) {
  testing::TempDir dir;
  const std::string input = dir.File("rfc2.txt");
  testing::WriteFile(input, Sections);
  LocalPages pages;
  pages.Add("1", "1 2");
  pages.AddUnread("2", input);
  pages.AddUnread("3", input);
  pages.AddUnread("4", dir.File("missing.txt"));

  EXPECT_EQ(pages.SectionIds("1"), "1 2");
  EXPECT_EQ(pages.SectionIds("2"), "1 2 2.1 A");
  pages.Settle("2", "9");  // read already: the same text gives the same ids
  EXPECT_EQ(pages.SectionIds("2"), "1 2 2.1 A");
  pages.Settle("3", "5 6");  // settled first: the input is not read
  EXPECT_EQ(pages.SectionIds("3"), "5 6");
  EXPECT_EQ(pages.SectionIds("4"), "") << "an input that cannot be read";
  pages.Settle("1", "9");
  EXPECT_EQ(pages.SectionIds("1"), "1 2") << "known from the start";

  EXPECT_TRUE(pages.Contains("4"));
  EXPECT_FALSE(pages.Contains("5"));
  pages.Settle("5", "1");
  EXPECT_FALSE(pages.Contains("5"));
}

// Pages written at the same time ask for the same page's ids: each gets them
// whole, read once.
TEST(LocalPages, ThreadsAskingTogetherGetTheSameIds) {
  testing::TempDir dir;
  const std::string input = dir.File("rfc2.txt");
  testing::WriteFile(input, Sections);
  LocalPages pages;
  pages.AddUnread("2", input);
  std::vector<const std::string*> answers(8);
  {
    std::vector<std::jthread> threads;
    for (size_t i = 0; i < answers.size(); ++i) {
      threads.emplace_back([&, i] { answers[i] = &pages.SectionIds("2"); });
    }
  }
  for (const std::string* answer : answers) EXPECT_EQ(*answer, "1 2 2.1 A");
}

}  // namespace
}  // namespace tocsmith::library
