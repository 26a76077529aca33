/*
 * Runs whole conversion jobs on files in a temporary folder and checks both the status lines
 * reported and the HTML written, in the TOC-guided and topic-finding modes. Convert writes the
 * input, hands RunJob the paths, TOC lines and mode flag, then reads the output file back.
 * Expected documents are built from the shared pieces (head, navigation close, tail, page break
 * bar), so each test spells out only the body. Cases cover empty input, page marking, each step of
 * the marking pass, bytes above ASCII, very long lines, failures at opening and a failure at
 * close.
 */
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <csignal>

#include "../test_support.h"

namespace tocsmith {
namespace {

using testing::ReadFile;
using testing::RunJob;
using testing::SuccessStatuses;
using testing::TempDir;
using testing::WriteFile;

// Built once; an expected document is head, navigation buttons, navigation close, body, then tail.
const std::string HeadToc = DocumentHead(DocumentVariant::TocGuided);
const std::string HeadTopics = DocumentHead(DocumentVariant::TopicFinding);
const std::string CloseToc(NavigationClose(DocumentVariant::TocGuided));
const std::string CloseTopics(NavigationClose(DocumentVariant::TopicFinding));
const std::string Tail(DocumentTail());
const std::string Bar(PageBreakBar());

// What one run leaves behind: the reported status lines and the whole output file.
struct Converted {
  std::vector<std::string> Statuses;
  std::string Output;
};

// Each call gets a fresh TempDir, so runs share no files; with findTopics false and no tocLines
// the TOC-guided mode runs with an empty TOC.
Converted Convert(const std::string& input, bool findTopics, std::vector<std::string> tocLines = {}) {
  TempDir dir;
  WriteFile(dir.File("rfc.txt"), input);
  const auto result = RunJob({dir.File("rfc.txt"), dir.File("rfc.html"), std::move(tocLines), findTopics});
  return {result.Statuses, ReadFile(dir.File("rfc.html"))};
}

TEST(Job, EmptyInputInBothModes) {
  // With empty TOC lines the TOC pass still copies one empty line, then the span closes and the
  // marking pass writes another.
  const Converted toc = Convert("", false);
  EXPECT_EQ(toc.Statuses, SuccessStatuses(false));
  // The TOC pass copies the one empty line, the marking pass handles another.
  EXPECT_EQ(toc.Output, HeadToc + CloseToc + "\r\n" + "</span>" + "\r\n" + Tail);

  const Converted topics = Convert("", true);
  EXPECT_EQ(topics.Statuses, SuccessStatuses(true));
  // In topic mode the close is followed by the span end, a horizontal rule and one empty line
  // before the tail.
  EXPECT_EQ(topics.Output, HeadTopics + CloseTopics + "</span>\r\n<hr />\r\n" + "\r\n" + Tail);
}

TEST(Job, PageBreakBecomesBarAnchorAndDate) {
  std::string input = "first line\r\n";
  // Pages 1 to 4 each end with a short footer and a form feed line, so the last footer is page 5
  // and five navigation buttons are expected.
  for (int page = 1; page <= 4; ++page) input += "Editor   [Page " + std::to_string(page) + "]\r\n\f\r\n";
  // The footer is padded so the marker sits at the right edge, and the header ends in a date, as
  // at the top of a real page.
  const std::string footer = "Editor" + std::string(58, ' ') + "[Page 5]";
  const std::string header = "RFC 791" + std::string(51, ' ') + "September 1981";
  input += footer + "\r\n" + header + "\r\n\r\n   body text\r\n";

  const Converted run = Convert(input, false);
  EXPECT_EQ(run.Statuses, SuccessStatuses(false));
  std::string navigation;
  // One button per page marker, in page order, directly after the head.
  for (int page = 1; page <= 5; ++page) navigation += NavigationButton(page);
  EXPECT_TRUE(run.Output.starts_with(HeadToc + navigation + CloseToc));
  // On the last page the bar opens it, the marker becomes the page5 anchor, the date gets its
  // span, and the empty line after the header does not appear in the output.
  const std::string expected = Bar + "Editor" + std::string(58, ' ') +
                               "<span class=\"page\"><a name=\"page5\">[Page 5]</a></span>\r\n" + "RFC 791" +
                               std::string(51, ' ') + "<span class=\"date\">September 1981</span>" + "\r\n" +
                               "   body text\r\n" + Tail;
  EXPECT_TRUE(run.Output.ends_with(expected)) << run.Output;
  // The form feed line is copied as it stands and the next page's bar follows it at once.
  EXPECT_NE(run.Output.find("\f\r\n" + Bar + "Editor   <span class=\"page\"><a name=\"page2\">"), std::string::npos)
      << "form feed lines are plain lines";
}

TEST(Job, MarkingPassSteps) {
  struct Case {
    const char* Name;
    std::string Input;  // after a first line that the TOC pass copies
    std::string Body;   // what the marking pass writes
  };
  // Each case is its own run, so its first marker is page 1 whatever its text says: "[RFC 791]"
  // and "[Page 7]" both become this anchor. The anchor carries the line end, so the rest of the
  // marker line runs straight into the next line, as the cases show.
  const std::string anchor1 = "<span class=\"page\"><a name=\"page1\">[Page 1]</a></span>\r\n";
  const Case cases[] = {
      {"marker in the middle", "see [RFC 791] here\n   next\n", Bar + "see " + anchor1 + " here" + "   next\r\n"},
      {"two markers", "[Page 4] [Page 5]\n", Bar + anchor1 + " [Page 5]"},
      {"marker and date: page step only", "x [Page 1] June 1999\n", Bar + "x " + anchor1 + " June 1999"},
      {"escaped around the marker", "x < y &  [Page 7]\n", Bar + "x &lt; y &amp;  " + anchor1},
      {"date line last", "RFC 1  June 1999", "RFC 1  <span class=\"date\">June 1999</span>"},
      {"date before a form feed", "Jones  June 1999\f\n", "Jones  <span class=\"date\">June 1999</span>\f"},
      {"heading", "1. Introduction\n   text\n",
       "<span class=\"toctopic\"><a name=\"0\">1. Introduction</a></span>\r\n   text\r\n"},
      {"Ctrl-Z ends the input", "   a\n\x1A" "1. Hidden\n", "   a\r\n"},
      {"lone CR joins", "   a\rb\r\n", "   ab\r\n"},
  };
  for (const Case& c : cases) {
    // The leading "first" line is copied by the TOC pass, so each case's input is handled by the
    // marking pass alone.
    const Converted run = Convert("first\n" + c.Input, false);
    EXPECT_EQ(run.Statuses, SuccessStatuses(false)) << c.Name;
    // The empty TOC pass ends with the closing span right after the copied first line, so the body
    // of each case follows it directly.
    EXPECT_TRUE(run.Output.ends_with("first\r\n</span>" + c.Body + Tail)) << c.Name << "\n" << run.Output;
  }
}

TEST(Job, NonAsciiBytesComeOutAsTheyWentIn) {
  // Bytes above ASCII must pass through unchanged; only the & is escaped to &amp;.
  const std::string input = "first\nM\xFCller \xE9t\xE9   [Page 1]\nRFC 1 \x93q\x94  June 1999\n\n  caf\xE9 & \x81\x8D\n";
  const Converted run = Convert(input, false);
  EXPECT_TRUE(run.Output.ends_with(Bar + "M\xFCller \xE9t\xE9   <span class=\"page\"><a name=\"page1\">[Page 1]</a></span>\r\n" +
                                   "RFC 1 \x93q\x94  <span class=\"date\">June 1999</span>\r\n" + "  caf\xE9 &amp; \x81\x8D\r\n" +
                                   Tail));
}

TEST(Job, LongNonAsciiLinesAreWrittenInPiecesWithoutSplittingACharacter) {
  // Each byte 0xE9 is two bytes in UTF-8, so pieces of the line are cut at
  // odd places unless the writer backs off to a character's first byte.
  const std::string line = "   " + std::string(100'001, '\xE9') + " & \x80";
  // A single line of over 100,000 such bytes, ending in an escaped & and a lone 0x80 byte, must
  // come back byte for byte with only the & changed.
  const Converted run = Convert("first\n" + line + "\n", false);
  EXPECT_TRUE(run.Output.ends_with("first\r\n</span>   " + std::string(100'001, '\xE9') + " &amp; \x80\r\n" + Tail));
}

TEST(Job, FailuresEndWithTheirTexts) {
  TempDir dir;
  const std::string rfc = dir.File("rfc.txt");
  const std::string rfcText = "RFC text\n1. Introduction\n";
  WriteFile(rfc, rfcText);
  const std::string large = dir.File("large.txt");
  std::string largeText;
  // 4000 lines of about 60 bytes, around 240 KB, so the output fills the writer's buffer long
  // before close.
  for (int i = 0; i < 4000; ++i) largeText += "   A line of RFC text, long enough to fill the buffer soon.\n";
  WriteFile(large, largeText);
  // Every case checks that this file still reads "keep me", so no failing case may truncate an
  // existing output.
  WriteFile(dir.File("existing.html"), "keep me");
  std::filesystem::create_directory(dir.File("folder"));
  // Names the input under another path, for the case where output and input are the same file.
  std::filesystem::create_symlink(rfc, dir.File("link.txt"));
  // Opened for reading with no writer on the other end.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);

  const std::vector<std::string> openingFailed = {"Assigning and creating files",
                                                  "Something went wrong with Assigning and creating files :(",
                                                  "Generating HTML/CSS code", "Something went wrong :("};
  struct Case {
    const char* Name;
    std::string Input;
    std::string Output;
    bool FindTopics;
    std::vector<std::string> Statuses;
  };
  const Case cases[] = {
      {"missing input", dir.File("missing.txt"), dir.File("existing.html"), false, openingFailed},
      {"missing input, topics", dir.File("missing.txt"), dir.File("existing.html"), true, openingFailed},
      {"empty input path", "", dir.File("existing.html"), false, openingFailed},
      {"input is a folder", dir.File("folder"), dir.File("existing.html"), true, openingFailed},
      {"input is a FIFO without a writer", dir.File("fifo"), dir.File("existing.html"), false, openingFailed},
      {"input is a device without end", "/dev/zero", dir.File("existing.html"), true, openingFailed},
      {"output in a missing folder", rfc, dir.File("nowhere/out.html"), false, openingFailed},
      {"output is the input", rfc, rfc, false, openingFailed},
      {"output is the input by a symlink", rfc, dir.File("link.txt"), true, openingFailed},
      {"output is the input spelled ./", rfc, dir.File("./rfc.txt"), false, openingFailed},
      // A small document is gathered whole and fails as it is handed over;
      // a larger one fails at the first full buffer, while the pages are marked.
      {"full device", rfc, "/dev/full", false,
       {"Assigning and creating files", "Reading TOC into memory", "Generating HTML/CSS code",
        "Generating page navigation code", "Generating TOC links", "Marking the pages and topics",
        "Finishing up the code", "Closing files", "Something went wrong with closing files :(",
        "Something went wrong :("}},
      {"full device, a larger document", large, "/dev/full", false,
       {"Assigning and creating files", "Reading TOC into memory", "Generating HTML/CSS code",
        "Generating page navigation code", "Generating TOC links", "Marking the pages and topics",
        "Something went wrong :("}},
  };
  // Each case runs in the same folder; the input file and existing.html must still hold their
  // first contents after every run, even when the output path names the input.
  for (const Case& c : cases) {
    const auto result = RunJob({c.Input, c.Output, {}, c.FindTopics});
    EXPECT_EQ(result.Statuses, c.Statuses) << c.Name;
    EXPECT_TRUE(result.EnabledLast) << c.Name;
    EXPECT_EQ(ReadFile(rfc), rfcText) << c.Name;
    EXPECT_EQ(ReadFile(dir.File("existing.html")), "keep me") << c.Name;
  }
}

TEST(Job, ClosingFailureIsReportedAndNotDone) {
  TempDir dir;
  WriteFile(dir.File("rfc.txt"), "text\n");
  // The whole document fits the writer's buffer, so the size limit first bites
  // when Close hands the bytes over.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit small = previous;
  // A limit of 100 bytes is below the size of the finished document.
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  const auto result = RunJob({dir.File("rfc.txt"), dir.File("rfc.html"), {}, true});
  // Restored right after the run so later tests write files normally.
  setrlimit(RLIMIT_FSIZE, &previous);

  std::vector<std::string> expected = SuccessStatuses(true);
  // The last success status gives way to the closing failure, and the general failure line is
  // added after it.
  expected.back() = "Something went wrong with closing files :(";
  expected.push_back("Something went wrong :(");
  EXPECT_EQ(result.Statuses, expected);
  EXPECT_TRUE(result.EnabledLast);
}

}  // namespace
}  // namespace tocsmith
