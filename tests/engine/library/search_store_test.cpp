/*
 * Checks that a search store comes back the same through FormatSearchStore and ParseSearchStore.
 * It also checks that damage to the bytes, to a page or file name, or to an entry's term data
 * makes parsing give nothing. SomeStore holds two entries that share the terms SomeTerms encodes.
 * The round-trip test reads those terms back with ReadTerms and walks one term's postings with
 * PostingsCursor. The damage test formats a changed copy of the store for each case.
 */
#include "library/search_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/search_document.h"
#include "library/search_terms.h"

namespace tocsmith::library {
namespace {

// A section of `length` words.
SearchSection Section(uint32_t length) {
  SearchSection section;
  // Only the length is set; the two lengths read back as the view's Lengths, 4 then 7.
  section.Length = length;
  return section;
}

// The terms of a small document, as the store keeps them.
std::string SomeTerms() {
  SearchDocument document;
  document.Sections = {Section(4), Section(7)};
  // Terms go in text order, since the damage case that appends "gadget" after "widget" must fail.
  // The second field reads back as IsForm. Each posting is a section and a tf. The one-section
  // documents below accept section 1 and reject 2, so here sections 0 to 2 are in range.
  document.Terms = {{"gadget", false, {{2, 1}}}, {"widget", true, {{0, 1}, {1, 2}, {2, 5}}}};
  // The number is the index of the form's term in Terms: 1 is "widget", which is what the form's
  // Term reads back as.
  document.Forms = {{"widgets", 1}};
  return EncodeTerms(document);
}

SearchStore SomeStore() {
  SearchStore store;
  // Each entry is a page, a text file name and the encoded terms. The damage cases show that a
  // text name must be a "t-" name in lower case.
  store.Entries = {{"notes.html", "t-00000000000000aa", SomeTerms()}, {"rfc1.html", "t-00000000000000bb", SomeTerms()}};
  // The store's file names are a letter, a dash and sixteen lower-case hexadecimal digits. One in
  // capitals or one leading out of the folder makes the store unreadable.
  store.Current = {"p-0123456789abcdef", "t-00000000000000aa", "t-00000000000000bb", "w-0123456789abcdef"};
  store.Previous = {"p-fedcba9876543210"};
  store.SourceHash = 0x1122334455667788;
  return store;
}

TEST(SearchStore, ReadsBackWhatItWrote) {
  const SearchStore store = SomeStore();
  // With no second argument the full checks run, terms included.
  const std::optional<SearchStore> read = ParseSearchStore(FormatSearchStore(store));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->SourceHash, store.SourceHash);
  EXPECT_EQ(read->Current, store.Current);
  EXPECT_EQ(read->Previous, store.Previous);
  ASSERT_EQ(read->Entries.size(), 2u);
  EXPECT_EQ(read->Entries[1].Page, "rfc1.html");
  EXPECT_EQ(read->Entries[1].Text, "t-00000000000000bb");
  EXPECT_EQ(read->Entries[1].Terms, SomeTerms());
  const std::optional<TermsView> terms = ReadTerms(read->Entries[1].Terms);
  ASSERT_TRUE(terms);
  EXPECT_EQ(terms->Lengths, (std::vector<uint32_t>{4, 7}));
  ASSERT_EQ(terms->Terms.size(), 2u);
  EXPECT_EQ(terms->Terms[1].Text, "widget");
  EXPECT_TRUE(terms->Terms[1].IsForm);
  std::vector<std::pair<uint32_t, uint32_t>> sections;
  // The cursor takes the encoded postings and their count. Next fills section and tf and returns
  // false once all have been given, in the order they were encoded.
  PostingsCursor cursor(terms->Terms[1].Postings, terms->Terms[1].Count);
  for (uint32_t section, tf; cursor.Next(section, tf);) sections.emplace_back(section, tf);
  EXPECT_EQ(sections, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}, {1, 2}, {2, 5}}));
  ASSERT_EQ(terms->Forms.size(), 1u);
  EXPECT_EQ(terms->Forms[0].Text, "widgets");
  EXPECT_EQ(terms->Forms[0].Term, "widget");
}

TEST(SearchStore, ADamagedStoreDoesNotRead) {
  const std::string good = FormatSearchStore(SomeStore());
  // Each case formats a fresh SomeStore with one change, so a failure can come only from that
  // change.
  const auto with = [](auto change) {
    SearchStore store = SomeStore();
    change(store);
    return FormatSearchStore(store);
  };
  // One section and one term, which each case changes in one way, so every term case fails on a
  // single rule.
  const auto termsOf = [](auto change) {
    SearchDocument document;
    document.Sections = {Section(4)};
    document.Terms = {{"widget", true, {{1, 2}}}};
    change(document);
    return EncodeTerms(document);
  };
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"another file", "tocsmith library\n"},
      {"cut short", good.substr(0, good.size() - 3)},
      {"a byte more", good + "x"},
      {"a page outside the folder", with([](SearchStore& s) { s.Entries[0].Page = "../x.html"; })},
      {"a page with a slash", with([](SearchStore& s) { s.Entries[0].Page = "a/x.html"; })},
      {"a page listed twice", with([](SearchStore& s) { s.Entries[1].Page = s.Entries[0].Page; })},
      {"a text file of another kind", with([](SearchStore& s) { s.Entries[0].Text = "p-00000000000000aa"; })},
      {"a file named outside the folder", with([](SearchStore& s) { s.Current[0] = "../../etc/passwd"; })},
      {"a file name in capitals", with([](SearchStore& s) { s.Previous[0] = "P-FEDCBA9876543210"; })},
      {"terms cut short", with([](SearchStore& s) { s.Entries[0].Terms.pop_back(); })},
      {"a section past the last", with([&](SearchStore& s) {
         // With a single section, section 2 lies past the last that may be named.
         s.Entries[0].Terms = termsOf([](SearchDocument& d) { d.Terms[0].Sections = {{2, 1}}; });
       })},
      {"a tf of nothing", with([&](SearchStore& s) {
         // A posting must count at least one occurrence.
         s.Entries[0].Terms = termsOf([](SearchDocument& d) { d.Terms[0].Sections = {{1, 0}}; });
       })},
      {"a term with a tab", with([&](SearchStore& s) {
         s.Entries[0].Terms = termsOf([](SearchDocument& d) { d.Terms[0].Term = "a\tb"; });
       })},
      {"a term in capitals", with([&](SearchStore& s) {
         s.Entries[0].Terms = termsOf([](SearchDocument& d) { d.Terms[0].Term = "Widget"; });
       })},
      {"terms out of order", with([&](SearchStore& s) {
         s.Entries[0].Terms = termsOf([](SearchDocument& d) { d.Terms.push_back({"gadget", false, {{1, 1}}}); });
       })},
      {"a form whose term begins nowhere", with([&](SearchStore& s) {
         // The last byte is where the form's term begins; one further on is inside it.
         s.Entries[0].Terms = termsOf([](SearchDocument& d) { d.Forms = {{"widgets", 0}}; });
         ++s.Entries[0].Terms.back();
       })},
  };
  // The case name is printed with any store that parses when it should not.
  for (const Case& c : cases) EXPECT_FALSE(ParseSearchStore(c.Bytes)) << c.Name;
  // Unchecked, the terms are checked by the hash written with them.
  std::string flipped = good;
  // Flips the low bit of a byte five from the end, inside the last entry's terms.
  flipped[flipped.size() - 5] ^= 1;
  // Passing false leaves the terms unchecked, yet the changed byte no longer matches the hash
  // stored with them.
  EXPECT_FALSE(ParseSearchStore(flipped, false)) << "a byte of the terms changed";
  EXPECT_TRUE(ParseSearchStore(good, false)) << "the store as written";
  // With no change the helper's output parses, so the cases above fail only by what they change.
  EXPECT_TRUE(ParseSearchStore(with([](SearchStore&) {}))) << "the store the cases change";
}

}  // namespace
}  // namespace tocsmith::library
