/*
 * Tests reading the RFC index text into an IndexFile of entries and problems, in three ways:
 * ParseIndexFile takes the whole text, IndexFileReader takes it in pieces through Add and then
 * Finish, and ReadIndexFile takes a path. The helpers find entries, compare two indexes field by
 * field, feed text in pieces and build entries of an exact size. The tests cover how fields are
 * split out of wrapped lines, which lines start an entry, and that any split of the bytes reads
 * the same. They also cover the dropping of entries that are too long, the cap on kept problems,
 * and the errors that name an unreadable path.
 */
#include "library/index_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "common/engine_error.h"
#include "expect_entry.h"
#include "test_support.h"

namespace tocsmith::library {
namespace {

using Numbers = std::vector<std::string>;

// Finds an entry by number in a parsed index; fails the test when missing.
const RfcEntry& EntryOf(const IndexFile& index, const std::string& number) {
  // Linear search. On a miss it records a failure and returns a static empty entry, so callers get
  // a valid reference and the test goes on.
  for (const RfcEntry& entry : index.Entries) {
    if (entry.Number == number) return entry;
  }
  ADD_FAILURE() << "no entry for RFC " << number;
  static const RfcEntry none;
  return none;
}

Numbers NumbersOf(const IndexFile& index) {
  Numbers numbers;
  for (const RfcEntry& entry : index.Entries) numbers.push_back(entry.Number);
  return numbers;
}

void ExpectSameIndex(const IndexFile& actual, const IndexFile& expected) {
  EXPECT_EQ(actual.Problems, expected.Problems);
  // ASSERT stops here on a size mismatch, so the loop never indexes past the shorter list.
  ASSERT_EQ(actual.Entries.size(), expected.Entries.size());
  for (size_t i = 0; i < actual.Entries.size(); ++i) ExpectSameEntry(actual.Entries[i], expected.Entries[i]);
}

// `text` given to `reader` in pieces of `pieceBytes`.
IndexFile ReadInPieces(IndexFileReader& reader, std::string_view text, size_t pieceBytes) {
  // substr clamps the last piece to what is left. The same reader is reused afterwards, which
  // relies on Finish leaving it ready for new text.
  for (size_t at = 0; at < text.size(); at += pieceBytes) reader.Add(text.substr(at, pieceBytes));
  return reader.Finish();
}

// RFC `number`'s entry, its lines joined `bytes` long: a title of nine-letter
// words, wrapped onto an indented line after every `wordsPerLine` words (0:
// all on one line), then ". J. Postel. April 1969.".
std::string EntryOfSize(const std::string& number, size_t bytes, size_t wordsPerLine) {
  const std::string head = number + " ";
  const std::string tail = ". J. Postel. April 1969.";
  // bytes must be at least head plus tail (5 + 24 for "0002 "), or the subtraction wraps. For
  // example, bytes = 40 gives titleBytes = 11 and a title of "xxxxxxxxx x".
  const size_t titleBytes = bytes - head.size() - tail.size();
  std::string text = head;
  size_t words = 0;
  for (size_t i = 0; i < titleBytes; ++i) {
    // Every tenth title byte is a separator unless it is the last, so words are nine x's and the
    // title never ends in a blank before the tail's dot.
    if (i % 10 != 9 || i + 1 == titleBytes) {
      text.push_back('x');
    } else if (wordsPerLine != 0 && ++words % wordsPerLine == 0) {
      // A break with a five-blank indent stands in for one separator byte. The file text therefore
      // runs 5 bytes longer per break than `bytes`, which counts the entry with its lines joined.
      text += "\n     ";
    } else {
      text.push_back(' ');
    }
  }
  return text + tail + "\n";
}

TEST(IndexFile, ReadsEntries) {
  struct Case {
    const char* Name;
    std::string Text;
    RfcEntry Expected;
  };
  // Numbers lose leading zeros and the "RFC" prefix, and wrapped lines join with one blank. Format
  // and DOI are dropped, and numbers of other series such as IEN115 keep their series name. "Ed.."
  // is the author's "Ed." followed by the closing dot, and a title may end in an initial such as
  // "B".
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
    SCOPED_TRACE(c.Name);
    const IndexFile index = ParseIndexFile(c.Text);
    EXPECT_EQ(index.Problems, Numbers{});
    ASSERT_EQ(index.Entries.size(), 1u);
    ExpectSameEntry(index.Entries.front(), c.Expected);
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
  // None of these yields an entry; the problems are not checked here.
  for (const char* text : {"", "\n\n", "RFC INDEX\n", "12 Not an entry.\n", "(((\n", "0001\n"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(ParseIndexFile(text).Entries.empty());
  }
}

TEST(IndexFile, TheRfcEditorsIndex) {
  // Binary mode keeps the file's CR LF as it is. The test is skipped where the index file was not
  // provided.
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
  // This list spans a line break in the index and must still come out whole.
  EXPECT_EQ(http.ObsoletedBy, (Numbers{"7230", "7231", "7232", "7233", "7234", "7235"}));
  EXPECT_EQ(EntryOf(index, "2068").ObsoletedBy, Numbers{"2616"});
  // Checks the same link from the other side: each successor must list 2616 among what it
  // obsoletes.
  for (const char* successor : {"7230", "7231", "7232", "7233", "7234", "7235"}) {
    const Numbers& obsoletes = EntryOf(index, successor).Obsoletes;
    EXPECT_NE(std::find(obsoletes.begin(), obsoletes.end(), "2616"), obsoletes.end()) << successor;
  }
  EXPECT_EQ(EntryOf(index, "2119").Also, Numbers{"BCP0014"});
  EXPECT_EQ(EntryOf(index, "8496").Date, "October 2018");
}

// Every cut of a small index in two, and byte by byte, reads as the whole:
// cuts fall inside numbers, between CR and LF, inside the blanks that end a
// line or stand inside it, and between an entry's lines. One reader reads
// them all, one after another.
// An entry's number has four to nine digits, its zeros counted; the numbers
// of its lists may have any number.
TEST(IndexFile, NumbersOfEntriesAndOfTheirLists) {
  // Only numbers of four to nine digits start an entry. The three-digit and ten-digit lines read
  // as prose with no problem, unlike the four-digit prose line in the preamble test. "000000009"
  // counts as nine digits and becomes 9. List numbers may be longer, "RFC0000000000043" becomes
  // 43, and "IEN 116" loses its blank.
  const IndexFile index = ParseIndexFile(
      "123 Three digits: prose.\n"
      "000000009 Nine digits. J. Postel. April 1969. (Updates 0042, RFC0000000000043,\n"
      "     1234567890, IEN 116)\n"
      "123456789 Nine digits too. J. Postel. April 1969.\n"
      "0000000010 Ten digits: prose.\n");
  ASSERT_EQ(NumbersOf(index), (Numbers{"9", "123456789"}));
  EXPECT_EQ(index.Entries[0].Updates, (Numbers{"42", "43", "1234567890", "IEN116"}));
  EXPECT_TRUE(index.Problems.empty());
}

TEST(IndexFileReader, ReadsTheSameWhereverTheBytesAreCut) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Numbers;
    std::vector<std::string> Problems;
  };
  const Case cases[] = {
      {"CR LF lines",
       "RFC INDEX\r\n\r\n"
       "0001 Host  Software. S. Crocker. April 1969.  \r\n"
       "     (Format: TXT=1 bytes)   (Status: UNKNOWN)\r\n"
       "0014\r\n"
       "     Not Issued.\r\n"
       "1234567890 Not an entry.\r\n"
       "0003 Documentation conventions. S.D. Crocker. April 1969.\r\n\r\n"
       "0001 Again. S. Crocker. May 1969.\r\n",
       {"1", "14", "3"},
       {"line 10: RFC 1 listed again"}},
      {"LF lines, the last without a line break",
       "0002 Host software.  B. Duvall. April 1969.\t \n"
       "\t(Obsoletes RFC0001)\n"
       "not indented: ends the entry\n"
       "     indented, after no entry\n"
       "\x01    a control byte first: no entry's line\n"
       "12345\n"
       "     Network timetable. E. Shapiro. March 1969.\n"
       "0005 Decode. J. Rulifson.   June 1969.   ",
       {"2", "12345", "5"},
       {}},
      {"the last line a number alone",
       "0007 Title. J. Postel. April 1969.\n"
       "0007",
       {"7"},
       {"line 2: no title, authors and date"}},
  };
  // One reader serves every case, cut and piece, so any state left over after Finish would show up
  // as a mismatch.
  IndexFileReader reader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    reader.Add(c.Text);
    const IndexFile whole = reader.Finish();
    EXPECT_EQ(NumbersOf(whole), c.Numbers);
    EXPECT_EQ(whole.Problems, c.Problems);
    // Cuts run from 0 to the full size inclusive, so each end also gets an empty Add.
    for (size_t cut = 0; cut <= c.Text.size(); ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      reader.Add(std::string_view(c.Text).substr(0, cut));
      reader.Add(std::string_view(c.Text).substr(cut));
      ExpectSameIndex(reader.Finish(), whole);
    }
    SCOPED_TRACE("byte by byte");
    ExpectSameIndex(ReadInPieces(reader, c.Text, 1), whole);
  }
}

// An entry too long, between two good ones, is reported at its first line
// and left out; the next entry is read as ever. Blanks count where they stand
// inside a line, not where they end one.
TEST(IndexFileReader, SkipsAnEntryTooLong) {
  struct Case {
    const char* Name;
    std::string Entry;
    bool Kept;
  };
  // The filler is 100 KB, well past the entry limit.
  const std::string blanks(100 * 1024, ' ');
  const Case cases[] = {
      {"one line of 100 KB", EntryOfSize("0002", 100 * 1024, 0), false},
      {"100 KB over many lines", EntryOfSize("0002", 100 * 1024, 8), false},
      {"one byte too many", EntryOfSize("0002", MaxEntryBytes + 1, 8), false},
      {"as long as may be", EntryOfSize("0002", MaxEntryBytes, 8), true},
      {"blanks past the limit inside a line", "0002 Title." + blanks + "J. Postel. April 1969.\n", false},
      {"blanks past the limit that end lines",
       "0002 Title. J. Postel. April 1969." + blanks + "\r\n     (Status: UNKNOWN)" + blanks + "\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string text = "0001 Host Software. S. Crocker. April 1969.\n\n" + c.Entry +
                             "0003 Documentation conventions. S.D. Crocker. April 1969.\n";
    // The whole text at once, blocks of 4096 bytes and single bytes must all give the same result.
    for (size_t pieceBytes : {text.size(), size_t{4096}, size_t{1}}) {
      SCOPED_TRACE("pieces of " + std::to_string(pieceBytes));
      IndexFileReader reader;
      const IndexFile index = ReadInPieces(reader, text, pieceBytes);
      if (c.Kept) {
        EXPECT_EQ(NumbersOf(index), (Numbers{"1", "2", "3"}));
        EXPECT_EQ(index.Problems, Numbers{});
      } else {
        EXPECT_EQ(NumbersOf(index), (Numbers{"1", "3"}));
        EXPECT_EQ(index.Problems, Numbers{"line 3: an entry of more than 16384 bytes"});
      }
    }
  }
}

// A line of 64 MB, given in blocks of 1 MiB as ReadIndexFile gives it and
// never held whole by the test either.
TEST(IndexFileReader, ReadsPastAGiantLine) {
  struct Case {
    const char* Name;
    char Fill;
    const char* After;
    bool Kept;
  };
  // 64 MiB of one word, or of blanks followed by a word, makes entry 2 too long. The same blanks
  // with nothing after them end the line and do not count.
  const Case cases[] = {
      {"one word", 'x', "", false},
      {"blanks, then a word", ' ', "x", false},
      {"blanks that end the line", ' ', "", true},
  };
  const size_t blockBytes = size_t{1} << 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    IndexFileReader reader;
    // There is no line break after entry 2's line, so the 64 blocks extend that line.
    reader.Add("0001 Host Software. S. Crocker. April 1969.\n0002 Title. J. Postel. April 1969.");
    const std::string block(blockBytes, c.Fill);
    for (int i = 0; i < 64; ++i) reader.Add(block);
    reader.Add(c.After);
    reader.Add("\n0003 Documentation conventions. S.D. Crocker. April 1969.\n");
    const IndexFile index = reader.Finish();
    if (c.Kept) {
      EXPECT_EQ(NumbersOf(index), (Numbers{"1", "2", "3"}));
      EXPECT_EQ(index.Problems, Numbers{});
    } else {
      EXPECT_EQ(NumbersOf(index), (Numbers{"1", "3"}));
      EXPECT_EQ(index.Problems, Numbers{"line 2: an entry of more than 16384 bytes"});
    }
  }
}

// Past the first problems only a count is kept; the entries after them are
// still read.
TEST(IndexFileReader, KeepsTheFirstProblemsAndCountsTheRest) {
  struct Case {
    const char* Name;
    size_t Repeats;
    size_t Problems;
    std::string Last;
  };
  const Case cases[] = {
      {"as many as are kept", MaxProblemsKept, MaxProblemsKept, "line 101: RFC 1 listed again"},
      {"one more", MaxProblemsKept + 1, MaxProblemsKept + 1, "and 1 more entry"},
      {"thousands more", MaxProblemsKept + 5000, MaxProblemsKept + 1, "and 5000 more entries"},
  };
  const std::string entry = "0001 Host Software. S. Crocker. April 1969.\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string text = entry;
    for (size_t i = 0; i < c.Repeats; ++i) text += entry;
    // RFC 2 after all the duplicates shows that reading goes on once problems stop being kept.
    text += "0002 Host software. B. Duvall. April 1969.\n";
    const IndexFile index = ParseIndexFile(text);
    EXPECT_EQ(NumbersOf(index), (Numbers{"1", "2"}));
    ASSERT_EQ(index.Problems.size(), c.Problems);
    EXPECT_EQ(index.Problems.front(), "line 2: RFC 1 listed again");
    EXPECT_EQ(index.Problems[MaxProblemsKept - 1], "line 101: RFC 1 listed again");
    EXPECT_EQ(index.Problems.back(), c.Last);
  }
}

TEST(ReadIndexFile, ReadsWhatParseIndexFileReads) {
  testing::TempDir dir;
  // Entries of two lines each, some across the reads' 1 MiB blocks.
  std::string large;
  // There are 30000 entries, numbered 10001 to 40000, each on two CR LF lines, so some of them
  // fall across ReadIndexFile's 1 MiB blocks.
  for (int n = 10001; n <= 40000; ++n) {
    large += std::to_string(n) + " Protocol number " + std::to_string(n) + ". J. Postel.\r\n     April 1969.\r\n";
  }
  testing::WriteFile(dir.File("large.txt"), large);
  struct Case {
    const char* Name;
    std::string Path;
    size_t Entries;
  };
  const Case cases[] = {
      {"the small index", testing::Fixture("library/rfc-index.txt"), 5},
      {"an index of a few blocks", dir.File("large.txt"), 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const IndexFile index = ReadIndexFile(c.Path);
    EXPECT_EQ(index.Entries.size(), c.Entries);
    // The piecewise file read must match a parse of the same bytes read whole.
    ExpectSameIndex(index, ParseIndexFile(testing::ReadFile(c.Path)));
  }
}

TEST(ReadIndexFile, ThrowsNamingThePath) {
  testing::TempDir dir;
  struct Case {
    const char* Name;
    std::string Path;
    std::string Reason;
  };
  // The reason for a missing file is the system's error text, while a folder or a pipe is refused
  // by its kind. Opening a FIFO with no writer for reading would block, so that case can only end
  // if the kind is checked first.
  const Case cases[] = {
      {"a missing file", dir.File("missing.txt"), "No such file or directory"},
      {"a folder", dir.File(""), "not a regular file"},
      {"a pipe without a writer", dir.File("pipe"), "not a regular file"},
  };
  // The pipe is made before the loop, because the case list only holds its path.
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      ReadIndexFile(c.Path);
      ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
      // Unlike errata errors, these messages quote the path without naming what was being read.
      EXPECT_EQ(std::string(error.what()), "cannot read '" + c.Path + "': " + c.Reason);
    }
  }
}

}  // namespace
}  // namespace tocsmith::library
