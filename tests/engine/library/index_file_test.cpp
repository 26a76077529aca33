#include "library/index_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "expect_entry.h"

namespace tocsmith::library {
namespace {

using Numbers = std::vector<std::string>;

// Finds an entry by number in a parsed index; fails the test when missing.
const RfcEntry& EntryOf(const IndexFile& index, const std::string& number) {
  for (const RfcEntry& entry : index.Entries) {
    if (entry.Number == number) return entry;
  }
  ADD_FAILURE() << "no entry for RFC " << number;
  static const RfcEntry none;
  return none;
}

TEST(IndexFile, ReadsEntries) {
  struct Case {
    const char* name;
    std::string text;
    RfcEntry expected;
  };
  const Case cases[] = {
      {"one line",
       "0768 User Datagram Protocol. J. Postel. August 1980. (Format: TXT=5896 bytes) (Also STD0006) "
       "(Status: INTERNET STANDARD) (DOI: 10.17487/RFC0768)\n",
       {"768", "User Datagram Protocol", "J. Postel", "August 1980", "INTERNET STANDARD", {}, {}, {}, {}, {"STD0006"}}},
      {"wrapped, relations split over lines",
       "2616 Hypertext Transfer Protocol -- HTTP/1.1. R. Fielding, J. Gettys, J.\n"
       "     Mogul, T. Berners-Lee. June 1999. (Format: TXT=422317 bytes) (Obsoletes\n"
       "     RFC2068) (Obsoleted by RFC7230, RFC7231,\n"
       "     RFC7235) (Updated by RFC2817) (Status:\n"
       "     DRAFT STANDARD) (DOI: 10.17487/RFC2616)\n",
       {"2616", "Hypertext Transfer Protocol -- HTTP/1.1", "R. Fielding, J. Gettys, J. Mogul, T. Berners-Lee",
        "June 1999", "DRAFT STANDARD", {"2068"}, {"7230", "7231", "7235"}, {}, {"2817"}, {}}},
      {"not issued", "0014 Not Issued.\n", {"14", "", "", "", "", {}, {}, {}, {}, {}, true}},
      {"a relation without its series' name",
       "0793 Transmission Control Protocol. J. Postel. September 1981. (Updates 0761, RFC0760) (Status: STANDARD)\n",
       {"793", "Transmission Control Protocol", "J. Postel", "September 1981", "STANDARD", {}, {}, {"761", "760"}, {}, {}}},
      {"stops inside the title, initials in the authors",
       "1790 An Agreement between the Internet Society and Sun Microsystems, Inc. in\n"
       "     the Matter of ONC RPC and XDR Protocols. V. Cerf. April 1995. (Format:\n"
       "     TXT=5 bytes) (Updates RFC1000, IEN115) (Status: INFORMATIONAL)\n",
       {"1790", "An Agreement between the Internet Society and Sun Microsystems, Inc. in the Matter of ONC RPC and XDR "
        "Protocols", "V. Cerf", "April 1995", "INFORMATIONAL", {}, {}, {"1000", "IEN115"}, {}, {}}},
      {"parentheses in the title, a body as author, a day in the date",
       "0160 RFC brief list (draft). Network Information Center. Stanford Research\n"
       "     Institute. 1 April 1971. (Format: TXT=1 bytes) (Status: UNKNOWN)\n",
       {"160", "RFC brief list (draft)", "Network Information Center. Stanford Research Institute", "1 April 1971",
        "UNKNOWN", {}, {}, {}, {}, {}}},
      {"editors and an initial that ends the title",
       "7261 Offer/Answer Considerations for G723 Annex A and G729 Annex B. M.\n"
       "     Perumal, P. Ravindran, Ed.. May 2014. (Format: TXT=1 bytes) (Also BCP0014, FYI0008)\n",
       {"7261", "Offer/Answer Considerations for G723 Annex A and G729 Annex B", "M. Perumal, P. Ravindran, Ed.",
        "May 2014", "", {}, {}, {}, {}, {"BCP0014", "FYI0008"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IndexFile index = ParseIndexFile(c.text);
    EXPECT_EQ(index.Problems, Numbers{});
    ASSERT_EQ(index.Entries.size(), 1u);
    ExpectSameEntry(index.Entries.front(), c.expected);
  }
}

TEST(IndexFile, SkipsThePreambleAndReportsWhatItCannotRead) {
  const std::string text =
      "\r\n                             RFC INDEX\r\n\r\n"
      "RFC citations appear in this format:\r\n\r\n"
      "  ####  Title of RFC.  Author 1, Author 2.  Issue date.\r\n"
      "        (Format: ASCII) (Obsoletes xxx) (Status: ssssss)\r\n\r\n"
      "#### is the RFC number.\r\n"
      "1129 looks like a number in prose\r\n\r\n"
      "0001 Host Software. S. Crocker. April 1969. (Format: TXT=21088 bytes)\r\n"
      "     (Status: UNKNOWN)\r\n\r\n"
      "0002 Host software. B. Duvall. (Status: UNKNOWN)\r\n\r\n"
      "0001 Host Software again. S. Crocker. May 1969.\r\n\r\n"
      "0003 Documentation conventions. S.D. Crocker. April 1969. (Obsoleted by\r\n"
      "     RFC0010) (Status: UNKNOWN)";
  const IndexFile index = ParseIndexFile(text);
  ASSERT_EQ(index.Entries.size(), 2u);
  EXPECT_EQ(index.Entries[0].Title, "Host Software");
  EXPECT_EQ(index.Entries[0].Status, "UNKNOWN");
  EXPECT_EQ(index.Entries[1].Number, "3");
  EXPECT_EQ(index.Entries[1].ObsoletedBy, Numbers{"10"});
  ASSERT_EQ(index.Problems.size(), 3u);
  EXPECT_TRUE(index.Problems[0].starts_with("line 10: ")) << index.Problems[0];
  EXPECT_TRUE(index.Problems[1].starts_with("line 15: ")) << index.Problems[1];
  EXPECT_TRUE(index.Problems[2].starts_with("line 17: ")) << index.Problems[2];
  EXPECT_NE(index.Problems[2].find("listed again"), std::string::npos) << index.Problems[2];
}

TEST(IndexFile, TextWithoutEntriesGivesNone) {
  for (const char* text : {"", "\n\n", "RFC INDEX\n", "12 Not an entry.\n", "(((\n", "0001\n"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(ParseIndexFile(text).Entries.empty());
  }
}

TEST(IndexFile, TheRfcEditorsIndex) {
  std::ifstream in(TOCSMITH_RFC_INDEX, std::ios::binary);
  if (!in) GTEST_SKIP() << "no index file at " << TOCSMITH_RFC_INDEX;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const IndexFile index = ParseIndexFile(text);
  // The index of November 2018: every number from 1 to 8496 that has an
  // entry (the file leaves 114 numbers out), 79 of them "Not Issued".
  EXPECT_EQ(index.Entries.size(), 8382u);
  EXPECT_EQ(index.Problems, Numbers{});
  size_t notIssued = 0;
  for (const RfcEntry& entry : index.Entries) notIssued += entry.NotIssued ? 1 : 0;
  EXPECT_EQ(notIssued, 79u);

  const RfcEntry& http = EntryOf(index, "2616");
  EXPECT_EQ(http.Title, "Hypertext Transfer Protocol -- HTTP/1.1");
  EXPECT_EQ(http.Date, "June 1999");
  EXPECT_EQ(http.Status, "DRAFT STANDARD");
  EXPECT_EQ(http.Obsoletes, Numbers{"2068"});
  EXPECT_EQ(http.ObsoletedBy, (Numbers{"7230", "7231", "7232", "7233", "7234", "7235"}));
  EXPECT_EQ(EntryOf(index, "2068").ObsoletedBy, Numbers{"2616"});
  for (const char* successor : {"7230", "7231", "7232", "7233", "7234", "7235"}) {
    const Numbers& obsoletes = EntryOf(index, successor).Obsoletes;
    EXPECT_NE(std::find(obsoletes.begin(), obsoletes.end(), "2616"), obsoletes.end()) << successor;
  }
  EXPECT_EQ(EntryOf(index, "2119").Also, Numbers{"BCP0014"});
  EXPECT_EQ(EntryOf(index, "8496").Date, "October 2018");
}

}  // namespace
}  // namespace tocsmith::library
