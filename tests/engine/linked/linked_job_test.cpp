/*
 * Runs whole conversions of a text file into a linked HTML page through LinkedJob. It checks the
 * statuses the job reports, that the input is left unchanged, and the text inside the page's main
 * element. RunLinked starts the job with two callbacks, one collecting each status line and one
 * recording that the closing callback ran, then joins the returned thread so every result is in
 * place before the test reads it. The fixture writes the input into a temporary directory and
 * reads the output back. The last test drives the reading and writing stages by hand and compares
 * their page with the job's.
 */
#include "linked/linked_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../test_support.h"

namespace tocsmith::linked {
namespace {

using tocsmith::testing::ReadFile;
using tocsmith::testing::TempDir;
using tocsmith::testing::WriteFile;

// Statuses are kept in the order the job reported them; EnabledLast is set only by the job's
// second callback.
struct LinkedResult {
  std::vector<std::string> Statuses;
  bool EnabledLast = false;
};

// Both lambdas capture result by reference, which holds only because join() waits for the job's
// thread before result is returned.
LinkedResult RunLinked(LinkedSettings settings) {
  LinkedResult result;
  LinkedJob::Start(
      std::move(settings), [&](std::string_view text) { result.Statuses.emplace_back(text); },
      [&] { result.EnabledLast = true; })
      .join();
  return result;
}

// The status lines of an error-free run in order: one per stage, then the closing line.
const std::vector<std::string> Done = {"Assigning and creating files", "Finding headings, pages and references",
                                       "Generating the linked page", "Closing files", "Done without errors!"};

// The text of <main>: tags removed, character references decoded.
std::string MainText(const std::string& document) {
  // This assumes one <main> and its closing tag; the 6 in the loop skips the bytes of "<main>".
  const size_t begin = document.find("<main>");
  const size_t end = document.find("</main>");
  std::string text;
  bool inTag = false;
  for (size_t i = begin + 6; i < end; ++i) {
    const char c = document[i];
    if (inTag) {
      inTag = c != '>';
    } else if (c == '<') {
      inTag = true;
    } else if (c == '&') {
      const size_t semicolon = document.find(';', i);
      const std::string name = document.substr(i + 1, semicolon - i - 1);
      // Only these four named references are decoded; any other, numeric ones included, becomes
      // "?".
      text += name == "amp" ? "&" : name == "lt" ? "<" : name == "gt" ? ">" : name == "quot" ? "\"" : "?";
      // Jumping to the semicolon lets the loop's ++i resume just after the reference.
      i = semicolon;
    } else {
      text.push_back(c);
    }
  }
  return text;
}

class LinkedJobTest : public ::testing::Test {
 protected:
  // Every conversion also checks the five success statuses, the closing callback and an input
  // unchanged byte for byte.
  std::string Convert(const std::string& input) {
    WriteFile(dir_.File("in.txt"), input);
    const LinkedResult result = RunLinked({dir_.File("in.txt"), dir_.File("out.html")});
    EXPECT_EQ(result.Statuses, Done);
    EXPECT_TRUE(result.EnabledLast);
    EXPECT_EQ(ReadFile(dir_.File("in.txt")), input) << "the input is never changed";
    return ReadFile(dir_.File("out.html"));
  }

  TempDir dir_;
};

TEST_F(LinkedJobTest, EveryCharacterComesOutAndThePageStaysValid) {
  struct Case {
    const char* Name;
    std::string Input;
    // Main shows each page as <div>…</div> with the last closing tag left off. CR LF and LF end
    // lines while a lone CR is dropped. C0 controls and DEL, except tab, become control pictures.
    // A non-UTF-8 text is read as a code page, with an unmapped byte as U+FFFD. A form feed at a
    // line's start begins a new page, and empty input still gives one line.
    std::string Main;
  } cases[] = {
      {"line ends", "a\r\nb\nc\rd", "<div>a\nb\ncd\n"},
      {"markup", "<a href=\"x\">&amp;</a>", "<div>&lt;a href=\"x\"&gt;&amp;amp;&lt;/a&gt;\n"},
      {"C0 controls and DEL", std::string("\x00\x08\x1b\x7f\t|", 6), "<div>\u2400\u2408\u241b\u2421\t|\n"},
      {"code page", "caf\xe9 \x80 \x81", "<div>caf\u00e9 \u20ac \ufffd\n"},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x82\xAC", "<div>caf\u00e9 \u20ac\n"},
      {"a mark in a text that is no UTF-8", "\xEF\xBB\xBFx\n\xE9", "<div>\u00EF\u00BB\u00BFx\n\u00E9\n"},
      {"C1 control and noncharacter in UTF-8", "\xC2\x85 \xEF\xBF\xBF", "<div>\ufffd \ufffd\n"},
      {"Ctrl-Z ends the input", "a\nb\x1a" "c\nd\n\x1aignored", "<div>a\nb\nd\n"},
      {"form feeds cut pages", "one\n\ftwo\n\f\nthree\f", "<div>one\n</div><div>two\n\n</div><div>three\f\n"},
      {"empty", "", "<div>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string document = Convert(c.Input);
    // Compare the text with the page boundaries shown as <div>; the spans
    // that group lines into blocks add nothing to it.
    std::string shown = document.substr(document.find("<main>") + 6);
    shown = shown.substr(0, shown.find("</main>"));
    std::string pages;
    for (size_t i = 0; i < shown.size(); ++i) {
      // A span's opening tag is skipped up to its '>', and the loop's ++i moves past it; 13 is the
      // length of <span class=".
      if (shown.compare(i, 13, "<span class=\"") == 0) {
        i = shown.find('>', i);
      } else if (shown.compare(i, 7, "</span>") == 0) {
        // Together with ++i this passes all 7 bytes of </span>.
        i += 6;
      } else if (shown.compare(i, 17, "<div class=\"page\"") == 0) {
        // A page's opening div is written as plain <div>, whatever attributes it carries.
        pages += "<div>";
        i = shown.find('>', i);
      } else if (shown.compare(i, 6, "</div>") == 0) {
        // The final </div>, ending exactly at the text's end, is not added; i += 5 with ++i passes
        // its 6 bytes.
        if (i + 6 < shown.size()) pages += "</div>";
        i += 5;
      } else {
        pages.push_back(shown[i]);
      }
    }
    EXPECT_EQ(pages, c.Main);
  }
}

// The blank lines before the text's first line fold away on a narrow screen
// like any page gap; those between its lines stay.
TEST_F(LinkedJobTest, TheBlankLinesBeforeTheTextAreAPageGap) {
  // The three leading newlines must form a gap span at main + 24, the length of "<main><div
  // class=\"page\">", directly before the first text line's span.
  const std::string page =
      Convert("\n\n\nNetwork Working Group          A. Writer\n\n1.  Introduction\n\n   Text.\n");
  const size_t main = page.find("<main>");
  EXPECT_EQ(page.find("<span class=\"gap\">\n\n\n</span><span class=\"l\">Network", main),
            main + std::string("<main><div class=\"page\">").size());
  // Searching from main + 30, past the start of that gap, finds no other gap: the single blank
  // lines between text lines get none.
  EXPECT_EQ(page.find("<span class=\"gap\">", main + 30), std::string::npos);
}

TEST_F(LinkedJobTest, TitleFromTheHeaderOrTheFileName) {
  // The title joins the centred lines under the header with one space and drops the number's
  // leading zeros, so "0042" gives 42. Without a header the input file's name is the title.
  EXPECT_NE(Convert("Network Working Group      A. Writer\nRequest for Comments: 0042     Labs\n\n"
                    "        A Title\n        Over Two Lines\n\nAbstract\n")
                .find("<title>RFC 42: A Title Over Two Lines</title>"),
            std::string::npos);
  EXPECT_NE(Convert("no header here\n").find("<title>in.txt</title>"), std::string::npos);
}

// A missing input fails in the first stage, which is named, then a closing failure line follows
// and the closing callback still runs. Writing over the input itself fails and leaves it
// unchanged, and /dev/full, which rejects every write, fails too.
TEST_F(LinkedJobTest, FailuresEndWithAStatusAndLoseNothing) {
  const LinkedResult missing = RunLinked({dir_.File("missing.txt"), dir_.File("out.html")});
  EXPECT_EQ(missing.Statuses, (std::vector<std::string>{"Assigning and creating files",
                                                        "Something went wrong with Assigning and creating files :(",
                                                        "Something went wrong :("}));
  EXPECT_TRUE(missing.EnabledLast);

  WriteFile(dir_.File("in.txt"), "1.  Introduction\n");
  const LinkedResult same = RunLinked({dir_.File("in.txt"), dir_.File("in.txt")});
  EXPECT_EQ(same.Statuses.back(), "Something went wrong :(");
  EXPECT_EQ(ReadFile(dir_.File("in.txt")), "1.  Introduction\n");

  const LinkedResult full = RunLinked({dir_.File("in.txt"), "/dev/full"});
  EXPECT_EQ(full.Statuses.back(), "Something went wrong :(");
}

TEST_F(LinkedJobTest, GeneratedContentsWhenTheRfcHasNone) {
  // The input has headings but no table of contents, so the page gains a generated contents nav
  // that links the headings by id, as the appendix item shows. A link back to the nav is added as
  // well, while the main text still equals the input.
  const std::string document = Convert("1.  Introduction\n\n   text\n\nAppendix A.  More\n");
  EXPECT_NE(document.find("<nav class=\"toc\" id=\"contents\" aria-label=\"Contents\">"), std::string::npos);
  EXPECT_NE(document.find("<li class=\"d1\"><a href=\"#appendix-A\">Appendix A.  More</a></li>"), std::string::npos);
  EXPECT_NE(document.find("<a href=\"#contents\">Contents</a>"), std::string::npos);
  EXPECT_EQ(MainText(document), "1.  Introduction\n\n   text\n\nAppendix A.  More\n");
}

// The two stages apart, as a library drives them: the input read once, its
// bytes kept when the file is let go, the page written later from them is
// the page a job writes. A file larger than the reader holds whole keeps its
// file instead.
TEST_F(LinkedJobTest, ThePageWrittenFromKeptBytesIsTheJobsPage) {
  const std::string text = "RFC 1\n\n1.  Introduction\n\n   See [RFC2] and Section 2.\n\n2.  More\n\n   Text.\n";
  WriteFile(dir_.File("in.txt"), text);
  ASSERT_EQ(RunLinked({dir_.File("in.txt"), dir_.File("job.html")}).Statuses, Done);

  LineReader reader;
  reader.Open(dir_.File("in.txt"));
  // The reader is opened raw and scanned once by BuildOutline. KeepBytesOnly then keeps the bytes,
  // so overwriting the file below must not change the page written afterwards.
  reader.SetRaw(true);
  const Outline outline = BuildOutline(reader);
  ASSERT_TRUE(reader.KeepBytesOnly());
  WriteFile(dir_.File("in.txt"), "something else altogether\n");
  {
    FragmentWriter writer;
    writer.Create(dir_.File("stages.html"), reader.Identity());
    // The title falls back to the file's name, still in.txt, so it matches the job's page.
    WritePage(reader, outline, DocumentTitle(outline, dir_.File("in.txt")), nullptr, DefaultRfcUrl, writer);
    // The writer is closed inside the block, before the reader is closed and before its output is
    // read back.
    writer.Close();
  }
  reader.Close();
  EXPECT_EQ(ReadFile(dir_.File("stages.html")), ReadFile(dir_.File("job.html")));

  // With these sizes the text is larger than the reader holds whole, so KeepBytesOnly refuses and
  // the file stays open.
  LineReader small(16, 16);
  small.Open(dir_.File("in.txt"));
  small.SetRaw(true);
  BuildOutline(small);
  EXPECT_FALSE(small.KeepBytesOnly()) << "not held whole";
  EXPECT_TRUE(small.IsOpen());
}

}  // namespace
}  // namespace tocsmith::linked
