/*
 * Tests the library's planning. PlanLibrary takes the last run's LibraryState with today's inputs,
 * stamps, folder listing, settings key, index page stamp and search pages, and decides per input
 * whether to keep, read or skip it and which old pages to remove. PageMustBeWritten and
 * IndexPageMustBeWritten then decide whether a page or the index page is written again. Every case
 * is compared against the one state Previous builds, so expected Previous indices and Removed
 * names point into its two page records.
 */
#include "library/library_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace tocsmith::library {
namespace {

// Only ModifiedNs varies, so Stamp(1) and Stamp(2) equal the stamps of the two records and any
// other number marks that input as changed.
InputStamp Stamp(int64_t modified) { return {.Device = 1, .Inode = 2, .Size = 100, .ModifiedNs = modified}; }

// Inode 9 and size 500 set this apart from every Stamp(n), so giving Stamp(8) as the index page
// means a file other than the one the last run left.
const InputStamp IndexPageStamp = {.Device = 1, .Inode = 9, .Size = 500, .ModifiedNs = 7};

// The last run: rfc1.html and rfc2.html from in/rfc1.txt and in/rfc2.txt,
// with settings "K".
LibraryState Previous() {
  LibraryState state;
  state.Settings = "K";
  state.IndexPage = IndexPageStamp;
  // 42 is the text hash the index page rows treat as unchanged.
  state.IndexPageHash = 42;
  for (const int number : {1, 2}) {
    PageRecord record;
    record.Page = "rfc" + std::to_string(number) + ".html";
    record.Input = "in/rfc" + std::to_string(number) + ".txt";
    record.Stamp = Stamp(number);
    state.Pages.push_back(record);
  }
  return state;
}

LibraryInput Rfc(const std::string& path, const std::string& number) { return {path, number}; }
// An empty number marks a document that is not an RFC; its page is named from its file name, so
// a/notes.txt gets notes.html and in/index.txt would get index.html.
LibraryInput Other(const std::string& path) { return {path, ""}; }

// A nullopt Stamp stands for an input whose file could not be stamped.
struct Input {
  LibraryInput Given;
  std::optional<InputStamp> Stamp;
};

struct Case {
  const char* Name;
  std::vector<Input> Inputs;
  // By default the folder holds exactly the last run's two pages and the index page, so a case
  // changes it only to show a page gone or a foreign one.
  std::unordered_set<std::string> Folder = {"rfc1.html", "rfc2.html", "index.html"};
  std::string SettingsKey = "K";
  std::optional<InputStamp> IndexPage = IndexPageStamp;
  // One step per input, in the order the inputs are given; the plan must answer in that order.
  std::vector<InputStep> Steps;
  std::vector<std::string> Removed = {};
  // Only true in the cases where every input is kept, nothing is removed and the settings, index
  // page and search index all match the last run.
  bool NothingChanged = false;
  std::vector<std::string> SkipReasons = {};  // by skipped input, in order
  // The pages whose entries the search index's store holds; nothing: no
  // search index.
  std::optional<std::unordered_set<std::string>> SearchPages = std::nullopt;
};

const Input First = {Rfc("in/rfc1.txt", "1"), Stamp(1)};
const Input Second = {Rfc("in/rfc2.txt", "2"), Stamp(2)};

TEST(LibraryPlan, DecidesWhatIsKeptReadSkippedAndRemoved) {
  using enum InputStep;
  // In the clash case the first claim wins: rfc0001.txt is skipped because in/rfc1.txt already
  // gives RFC 1, b/notes.txt because a/notes.txt already has notes.html, index.txt and
  // .tocsmith-x.txt for reserved page names, and rfc5.txt because rfc5.html lies in the folder
  // without the mark; rfc6.html carries it, so rfc6.txt is read.
  const Case cases[] = {
      {.Name = "nothing changed", .Inputs = {First, Second}, .Steps = {Keep, Keep}, .NothingChanged = true},
      {.Name = "one input changed",
       .Inputs = {First, {Second.Given, Stamp(3)}},
       .Steps = {Keep, Read}},
      {.Name = "an input that cannot be stamped is read, to fail",
       .Inputs = {First, {Second.Given, std::nullopt}},
       .Steps = {Keep, Read}},
      {.Name = "a page removed from the folder",
       .Inputs = {First, Second},
       .Folder = {"rfc2.html", "index.html"},
       .Steps = {Read, Keep}},
      {.Name = "the same RFC from another file", .Inputs = {{Rfc("elsewhere/rfc1.txt", "1"), Stamp(1)}, Second},
       .Steps = {Read, Keep}},
      {.Name = "an input gone", .Inputs = {First}, .Steps = {Keep}, .Removed = {"rfc2.html"}},
      {.Name = "a new input", .Inputs = {First, Second, {Rfc("in/rfc3.txt", "3"), Stamp(3)}},
       .Steps = {Keep, Keep, Read}},
      {.Name = "other settings", .Inputs = {First, Second}, .SettingsKey = "L", .Steps = {Keep, Keep}},
      {.Name = "the index page touched", .Inputs = {First, Second}, .IndexPage = Stamp(8), .Steps = {Keep, Keep}},
      {.Name = "the index page gone", .Inputs = {First, Second}, .IndexPage = std::nullopt, .Steps = {Keep, Keep}},
      {.Name = "the inputs in another order", .Inputs = {Second, First}, .Steps = {Keep, Keep}},
      {.Name = "a search index that has every page",
       .Inputs = {First, Second},
       .Steps = {Keep, Keep},
       .NothingChanged = true,
       .SearchPages = std::unordered_set<std::string>{"rfc1.html", "rfc2.html"}},
      {.Name = "a search index that lacks a page: its input is read again",
       .Inputs = {First, Second},
       .Steps = {Read, Keep},
       .SearchPages = std::unordered_set<std::string>{"rfc2.html"}},
      {.Name = "a search store missing or damaged: every input is read again",
       .Inputs = {First, Second},
       .Steps = {Read, Read},
       .SearchPages = std::unordered_set<std::string>{}},
      {.Name = "a changed input is read whatever the search index holds",
       .Inputs = {First, {Second.Given, Stamp(3)}},
       .Steps = {Keep, Read},
       .SearchPages = std::unordered_set<std::string>{"rfc1.html", "rfc2.html"}},
      {.Name = "clashes, reserved names and a page not the library's",
       .Inputs = {First,
                  {Rfc("in/rfc0001.txt", "1"), Stamp(1)},
                  {Other("a/notes.txt"), Stamp(4)},
                  {Other("b/notes.txt"), Stamp(4)},
                  {Other("in/index.txt"), Stamp(5)},
                  {Other("in/.tocsmith-x.txt"), Stamp(5)},
                  {Rfc("in/rfc5.txt", "5"), Stamp(5)},
                  {Rfc("in/rfc6.txt", "6"), Stamp(6)},
                  Second},
       .Folder = {"rfc1.html", "rfc2.html", "index.html", "rfc5.html", "rfc6.html"},
       .Steps = {Keep, Skip, Read, Skip, Skip, Skip, Skip, Read, Keep},
       .SkipReasons = {"RFC 1 is already given by in/rfc1.txt", "its page notes.html is already a/notes.txt's",
                       "its page would be named index.html, which the library keeps for itself",
                       "its page would be named .tocsmith-x.html, which the library keeps for itself",
                       "site/rfc5.html was not written by the library and is left alone"}},
  };
  const LibraryState previous = Previous();
  for (const Case& c : cases) {
    std::vector<LibraryInput> inputs;
    std::vector<std::optional<InputStamp>> stamps;
    for (const Input& input : c.Inputs) {
      inputs.push_back(input.Given);
      stamps.push_back(input.Stamp);
    }
    std::vector<std::string> asked;
    // Index is left empty, and Directory "site" only shows up in the skip reason for rfc5.html.
    const PlanFacts facts{
        .Directory = "site",
        .Previous = previous,
        .Inputs = inputs,
        .Stamps = stamps,
        .Folder = c.Folder,
        .CarriesMark = [&](const std::string& page) {
          // Records every page the planner asks about, for the check after the plan.
          asked.push_back(page);
          // Only rfc6.html counts as a page the library wrote.
          return page == "rfc6.html";
        },
        .SettingsKey = c.SettingsKey,
        .Index = {},
        .IndexPage = c.IndexPage,
        .SearchPages = c.SearchPages ? &*c.SearchPages : nullptr,
    };
    const LibraryPlan plan = PlanLibrary(facts);
    ASSERT_EQ(plan.Inputs.size(), c.Steps.size()) << c.Name;
    std::vector<std::string> reasons;
    for (size_t i = 0; i < c.Steps.size(); ++i) {
      const PlannedInput& planned = plan.Inputs[i];
      EXPECT_EQ(planned.Step, c.Steps[i]) << c.Name << ", input " << i;
      if (planned.Step == Skip) {
        EXPECT_EQ(planned.Page, "") << c.Name;
        reasons.push_back(planned.SkipReason);
      } else {
        // A page is rfc<number>.html for an RFC and notes.html for the one other document that is
        // not skipped.
        EXPECT_EQ(planned.Page, inputs[i].Number.empty() ? "notes.html" : "rfc" + inputs[i].Number + ".html")
            << c.Name;
        const bool known = planned.Page == "rfc1.html" || planned.Page == "rfc2.html";
        // Previous is set exactly for the last run's two pages, even when such a page is read
        // again, as for rfc1.txt from another folder.
        ASSERT_EQ(planned.Previous.has_value(), known) << c.Name << ", input " << i;
        if (known) {
          EXPECT_EQ(previous.Pages[*planned.Previous].Page, planned.Page) << c.Name;
        }
      }
    }
    EXPECT_EQ(reasons, c.SkipReasons) << c.Name;
    std::vector<std::string> removed;
    // Removed holds indices into previous.Pages, turned into names here to compare.
    for (const size_t page : plan.Removed) removed.push_back(previous.Pages[page].Page);
    EXPECT_EQ(removed, c.Removed) << c.Name;
    EXPECT_EQ(plan.NothingChanged, c.NothingChanged) << c.Name;
    EXPECT_EQ(plan.SettingsChanged, c.SettingsKey != "K") << c.Name;
    // The mark is asked for only about pages in the folder that the last run did not record; in
    // every case but the clash one nothing is asked.
    for (const std::string& page : asked) {
      EXPECT_TRUE(page == "rfc5.html" || page == "rfc6.html") << c.Name << ": the mark of " << page << " asked";
    }
  }
}

// Each row changes one thing from a record with status hash 10 and links hash 20; a page is
// written when its input was read again, the settings changed, or either hash differs.
TEST(LibraryPlan, APageIsWrittenAgainWhenWhatItShowsChanged) {
  PageRecord record;
  record.StatusHash = 10;
  record.LinksHash = 20;
  struct Row {
    const char* Name;
    bool Fresh;
    bool SettingsChanged;
    uint64_t StatusHash;
    uint64_t LinksHash;
    bool Written;
  };
  const Row rows[] = {
      {"nothing changed", false, false, 10, 20, false},
      {"its input read again", true, false, 10, 20, true},
      {"other settings", false, true, 10, 20, true},
      {"its status block changed", false, false, 11, 20, true},
      {"a page it links to changed its headings, came or went", false, false, 10, 21, true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(PageMustBeWritten(record, row.Fresh, row.SettingsChanged, row.StatusHash, row.LinksHash), row.Written)
        << row.Name;
  }
}

TEST(LibraryPlan, TheIndexPageIsWrittenAgainUnlessItStandsAsItWouldComeOut) {
  const LibraryState previous = Previous();
  LibraryState earlier = Previous();
  // A state with no index page hash stands for one that never told the text, which must always
  // force a rewrite.
  earlier.IndexPageHash.reset();
  struct Row {
    const char* Name;
    // A reference is enough because previous and earlier outlive the rows.
    const LibraryState& Previous;
    std::optional<InputStamp> Now;
    uint64_t TextHash;
    bool Written;
  };
  // The index page is left alone only when both its stamp equals the one the last run left and its
  // text hash equals the stored 42.
  const Row rows[] = {
      {"the same text, the same file", previous, IndexPageStamp, 42, false},
      {"another text", previous, IndexPageStamp, 43, true},
      {"the file is not the one the last run left", previous, Stamp(8), 42, true},
      {"the file is gone", previous, std::nullopt, 42, true},
      {"an earlier state that does not tell its text", earlier, IndexPageStamp, 42, true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(IndexPageMustBeWritten(row.Previous, row.Now, row.TextHash), row.Written) << row.Name;
  }
}

}  // namespace
}  // namespace tocsmith::library
