/*
 * Checks how WordSplitter breaks text into lower-cased words and the compounds that connectors
 * join, and how TermFinder turns each word into a term. Plain parts get their stem, while
 * compounds and numbers stay as they are. WordsOf and TermsOf flatten the output to one string, so
 * each case is a single comparison. TermFinder is also held to its views staying valid as its
 * table grows, and to numbering forms and terms in the order first met, with one number for all
 * the forms of a stem.
 */
#include "library/search_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tocsmith::library {
namespace {

// The words of a text in order, a compound in brackets: "three way
// [three-way]". Forms hold neither blanks nor brackets.
std::string WordsOf(std::string_view text) {
  std::string words;
  WordSplitter splitter(text);
  // Next fills the word and returns false at the end of the text. A compound comes after all of
  // its parts.
  for (Word word; splitter.Next(word);) {
    if (!words.empty()) words += ' ';
    // Brackets mark a compound, so "a-b" gives "a b [a-b]".
    if (word.Compound) words += '[';
    words += word.Form;
    if (word.Compound) words += ']';
  }
  return words;
}

TEST(WordSplitter, GivesPartsThenTheirCompound) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string Expected;
  };
  // The 64-byte limit applies to a compound's whole text. a32 plus a dash plus b31 is 32 + 1 + 31
  // = 64 bytes and is kept. With b32 it is 65 bytes and is dropped, while each 32-byte part is
  // still given.
  const std::string a32(32, 'a'), b31(31, 'b'), b32(32, 'b');
  const Case cases[] = {
      {"plain words", "A Three-Way Handshake", "a three way [three-way] handshake"},
      {"underscores", "SETTINGS_MAX_FRAME_SIZE.", "settings max frame size [settings_max_frame_size]"},
      {"a dotted number, a sentence's end", "See Section 4.1.2. The end.", "see section 4 1 2 [4.1.2] the end"},
      {"an ABNF rule", "header-field = field-name \":\" OWS",
       "header field [header-field] field name [field-name] ows"},
      {"a hexadecimal range", "%x41-5A / %x61-7A", "x41 5a [x41-5a] x61 7a [x61-7a]"},
      {"a rule in angle brackets", "<quoted-string>", "quoted string [quoted-string]"},
      {"a slash", "HTTP/2 and application/json", "http 2 [http/2] and application json [application/json]"},
      {"mixed connectors", "draft-ietf_v2.txt/x", "draft ietf v2 txt x [draft-ietf_v2.txt/x]"},
      {"UTF-8 letters are word bytes, kept as they are", "M. D\xC3\xBCrst, NA\xC3\x8FVE na\xC3\xAFve",
       "m d\xC3\xBCrst na\xC3\x8Fve na\xC3\xAFve"},
      {"a byte of a code page is a word byte", "caf\xE9-bar", "caf\xE9 bar [caf\xE9-bar]"},
      {"an apostrophe ends a word", "don't, the peer's", "don t the peer s"},
      {"connectors without a word byte on each side", "-foo foo- a--b a-.b c - d .e/", "foo foo a b a b c d e"},
      {"a compound ends at a trailing connector", "a-b- x_y_", "a b [a-b] x y [x_y]"},
      {"two compounds in a row", "a-b c-d", "a b [a-b] c d [c-d]"},
      {"digits and letters", "RFC2119 0x1F", "rfc2119 0x1f"},
      {"a word of 64 bytes is given", std::string(64, 'X'), std::string(64, 'x')},
      {"a word of 65 bytes is dropped", "A " + std::string(65, 'x') + " B", "a b"},
      {"a compound of 64 bytes is given", a32 + "-" + b31, a32 + " " + b31 + " [" + a32 + "-" + b31 + "]"},
      {"a compound of 65 bytes is dropped, its parts are given", a32 + "-" + b32 + " c", a32 + " " + b32 + " c"},
      {"a long part and its compound are dropped, the short parts given", "x-" + std::string(65, 'y') + "-z", "x z"},
      {"nothing", "", ""},
      {"no word bytes", " \t\r\n,;:()[]{}<>\"'!?*+=#@&|\\^~`$%- ._/", ""},
      {"a text ending in a word", "end", "end"},
  };
  // The case name goes with any mismatch.
  for (const Case& c : cases) EXPECT_EQ(WordsOf(c.Text), c.Expected) << c.Name;
}

// The terms of a text's words, in the splitter's order, joined by blanks.
std::string TermsOf(TermFinder& finder, std::string_view text) {
  std::string terms;
  WordSplitter splitter(text);
  for (Word word; splitter.Next(word);) {
    if (!terms.empty()) terms += ' ';
    // TermOf gives a view of the term, held by the finder.
    terms += finder.TermOf(word);
  }
  return terms;
}

TEST(TermFinder, StemsPartsAndKeepsCompoundsAndNumbers) {
  struct Case {
    const char* Name;
    const char* Text;
    const char* Expected;
  };
  const Case cases[] = {
      {"a part's stem", "frames framing framed Frame", "frame frame frame frame"},
      {"a stem of a capitalised word", "Connections", "connect"},
      {"a dotted number, its parts and itself", "4.1.2", "4 1 2 4.1.2"},
      {"digits are their own term", "2119 0042", "2119 0042"},
      {"a compound unstemmed", "HTTP/2 Stream-Frames", "http 2 http/2 stream frame stream-frames"},
  };
  // One finder serves every case, so later cases look up forms that earlier ones already added,
  // such as "frame".
  TermFinder finder;
  for (const Case& c : cases) EXPECT_EQ(TermsOf(finder, c.Text), c.Expected) << c.Name;
}

TEST(TermFinder, KeepsEachTermForItsLife) {
  TermFinder finder;
  std::string first = "framing";
  // A word built from the form alone is not a compound. first is then overwritten to show that the
  // finder keeps its own copy of the form and term.
  const std::string_view term = finder.TermOf({first});
  first = "xxxxxxx";
  std::string same = "framing";
  // The same pointer shows that the stored term is handed back, not a new copy.
  EXPECT_EQ(finder.TermOf({same}).data(), term.data()) << "the same form is looked up, not stemmed again";
  const std::string compoundText = "three-way";
  const std::string_view compound = finder.TermOf({compoundText, true});
  // Many more forms, so that the finder's table grows.
  std::string many;
  // 5000 distinct forms, "form0" to "form4999", grow the finder's table. The views taken before it
  // grew are checked after it.
  for (int i = 0; i < 5000; ++i) many += "form" + std::to_string(i) + " ";
  EXPECT_TRUE(TermsOf(finder, many).starts_with("form0 form1 "));
  EXPECT_EQ(term, "frame");
  EXPECT_EQ(compound, "three-way");
}

TEST(TermFinder, NumbersFormsAndTermsInTheOrderMet) {
  TermFinder finder;
  // Find gives the numbers of a word's form and term rather than the term's text.
  const auto find = [&](const char* form, bool compound = false) { return finder.Find({form, compound}); };
  const TermFinder::Found frames = find("frames");
  const TermFinder::Found framing = find("framing");
  const TermFinder::Found frame = find("frame");
  // A compound is not stemmed, so "frame-type" is a term of its own.
  const TermFinder::Found compound = find("frame-type", true);
  EXPECT_EQ(frames.Form, 0u);
  EXPECT_EQ(framing.Form, 1u);
  EXPECT_EQ(frame.Form, 2u);
  EXPECT_EQ(compound.Form, 3u);
  EXPECT_EQ(frames.Term, 0u) << "forms of one stem share its number";
  EXPECT_EQ(framing.Term, 0u);
  EXPECT_EQ(frame.Term, 0u) << "a form that is its own stem";
  EXPECT_EQ(compound.Term, 1u);
  // Meeting a form again adds nothing, so the form count stays at 4.
  EXPECT_EQ(find("framing").Form, 1u) << "a form met before keeps its number";
  EXPECT_EQ(finder.FormCount(), 4u);
  EXPECT_EQ(finder.TermCount(), 2u);
  EXPECT_EQ(finder.FormText(1), "framing");
  EXPECT_EQ(finder.TermText(0), "frame");
  EXPECT_EQ(finder.TermText(1), "frame-type");
}

}  // namespace
}  // namespace tocsmith::library
