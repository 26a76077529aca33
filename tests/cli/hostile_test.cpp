/*
 * Feeds the CLI inputs and outputs it must refuse or survive: missing paths, directories, outputs
 * that alias the input, a full disk, binary and 8-bit bytes, very many lines or TOC entries, and
 * single lines of many megabytes. Each table case runs in a fresh CliSandbox and checks the exit
 * code, the exact status lines, that rfc.txt is unchanged, and a per-case check of the output. The
 * large-line tests also bound the child's peak memory, except in AddressSanitizer builds. They
 * compare output pieces through string_view, so the test itself holds few copies.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "cli_runner.h"
#include "classic/document.h"
#include "status_lines.h"

namespace tocsmith::cli {
namespace {

using testing::CliResult;
using testing::CliSandbox;
using testing::DoneToc;
using testing::DoneTopics;
using testing::Lines;
using testing::OpeningFailed;
using testing::ReadFile;
using testing::TocPhases;
using testing::WriteFile;

// One TOC-like line and a heading line that matches it, so a TOC run over this text can find its
// entry.
const std::string RfcText = "RFC text\n   1.  One .... 2\n1. One\n";

// Prepare builds extra files in the sandbox before the run, and CheckOutput inspects what the run
// wrote.
struct Case {
  const char* Name;
  std::function<void(const CliSandbox&)> Prepare;
  std::vector<std::string> Args;
  int ExitCode;
  std::string Statuses;
  std::function<void(const CliSandbox&)> CheckOutput;
};

void ExpectNoFile(const CliSandbox& box, const std::string& name) {
  EXPECT_FALSE(std::filesystem::exists(box.File(name))) << name;
}

// A whole document ends with this CR LF closing, so a truncated write fails the check.
void ExpectWholeDocument(const CliSandbox& box, const std::string& name) {
  EXPECT_TRUE(ReadFile(box.File(name)).ends_with("</pre>\r\n</body>\r\n</html>")) << name;
}

TEST(HostileInput, EndsWithAClearStatusAndLosesNothing) {
  const auto nothing = [](const CliSandbox&) {};
  // The length is given explicitly so the embedded NUL bytes stay in the string. The Ctrl-Z byte
  // comes before "hidden line", and that text must not reach the output.
  std::string binary = std::string("ab\0cd [Page 1]\n\0\0\n", 19) + "\x1A\x01\x02 hidden line\n";
  std::string eightBit;
  // Every byte value except LF, CR and 0x1A, with a line end after each run of 32 values. The
  // first line loses those three bytes and has 29 characters. Each line from 0x80 on has all 32,
  // so those lines start 33 bytes apart.
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != '\n' && byte != '\r' && byte != 0x1A) eightBit.push_back(static_cast<char>(byte));
    if (byte % 32 == 31) eightBit += "\n";
  }
  std::string manyEntries;
  // Ten thousand numbered entries, none of which occurs in RfcText, so the run ends with entries
  // not found.
  for (int n = 1; n <= 10'000; ++n) manyEntries += "   " + std::to_string(n) + ".  Topic .......... " + std::to_string(n) + "\n";

  // Writes to /dev/full fail. The failure shows up as a closing-files error after every phase has
  // run, followed by the general failure line.
  const Case cases[] = {
      {"missing file", nothing, {"missing.txt"}, 1, OpeningFailed,
       [](const CliSandbox& box) { ExpectNoFile(box, "missing.html"); }},
      {"directory", [](const CliSandbox& box) { std::filesystem::create_directory(box.File("dir.txt")); },
       {"dir.txt"}, 1, OpeningFailed, [](const CliSandbox& box) { ExpectNoFile(box, "dir.html"); }},
      {"empty path", nothing, {""}, 1, OpeningFailed, [](const CliSandbox& box) { ExpectNoFile(box, ".html"); }},
      {"output in a missing folder", nothing, {"-o", "nowhere/out.html", "rfc.txt"}, 1, OpeningFailed, nothing},
      {"output is the input", nothing, {"-o", "rfc.txt", "rfc.txt"}, 1, OpeningFailed, nothing},
      {"output is the input spelled ./", nothing, {"-o", "./rfc.txt", "rfc.txt"}, 1, OpeningFailed, nothing},
      {"output is a symlink to the input",
       [](const CliSandbox& box) { std::filesystem::create_symlink(box.File("rfc.txt"), box.File("link.html")); },
       {"-o", "link.html", "rfc.txt"}, 1, OpeningFailed, nothing},
      {"output is a hard link to the input",
       [](const CliSandbox& box) { std::filesystem::create_hard_link(box.File("rfc.txt"), box.File("hard.html")); },
       {"-o", "hard.html", "rfc.txt"}, 1, OpeningFailed, nothing},
      {"output on a full disk", nothing, {"-o", "/dev/full", "rfc.txt"}, 1,
       Lines({"Assigning and creating files", "Reading TOC into memory"}) + Lines(TocPhases) +
           "Something went wrong with closing files :(\nSomething went wrong :(\n",
       nothing},
      {"binary file with NUL and Ctrl-Z", [&](const CliSandbox& box) { WriteFile(box.File("bin.txt"), binary); },
       {"--find-topics", "bin.txt"}, 0, DoneTopics,
       [](const CliSandbox& box) {
         const std::string out = ReadFile(box.File("bin.html"));
         ExpectWholeDocument(box, "bin.html");
         // The page marker after the NUL becomes an anchor, and the NUL before it is kept.
         EXPECT_NE(out.find(std::string("ab\0cd <span class=\"page\"><a name=\"page1\">", 41)), std::string::npos);
         // The lines of NUL bytes are kept and their LF ends become CR LF.
         EXPECT_NE(out.find(std::string("\r\n\0\0\r\n", 6)), std::string::npos);
         EXPECT_EQ(out.find("hidden"), std::string::npos) << "nothing after Ctrl-Z";
       }},
      {"invalid and mixed 8-bit bytes", [&](const CliSandbox& box) { WriteFile(box.File("raw.txt"), eightBit); },
       {"--find-topics", "raw.txt"}, 0, DoneTopics,
       [&](const CliSandbox& box) {
         // The upper half has no character that needs escaping: it comes out byte for byte.
         const std::string out = ReadFile(box.File("raw.html"));
         // The loop starts at 0x80 and steps 33 bytes, from the start of one 32-byte line to the
         // next. It expects each upper-half line verbatim between CR LF pairs.
         const size_t upperHalf = eightBit.find('\x80');
         for (size_t from = upperHalf; from < eightBit.size(); from += 33) {
           EXPECT_NE(out.find("\r\n" + eightBit.substr(from, 32) + "\r\n"), std::string::npos) << "line at " << from;
         }
       }},
      {"50,000 empty lines", [](const CliSandbox& box) { WriteFile(box.File("empty.txt"), std::string(50'000, '\n')); },
       {"empty.txt"}, 0, DoneToc,
       [](const CliSandbox& box) {
         // The expected document is the TOC-guided head, the navigation close, then CR LF and the
         // closing span. 49,999 more CR LF pairs follow, one per remaining empty line, and then
         // the tail. The comparison is exact.
         std::string expected = DocumentHead(DocumentVariant::TocGuided);
         expected.append(NavigationClose(DocumentVariant::TocGuided)).append("\r\n</span>");
         for (int i = 1; i < 50'000; ++i) expected += "\r\n";
         expected.append(DocumentTail());
         EXPECT_EQ(ReadFile(box.File("empty.html")), expected);
       }},
      {"TOC with an unnumbered line",
       [](const CliSandbox& box) { WriteFile(box.File("toc.txt"), "   1.  One .... 2\n   PREFACE ...... iii\n"); },
       {"--toc", "toc.txt", "rfc.txt"}, 1,
       Lines({"Assigning and creating files", "Reading TOC into memory",
              "Something went wrong with Assigning and creating files :("}) +
           Lines(TocPhases) + "Something went wrong :(\n",
       [](const CliSandbox& box) {
         // The unnumbered PREFACE line makes the first phase report an error, yet the phases still
         // run and the numbered entry is linked as #0.
         ExpectWholeDocument(box, "rfc.html");
         EXPECT_NE(ReadFile(box.File("rfc.html")).find("<a href=\"#0\">   1.  One</a>"), std::string::npos);
       }},
      {"TOC entries that no line contains",
       [](const CliSandbox& box) { WriteFile(box.File("toc.txt"), "   7.  Seven .... 2\n   8.  Eight .... 3\n"); },
       {"--toc", "toc.txt", "rfc.txt"}, 1,
       Lines({"Assigning and creating files", "Reading TOC into memory"}) + Lines(TocPhases) +
           "Done, but some TOC entries were not found :(\n",
       [](const CliSandbox& box) { ExpectWholeDocument(box, "rfc.html"); }},
      {"TOC of 10,000 entries", [&](const CliSandbox& box) { WriteFile(box.File("toc.txt"), manyEntries); },
       {"--toc", "toc.txt", "rfc.txt"}, 1,
       Lines({"Assigning and creating files", "Reading TOC into memory"}) + Lines(TocPhases) +
           "Done, but some TOC entries were not found :(\n",
       [](const CliSandbox& box) { ExpectWholeDocument(box, "rfc.html"); }},
  };
  // A fresh sandbox per case keeps files from one case out of the next.
  for (const Case& c : cases) {
    CliSandbox box;
    WriteFile(box.File("rfc.txt"), RfcText);
    c.Prepare(box);
    const CliResult result = box.Run(c.Args);
    EXPECT_EQ(result.ExitCode, c.ExitCode) << c.Name;
    EXPECT_EQ(result.Err, c.Statuses) << c.Name;
    EXPECT_EQ(ReadFile(box.File("rfc.txt")), RfcText) << c.Name << ": the input is never changed";
    c.CheckOutput(box);
  }
}

// A heading line megabytes long, words separated by single spaces: more
// than the regex's backtracking stack takes, found all the same, in bounded
// memory. A spawned child is charged the test's own peak memory: this test
// comes before the larger ones and holds no copy of the line while it runs.
TEST(HostileInput, HeadingLinesMegabytesLong) {
#if defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer, shadow memory would break the bound, so memory is not measured there.
  constexpr bool MeasureMemory = false;
#else
  constexpr bool MeasureMemory = true;
#endif
  // The result starts with "1.2. " and repeats a 17-byte phrase while the size is below the
  // target. It can overshoot by at most 16 bytes, which the reserve covers. pop_back drops the
  // trailing space, so words are separated by single spaces and nothing follows the last one.
  const auto makeHeading = [](size_t megabytes) {
    std::string heading = "1.2. ";
    heading.reserve((megabytes << 20) + 16);
    while (heading.size() < (megabytes << 20)) heading += "Topic 12 of_many ";
    heading.pop_back();
    return heading;
  };
  // Whether `out` holds the heading between `opening` and `closing`, found
  // without building a third copy of it.
  const auto holds = [](std::string_view out, const std::string& opening, std::string_view heading,
                        std::string_view closing) {
    // Finds the opening, then compares the following bytes with the heading and checks that the
    // closing comes next. string_view substr copies nothing.
    const size_t at = out.find(opening);
    return at != std::string_view::npos && out.substr(at + opening.size(), heading.size()) == heading &&
           out.substr(at + opening.size() + heading.size()).starts_with(closing);
  };
  for (const size_t megabytes : {5, 20}) {
    CliSandbox box;
    size_t lineSize = 0;
    {
      // The heading lives only in this block, so the test holds no copy of it while the child
      // runs.
      const std::string heading = makeHeading(megabytes);
      lineSize = heading.size();
      std::ofstream(box.File("rfc.txt"), std::ios::binary) << "RFC: text\n" << heading << "\n   body\n";
    }
    const CliResult result = box.Run({"--find-topics", "rfc.txt"});
    EXPECT_EQ(result.ExitCode, 0) << megabytes << " MB";
    EXPECT_EQ(result.Err, DoneTopics) << megabytes << " MB";
    if (MeasureMemory) {
      // For 5 MiB, lineSize / 1024 is 5120, so the bound is 4 × 5120 + 65536 = 86016 KiB.
      EXPECT_LT(result.PeakKiB, 4 * static_cast<long>(lineSize / 1024) + 64 * 1024) << megabytes << " MB";
    }
    // The heading is built again only after the run, for the comparison.
    const std::string heading = makeHeading(megabytes);
    const std::string out = ReadFile(box.File("rfc.html"));
    std::string linkOpening, anchorOpening;
    // Both openings are those for the first topic, index 0, which is the only heading in the
    // input.
    AppendTocLinkOpening(linkOpening, 0);
    AppendTopicAnchorOpening(anchorOpening, 0);
    EXPECT_TRUE(holds(out, linkOpening, heading, TocLinkClosing())) << megabytes << " MB: the link";
    EXPECT_TRUE(holds(out, anchorOpening, heading, TopicAnchorClosing())) << megabytes << " MB: the anchor";
  }
}

// A huge line stays in memory once: the converter needs the input's size
// plus what TopicList holds, not copies of the line for every step.
TEST(HostileInput, HundredMegabyteLineWithoutLineEnd) {
  CliSandbox box;
  // The test holds no copy of the line: a spawned child shares the test's
  // memory until it starts the converter, and would be charged for it.
  const std::string block(1 << 20, 'x');
  const std::string ending = " x1999";
  const auto writeLine = [&](std::ostream& out) {
    for (int i = 0; i < 100; ++i) out << block;
    out << ending;
  };
  {
    std::ofstream out(box.File("long.txt"), std::ios::binary);
    writeLine(out);
  }
  const size_t lineSize = 100 * block.size() + ending.size();
  // 104,857,606 / 1024 gives 102400 KiB.
  const long inputKiB = static_cast<long>(lineSize / 1024);

  // Sanitizer builds keep shadow memory and freed blocks: no bound there.
#if defined(__SANITIZE_ADDRESS__)
  constexpr bool MeasureMemory = false;
#else
  constexpr bool MeasureMemory = true;
#endif

  // With no mode option the run is TOC-guided, as its DoneToc status shows.
  const CliResult toc = box.Run({"long.txt", "-o", "toc.html"});
  EXPECT_EQ(toc.ExitCode, 0);
  EXPECT_EQ(toc.Err, DoneToc);
  if (MeasureMemory) {
    // The input size plus 32 MiB, about 135168 KiB.
    EXPECT_LT(toc.PeakKiB, inputKiB + 32 * 1024) << "TOC-guided";
  }
  // The file size must be exactly the head, the navigation close, the untouched line, the span
  // closing and the tail. The line passes through byte for byte, since 'x', the space and the
  // digits need no escaping.
  EXPECT_EQ(std::filesystem::file_size(box.File("toc.html")),
            DocumentHead(DocumentVariant::TocGuided).size() + NavigationClose(DocumentVariant::TocGuided).size() +
                lineSize + std::string_view("\r\n</span>\r\n").size() + DocumentTail().size());

  // The whole line is a heading: TopicList holds it once more.
  const CliResult topics = box.Run({"--find-topics", "long.txt", "-o", "topics.html"});
  EXPECT_EQ(topics.ExitCode, 0);
  EXPECT_EQ(topics.Err, DoneTopics);
  if (MeasureMemory) {
    // Twice the input plus 32 MiB allows one more copy of the line, the one held by TopicList.
    EXPECT_LT(topics.PeakKiB, 2 * inputKiB + 32 * 1024) << "topic-finding";
  }
  ExpectWholeDocument(box, "topics.html");

  std::ostringstream expected;
  // The expected bytes are rebuilt only now, after both runs have finished.
  writeLine(expected);
  // EXPECT_TRUE on == reports a failure without printing two strings of about 100 MiB.
  EXPECT_TRUE(ReadFile(box.File("long.txt")) == expected.str()) << "the input is never changed";
}

}  // namespace
}  // namespace tocsmith::cli
