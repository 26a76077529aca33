/*
 * Tests how the engine tells prose from laid-out text. ReadLineLayout measures one line and judges
 * it. SplitParagraphs groups a block's layouts into prose and laid-out paragraphs. BlockWrapper
 * writes lines inside spans of class "p" or "l" with indent styles. The helpers Shown and Wrap
 * drive the last two and print each result as one short string. Wrap calls NextLine for each text
 * line and Flush before every blank line or page break, then PageBreak right after that Flush and
 * Flush once more at the end.
 */
#include "linked/block_wrapper.h"
#include "linked/line_layout.h"
#include "linked/paragraphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tocsmith::linked {
namespace {

// The RFC line width the wrapped lines below fill, give or take a word.
const std::string Wrapped1 = "   The sender keeps a copy of every frame until the receiver has";
const std::string Wrapped2 = "   acknowledged it, and sends it again when no acknowledgement";
const std::string Last = "   comes in time.";

// Two spaces after a full stop and trailing spaces keep a line prose. Three spaces inside it, box
// parts, a bar, arrows, a tab, a run of equals signs or dots, or a 30-space centring indent lay it
// out. A spaced equals sign counts in "token = 1*tchar" but not in "sent with TTL = 60 by
// default".
TEST(ProseTest, LineLayoutTellsLaidOutLines) {
  struct Case {
    const char* Name;
    std::string Line;
    bool LaidOut;
  } cases[] = {
      {"prose", Wrapped1, false},
      {"two spaces after a full stop", "   It ends.  Another sentence begins here.", false},
      {"three spaces after the first word", "   Type   Length   Value", true},
      {"three spaces at the end only", "   A line with trailing spaces   ", false},
      {"box corner", "   +--------+--------+", true},
      {"box side", "   | Type   | Flags |", true},
      {"bar in prose", "   either a | b holds", true},
      {"right arrow", "   Client -> Server", true},
      {"long right arrow", "   INVITE -->", true},
      {"left arrow", "   <-- 200 OK", true},
      {"double arrow", "   A => B", true},
      {"grammar", "   token = 1*tchar", true},
      {"grammar without spaces", "   name=value pairs", false},
      {"equals sign in a sentence", "   sent with TTL = 60 by default", false},
      {"definition", "   rule ::= other", true},
      {"assignment", "   token := 1*<any CHAR>", true},
      {"braces", "   struct { uint8 type; } Frame;", true},
      {"tab", "   a\tb", true},
      {"underline", "   ==========", true},
      {"dot leaders", "   Introduction ......... 4", true},
      {"ellipsis", "   and so on...", false},
      {"hyphenated words", "   end-to-end and well-known", false},
      {"centred", std::string(30, ' ') + "Internet Protocol", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ReadLineLayout(c.Line).LaidOut, c.LaidOut);
  }
}

// The line is read in blocks of sixteen bytes: what makes a line laid out,
// and what does not, must be seen wherever it falls, across a block's edge
// and in the last, short block too.
TEST(ProseTest, LineLayoutIsTheSameAtEveryColumn) {
  // Each piece with its verdict: "..." stays prose but "...." is laid out, and a hyphen or colon
  // between letters stays prose.
  const struct {
    const char* Piece;
    bool LaidOut;
  } pieces[] = {{"+-", true},   {"-+", true},    {"<-", true},     {"->", true},  {"=>", true},
                {":=", true},   {"|", true},     {"----", true},   {"....", true}, {"a   b", true},
                {"...", false}, {"a-b", false},  {"a.", false},    {"x:y", false}};
  for (const auto& piece : pieces) {
    for (size_t column = 0; column < 40; ++column) {
      SCOPED_TRACE(std::string(piece.Piece) + " after " + std::to_string(column) + " bytes");
      // The piece starts at byte 9 + column, so columns 0 to 39 carry it from byte 9 to byte 48,
      // over the block edges at 16, 32 and 48. At column 0 the x run is empty and leaves only two
      // spaces before the piece.
      const std::string line = "   Word " + std::string(column, 'x') + " " + piece.Piece + " y";
      const LineLayout layout = ReadLineLayout(line);
      EXPECT_EQ(layout.LaidOut, piece.LaidOut);
      // Every non-space byte must be counted once, as a letter or a mark, whichever block it falls
      // in: for column 0 and "+-" the line "   Word  +- y" has 13 bytes and 6 spaces, so 7.
      EXPECT_EQ(layout.Letters + layout.Marks, line.size() - std::count(line.begin(), line.end(), ' '));
    }
  }
}

TEST(ProseTest, LineLayoutMeasuresInCharacters) {
  // FirstWord is 1 for the bullet "o", and SecondWord 6 is the column where the next word starts:
  // 3 + 1 + 2 spaces.
  const LineLayout bullet = ReadLineLayout("   o  Caf\xC3\xA9 au lait   ");
  EXPECT_EQ(bullet.Indent, 3u);
  EXPECT_EQ(bullet.FirstWord, 1u);
  EXPECT_EQ(bullet.SecondWord, 6u);
  // 3 + 1 + 2 + 4 + 1 + 2 + 1 + 4 = 18 columns up to the last letter.
  EXPECT_EQ(bullet.Width, 18u) << "one column for the two bytes of the \xC3\xA9, none for the trailing spaces";
  EXPECT_EQ(ReadLineLayout("   word").SecondWord, 0u);
  EXPECT_EQ(ReadLineLayout("").Width, 0u);
}

// A paragraph shown as "p first+count indent/firstIndent", a laid-out block
// as "l first+count".
std::string Shown(const std::vector<std::string>& block) {
  // SplitParagraphs works on layouts, not text; each First it reports indexes block.
  std::vector<LineLayout> layouts;
  for (const std::string& line : block) layouts.push_back(ReadLineLayout(line));
  std::string shown;
  std::vector<Paragraph> paragraphs;
  SplitParagraphs(layouts, paragraphs);
  for (const Paragraph& p : paragraphs) {
    if (!shown.empty()) shown += ", ";
    shown += (p.Prose ? "p " : "l ") + std::to_string(p.First) + "+" + std::to_string(p.Count);
    if (p.Prose) shown += " " + std::to_string(p.Indent) + "/" + std::to_string(p.FirstIndent);
  }
  return shown;
}

// Prose lines group by their continuation indent. After "   o  " the next word starts at column 6,
// so a next line indented 6 joins it as "p 0+2 6/3", and one indented 9 splits off. The "[49]"
// label is followed by seven spaces, so that line is laid out on its own though its continuation
// lines up at 14. One arrow makes a whole wrapped block laid out.
TEST(ProseTest, BlocksSplitIntoProseAndLaidOutParagraphs) {
  struct Case {
    const char* Name;
    std::vector<std::string> Block;
    std::string Shown;
  } cases[] = {
      {"wrapped paragraph", {Wrapped1, Wrapped2, Last}, "p 0+3 3/3"},
      {"one line", {"   A sentence on a line of its own."}, "p 0+1 3/3"},
      {"hanging list items, no blank line between",
       {"   o  The sender keeps a copy of every frame until the receiver has",
        "      acknowledged it.",
        "   o  The receiver acknowledges every frame it gets, in order, as it",
        "      arrives."},
       "p 0+2 6/3, p 2+2 6/3"},
      {"reference entry",
       {"   [RFC2119]  Bradner, S., \"Key words for use in RFCs to Indicate",
        "              Requirement Levels\", BCP 14, RFC 2119, March 1997."},
       "p 0+2 14/3"},
      {"first line indented further",
       {"      The sender keeps a copy of every frame until the receiver has",
        "   acknowledged it."},
       "p 0+2 3/6"},
      {"a title over a paragraph",
       {"   Frame Header", "      The sender keeps a copy of every frame until the receiver has",
        "      acknowledged it."},
       "p 0+1 3/3, p 1+2 6/6"},
      {"a continuation indented unlike the first line's second word",
       {"   o  The sender keeps a copy of every frame until the receiver has",
        "         acknowledged it."},
       "p 0+1 3/3, p 1+1 9/9"},
      {"term and its description",
       {"   fragment", "      The encrypted form of TLSCompressed.fragment, with the MAC."}, "p 0+1 3/3, p 1+1 6/6"},
      {"label set off by spaces over hanging lines",
       {"   [49]       Duke, M., Braden, R., Eddy, W., Blanton, E., and A.",
        "              Zimmermann, \"A Roadmap for Transmission Control Protocol",
        "              (TCP) Specification Documents\", RFC 7414."},
       "l 0+1, p 1+2 14/14"},
      // Kept as they are.
      {"table row over a drawn line",
       {"   Name      Value   Meaning of the value, which is long and wraps to",
        "                     the next line, where it goes on | and on and on"},
       "l 0+2"},
      {"two spaced rows",
       {"   5               Refused - The name server refuses to perform the",
        "                   specified operation for policy reasons, as a rule.",
        "   6               Another code with a description that goes on here"},
       "l 0+3"},
      {"statement and its body", {"   if (x)", "      call(the_first_argument, and_another_one);"}, "l 0+2"},
      {"address", {"   A. Writer", "   Example Labs", "   Email: writer@example.org"}, "l 0+3"},
      {"short code", {"   C: OPEN 1", "   C: FRAME 1 0 7 example", "   C: CLOSE"}, "l 0+3"},
      {"caption", {"                   Figure 1: The Frame Header"}, "l 0+1"},
      {"figure",
       {"   +--------+--------+", "   | Type   | Flags  |", "   +--------+--------+"}, "l 0+3"},
      {"one arrow in a paragraph", {Wrapped1, "   acknowledged it --> and sends it again when no acknowledgement", Last},
       "l 0+3"},
      {"table", {"   Name      Value   Meaning", "   OPEN      1       opens a session"}, "l 0+2"},
      {"hex dump",
       {"   0000: 4500 0054 0000 4000 4001 0000 7f00 0001 7f00 0001 0800 f7ff",
        "   0010: 0000 0001 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000"},
       "l 0+2"},
      {"grammar",
       {"   message-header = field-name \":\" [ field-value ] CRLF and more",
        "   field-name     = token"},
       "l 0+2"},
      {"heading and its underline", {"   Introduction", "   ------------"}, "l 0+2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Shown(c.Block), c.Shown);
  }
}

// Wraps the lines of `blocks` (separated by empty strings, "\f" for a page
// break) as the page writer would.
std::string Wrap(const std::vector<std::string>& lines) {
  // One wrapper serves all lines, so its paragraph state survives a page break and the next span
  // can be marked as continuing.
  BlockWrapper wrapper;
  std::string out;
  for (const std::string& line : lines) {
    // Flush closes the open span before the separator is written, and PageBreak comes only after
    // that Flush.
    if (line.empty() || line == "\f") {
      wrapper.Flush(out);
      if (line == "\f") wrapper.PageBreak();
      out += line == "\f" ? "|" : "\n";
      continue;
    }
    // NextLine returns the string the line goes into; the line is written unchanged, so every
    // expected string holds the input text inside markup.
    std::string& target = wrapper.NextLine(line, BlockWrapper::LineRole::Text, out);
    target += line;
    target += '\n';
  }
  wrapper.Flush(out);
  return out;
}

TEST(ProseTest, WrapperMarksParagraphsWithoutChangingTheText) {
  // "Plain words." has indent 0 and gets no style. The bullet item gets --indent:6ch and
  // --first:-3ch, its first line starting 3 - 6 = -3 columns from the rest.
  EXPECT_EQ(Wrap({"Plain words.", "", "   o  The sender keeps a copy of every frame until the receiver has",
                  "      acknowledged it."}),
            "<span class=\"p\">Plain words.\n</span>\n"
            "<span class=\"p\" style=\"--indent:6ch;--first:-3ch\">"
            "   o  The sender keeps a copy of every frame until the receiver has\n      acknowledged it.\n</span>");
  EXPECT_EQ(Wrap({"   A. Writer", "   Example Labs"}), "<span class=\"l\">   A. Writer\n   Example Labs\n</span>");
}

// A word's hyphen at a line's end: the line end and the next indent are
// hidden on a narrow screen, only between letters of prose.
TEST(ProseTest, HyphenAtALineEndJoinsTheWordInProse) {
  const std::string first = "   The sender keeps a copy of every frame it sends until the end-";
  // The newline and the next line's indent go into a "hy" span between "end-" and "to-end"; the
  // text itself is kept as it was.
  EXPECT_EQ(Wrap({first, "   to-end acknowledgement arrives."}),
            "<span class=\"p\" style=\"--indent:3ch\">" + first +
                "<span class=\"hy\">\n   </span>to-end acknowledgement arrives.\n</span>");
  const struct {
    const char* Name;
    std::string First, Second;
  } kept[] = {
      {"a dash", "   The sender keeps a copy of every frame it sends until the end --", "   then it stops."},
      {"a number next", "   The sender keeps a copy of every frame it sends for Section 4-", "   12 of them."},
      {"a link next", "   The sender keeps a copy of every frame it sends until the end-", "   <a href=\"#x\">to</a>."},
  };
  // Each case must still be prose, so the missing "hy" span comes from the hyphen rule alone: a
  // double dash, a digit after the break, or markup after it.
  for (const auto& c : kept) {
    SCOPED_TRACE(c.Name);
    const std::string wrapped = Wrap({c.First, c.Second});
    EXPECT_NE(wrapped.find("class=\"p\""), std::string::npos);
    EXPECT_EQ(wrapped.find("hy"), std::string::npos);
  }
  EXPECT_EQ(Wrap({"   +--------+ end-", "   | to-end |"}).find("hy"), std::string::npos) << "laid out";
}

TEST(ProseTest, ParagraphGoesOnAcrossAPageBreakOnlyMidSentence) {
  // Cut before a word that would not have fitted: it goes on.
  EXPECT_EQ(Wrap({Wrapped1, Wrapped2, "\f", Last}),
            "<span class=\"p\" style=\"--indent:3ch\">" + Wrapped1 + "\n" + Wrapped2 + "\n</span>|" +
                "<span class=\"p c\" style=\"--indent:3ch\">" + Last + "\n</span>");
  // A short last line ends the paragraph; so does a different indent.
  EXPECT_EQ(Wrap({Wrapped1, Last, "\f", Last}).find("p c"), std::string::npos);
  // An indent of 6 after the break, against 3 before it, starts a new paragraph although Wrapped2
  // would have gone on.
  EXPECT_EQ(Wrap({Wrapped1, Wrapped2, "\f", "      comes in time."}).find("p c"), std::string::npos);
}

TEST(ProseTest, LongLineGoesStraightOutLaidOut) {
  // One byte more than BlockWrapper::LongLine. The prose paragraph closes before it, the long line
  // gets its own "l" span, and Last opens a new "p" span. With first and later indents both 3,
  // only --indent is written.
  const std::string longLine(BlockWrapper::LongLine + 1, 'x');
  EXPECT_EQ(Wrap({Wrapped1, longLine, Last}), "<span class=\"p\" style=\"--indent:3ch\">" + Wrapped1 +
                                                  "\n</span><span class=\"l\">" + longLine +
                                                  "\n</span><span class=\"p\" style=\"--indent:3ch\">" + Last +
                                                  "\n</span>");
}

}  // namespace
}  // namespace tocsmith::linked
