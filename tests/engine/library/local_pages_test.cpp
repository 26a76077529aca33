#include "library/local_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tocsmith::library {
namespace {

// A page's ids are what it was added with, or, for one added pending, what
// it is settled with: never read ahead from anywhere, and set once.
TEST(LocalPages, IdsAreKnownFromTheStartOrSettledOnce) {
  LocalPages pages;
  pages.Add("1", "1 2");
  pages.AddPending("2");
  pages.AddPending("3");

  EXPECT_EQ(pages.SectionIds("1"), "1 2");
  EXPECT_FALSE(pages.IsPending("1"));
  EXPECT_TRUE(pages.IsPending("2"));
  EXPECT_TRUE(pages.Contains("2")) << "pending counts as there";
  EXPECT_EQ(pages.SectionIds("2"), "") << "not known yet";

  pages.Settle("2", "1 2 2.1 A");
  EXPECT_FALSE(pages.IsPending("2"));
  EXPECT_EQ(pages.SectionIds("2"), "1 2 2.1 A");
  pages.Settle("2", "9");
  EXPECT_EQ(pages.SectionIds("2"), "1 2 2.1 A") << "settled once";
  pages.Withdraw("2");
  EXPECT_TRUE(pages.Contains("2"));

  pages.Withdraw("3");
  EXPECT_FALSE(pages.IsPending("3"));
  EXPECT_FALSE(pages.Contains("3")) << "its input gave no page";
  pages.Settle("3", "1");
  EXPECT_FALSE(pages.Contains("3"));

  pages.Settle("1", "9");
  EXPECT_EQ(pages.SectionIds("1"), "1 2") << "known from the start";
  EXPECT_FALSE(pages.Contains("4"));
  EXPECT_FALSE(pages.IsPending("4"));
  pages.Settle("4", "1");
  EXPECT_FALSE(pages.Contains("4"));
}

// Pages written at the same time ask for a page that another thread settles:
// each sees it pending, or settled with its whole ids.
// One look tells what Contains, IsPending and SectionIds tell, in every
// standing a page can have.
TEST(LocalPages, OneLookTellsWhatTheThreeQuestionsTell) {
  LocalPages pages;
  pages.Add("1", "1 2");
  pages.AddPending("2");
  pages.AddPending("3");
  pages.AddPending("4");
  pages.Settle("3", "3.1");
  pages.Withdraw("4");
  for (const char* number : {"1", "2", "3", "4", "5"}) {
    const LocalPages::Found found = pages.Look(number);
    EXPECT_EQ(found.Local, pages.Contains(number)) << number;
    EXPECT_EQ(found.Pending, pages.IsPending(number)) << number;
    EXPECT_EQ(found.SectionIds ? *found.SectionIds : std::string(), pages.SectionIds(number)) << number;
  }
  EXPECT_NE(pages.Look("1").SectionIds, nullptr);
  EXPECT_EQ(pages.Look("2").SectionIds, nullptr) << "not known yet";
}

TEST(LocalPages, ThreadsSeeAPagePendingOrSettledWhole) {
  LocalPages pages;
  pages.AddPending("2");
  const std::string ids(10000, '1');
  std::vector<std::string> seen(4);
  {
    std::vector<std::jthread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
      threads.emplace_back([&, i] {
        while (pages.IsPending("2")) std::this_thread::yield();
        seen[i] = pages.SectionIds("2");
      });
    }
    pages.Settle("2", ids);
  }
  for (const std::string& answer : seen) EXPECT_EQ(answer, ids);
}

}  // namespace
}  // namespace tocsmith::library
