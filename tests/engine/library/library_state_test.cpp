/*
 * Tests the text form of LibraryState: FormatState writes it and ParseState reads it back, whole
 * or with only the fields PageFields::Identity asks for. SampleState fills every field, with tabs,
 * newlines and backslashes in the index path and problems, so a round trip shows such text
 * survives. The later tests split the written text at its line breaks to build texts in the first
 * and second layouts and damaged texts, and check which names a page record may carry.
 */
#include "library/library_state.h"

#include <gtest/gtest.h>

#include <string>

namespace tocsmith::library {
namespace {

LibraryState SampleState() {
  LibraryState state;
  state.Settings = "1 https://example.org/{n}";
  state.Index.Path = "some\tfolder/rfc-index.txt";
  state.Index.Stamp = {.Device = 2049, .Inode = 77, .Size = 1767690, .ModifiedNs = 1, .ChangedNs = 2};
  // Backslashes, a newline, a carriage return and a literal backslash-t sit in these problems so
  // the round trip shows none of them break the line layout or get confused with each other.
  state.Index.Problems = {"line 10: no title", "line 17: RFC 2 listed again\\ \n", "\r\\t"};
  state.IndexPage = {.Device = 2049, .Inode = 78, .Size = 3072898, .ModifiedNs = 3, .ChangedNs = 4};
  state.IndexPageHash = 56;
  PageRecord record;
  record.Page = "rfc2616.html";
  record.Input = "in/rfc2616.txt";
  record.Stamp = {.Device = 2049, .Inode = 79, .Size = 422279, .ModifiedNs = 5, .ChangedNs = 6};
  record.Header.Number = "2616";
  record.Header.Title = "Hypertext Transfer Protocol -- HTTP/1.1";
  record.Header.Obsoletes = {"2068"};
  record.DocumentTitle = "RFC 2616: Hypertext Transfer Protocol -- HTTP/1.1";
  record.SectionIds = "1 2 A.1=appendix-A.1-2";
  record.StatusHash = 12;
  record.Links = {"2068", "2119"};
  record.LinksHash = 34;
  state.Pages = {record};
  return state;
}

TEST(LibraryState, ReadsBackWhatItWrites) {
  const LibraryState state = SampleState();
  // Formatting the parsed state again and comparing texts checks every field at once, since the
  // text holds them all.
  const auto parsed = ParseState(FormatState(state));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(FormatState(*parsed), FormatState(state));
  EXPECT_EQ(parsed->Index, state.Index);
  EXPECT_EQ(parsed->IndexPage, state.IndexPage);
  EXPECT_EQ(parsed->IndexPageHash, 56u);
  ASSERT_EQ(parsed->Pages.size(), 1u);
  EXPECT_EQ(parsed->Pages[0].Header.Title, "Hypertext Transfer Protocol -- HTTP/1.1");
  EXPECT_EQ(parsed->Pages[0].Links, (std::vector<std::string>{"2068", "2119"}));

  // A default state comes back with an empty index record, no index page hash (nullopt, not 0) and
  // no pages.
  LibraryState withoutIndex;
  withoutIndex.Settings = "1 x";
  const auto parsedWithoutIndex = ParseState(FormatState(withoutIndex));
  ASSERT_TRUE(parsedWithoutIndex);
  EXPECT_EQ(parsedWithoutIndex->Index, IndexRecord{});
  EXPECT_EQ(parsedWithoutIndex->IndexPageHash, std::nullopt);
  EXPECT_TRUE(parsedWithoutIndex->Pages.empty());
}

// Records held elsewhere, each with the stamp to write for it, make the
// same text as a state that holds them.
TEST(LibraryState, FormatsPagesGivenApart) {
  LibraryState state = SampleState();
  const PageRecord record = state.Pages[0];
  const InputStamp noFile{};
  LibraryState head = state;
  head.Pages.clear();
  state.Pages[0].Stamp = noFile;
  // The extra records are passed as pointer pairs with the stamp to write in place of their own;
  // here noFile replaces the record's stamp, so the expected state gets noFile too, and an empty
  // list formats as the state alone.
  EXPECT_EQ(FormatState(head, {{&record, &noFile}}), FormatState(state));
  EXPECT_EQ(FormatState(head, {}), FormatState(head));
}

// What tells whether a page is up to date comes alone; the rest stays empty.
TEST(LibraryState, ReadsThePagesIdentityAlone) {
  const LibraryState state = SampleState();
  // Identity reading keeps the state's head and, per page, its name, input, stamp and both hashes;
  // header, section ids and links stay empty.
  const auto parsed = ParseState(FormatState(state), PageFields::Identity);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->Settings, state.Settings);
  EXPECT_EQ(parsed->Index, state.Index);
  EXPECT_EQ(parsed->IndexPage, state.IndexPage);
  ASSERT_EQ(parsed->Pages.size(), 1u);
  const PageRecord& page = parsed->Pages[0];
  EXPECT_EQ(page.Page, "rfc2616.html");
  EXPECT_EQ(page.Input, "in/rfc2616.txt");
  EXPECT_EQ(page.Stamp, state.Pages[0].Stamp);
  EXPECT_EQ(page.StatusHash, 12u);
  EXPECT_EQ(page.LinksHash, 34u);
  EXPECT_EQ(page.Header.Number, "");
  EXPECT_EQ(page.SectionIds, "");
  EXPECT_TRUE(page.Links.empty());
}

// The states earlier versions wrote: the first has no line for the index
// file and the index page, the second no hash of the index page's text. Their
// pages are read; the stamps they lack match no file, the hash is not known.
TEST(LibraryState, ReadsTheStatesOfEarlierVersions) {
  const LibraryState state = SampleState();
  const std::string text = FormatState(state);
  // The text's lines are: a "tocsmith-library" line, the settings, the index record, the index
  // page stamp with its hash, then one line per page; settingsEnd, indexEnd and pagesBegin are the
  // starts of lines three, four and five.
  const size_t settingsEnd = text.find('\n', text.find('\n') + 1) + 1;
  const size_t indexEnd = text.find('\n', settingsEnd) + 1;
  const size_t pagesBegin = text.find('\n', indexEnd) + 1;
  const std::string settings = text.substr(text.find('\n') + 1, settingsEnd - text.find('\n') - 1);
  const std::string indexPageLine = text.substr(indexEnd, pagesBegin - indexEnd);
  // Dropping the index page line's last tab field, the hash, leaves the stamp as the second layout
  // wrote it.
  const std::string indexPageStamp = indexPageLine.substr(0, indexPageLine.rfind('\t')) + "\n";

  // The first layout is header, settings and pages; the index record comes back empty and the
  // index page stamp as InputStamp{}, which no file's stamp equals.
  const auto first = ParseState("tocsmith-library 1\n" + settings + text.substr(pagesBegin));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Settings, state.Settings);
  EXPECT_EQ(first->Index, IndexRecord{});
  EXPECT_EQ(first->IndexPage, InputStamp{});
  EXPECT_EQ(first->IndexPageHash, std::nullopt);
  ASSERT_EQ(first->Pages.size(), 1u);
  EXPECT_EQ(first->Pages[0].SectionIds, state.Pages[0].SectionIds);

  const auto second = ParseState("tocsmith-library 2\n" + settings + text.substr(settingsEnd, indexEnd - settingsEnd) +
                                 indexPageStamp + text.substr(pagesBegin));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Index, state.Index);
  EXPECT_EQ(second->IndexPage, state.IndexPage);
  EXPECT_EQ(second->IndexPageHash, std::nullopt);
  ASSERT_EQ(second->Pages.size(), 1u);
  EXPECT_EQ(second->Pages[0].SectionIds, state.Pages[0].SectionIds);
  // A "2" first line over the current text fails, because its index page line then has one field
  // too many.
  EXPECT_FALSE(ParseState("tocsmith-library 2\n" + text.substr(text.find('\n') + 1)))
      << "the second version's index page line holds no hash";
}

TEST(LibraryState, RefusesWhatItDidNotWrite) {
  const std::string text = FormatState(SampleState());
  const size_t settingsEnd = text.find('\n', text.find('\n') + 1) + 1;
  const size_t indexEnd = text.find('\n', settingsEnd) + 1;
  struct Case {
    const char* Name;
    std::string Text;
  };
  // Cases: a first line saying 4, the last newline dropped, the text ending before the index page
  // line, a letter among the index stamp's numbers, a page line with only its name and input, and
  // a hash that is not a number.
  const Case cases[] = {
      {"empty", ""},
      {"another first line", "tocsmith-library 4" + text.substr(text.find('\n'))},
      {"cut short", text.substr(0, text.size() - 1)},
      {"cut before the index page", text.substr(0, indexEnd)},
      {"an index stamp that is not one", text.substr(0, settingsEnd) + "path\t1\t2\tx\t4\t5\n" + text.substr(indexEnd)},
      {"a page line without its fields", text + "rfc1.html\tin/rfc1.txt\n"},
      {"an index page hash that is no number",
       text.substr(0, indexEnd) + "1\t2\t3\t4\t5\tx\n" + text.substr(text.find('\n', indexEnd) + 1)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ParseState(c.Text)) << c.Name;
    // Reading only the identity must refuse the same texts, so the shorter reading still checks
    // the whole layout.
    EXPECT_FALSE(ParseState(c.Text, PageFields::Identity)) << c.Name;
  }
}

// A page is a plain name in the library's folder that the library could
// have given; a state that names any other file is damaged, for a run would
// replace or remove what it names.
TEST(LibraryState, RefusesPagesTheLibraryWouldNotName) {
  struct Case {
    const char* Name;
    std::string Page;
  };
  // Refused names: empty, ones that leave the folder or name a folder, not ending in .html, the
  // index page, the state, lock and temporary files, a name with a NUL, and one longer than a file
  // name may be.
  const Case cases[] = {
      {"empty", ""},
      {"up a folder", "../somefile.html"},
      {"in a folder", "sub/rfc1.html"},
      {"absolute", "/etc/passwd.html"},
      {"the folder itself", ".."},
      {"not a page", "notes.txt"},
      {"the index page", "index.html"},
      {"the state", ".tocsmith-library"},
      {"the lock", ".tocsmith-lock"},
      {"a temporary file", ".tocsmith-tmp-1-2-rfc1.html"},
      {"a NUL", std::string("rfc1\0.html", 10)},
      {"too long for a file name", std::string(300, 'x') + ".html"},
  };
  for (const Case& c : cases) {
    LibraryState state = SampleState();
    state.Pages[0].Page = c.Page;
    EXPECT_FALSE(ParseState(FormatState(state))) << c.Name;
    EXPECT_FALSE(ParseState(FormatState(state), PageFields::Identity)) << c.Name;
  }
  // Any other plain name ending in .html is accepted, even with a colon, parentheses or a newline
  // in it; the newline must survive formatting for the parse to succeed.
  for (const std::string page : {"rfc1.html", "draft-foo.html", "javascript:alert(1).html", "a\nb.html"}) {
    LibraryState state = SampleState();
    state.Pages[0].Page = page;
    EXPECT_TRUE(ParseState(FormatState(state))) << page;
  }
}

}  // namespace
}  // namespace tocsmith::library
