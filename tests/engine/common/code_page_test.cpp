/*
 * Checks conversion between single-byte code-page text and UTF-8, plus the text helpers for
 * trimming, upper-casing, skipping blanks and detecting ASCII. ToUtf8 and ToCodePage wrap the
 * append-style converters so each call returns a fresh string. The tests cover a round trip of all
 * 256 bytes and Windows-1252 decoding. They also cover '?' for characters with no byte, and an
 * upper-case table compared with ICU for every scalar value.
 */
#include "common/code_page.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <memory>

#include "common/text.h"

namespace tocsmith {
namespace {

std::string ToUtf8(std::string_view bytes) {
  std::string utf8;
  AppendCodePageAsUtf8(bytes, utf8);
  return utf8;
}

std::string ToCodePage(std::string_view utf8) {
  std::string bytes;
  AppendUtf8AsCodePage(utf8, bytes);
  return bytes;
}

TEST(CodePage, EveryByteComesBackAsItWent) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  // Every byte must survive, so the five unassigned bytes need code points of their own rather
  // than a shared replacement.
  EXPECT_EQ(ToCodePage(ToUtf8(all)), all);
}

TEST(CodePage, DecodesWindows1252AndTheFiveUnassignedBytes) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::string Utf8;
  };
  // 0x85 decodes to the ellipsis, not NEL as in Latin-1. Each unassigned byte becomes the C1 code
  // point of the same value, written in UTF-8 as C2 followed by the byte.
  const Case cases[] = {
      {"ascii", "RFC 791", "RFC 791"},
      {"euro", "\x80", "\u20AC"},
      {"ellipsis is not NEL", "\x85", "\u2026"},
      {"unassigned 0x81", "\x81", "\xC2\x81"},
      {"unassigned 0x8D", "\x8D", "\xC2\x8D"},
      {"unassigned 0x8F", "\x8F", "\xC2\x8F"},
      {"unassigned 0x90", "\x90", "\xC2\x90"},
      {"unassigned 0x9D", "\x9D", "\xC2\x9D"},
      {"latin-1 half", "\xE9\xFF", "\u00E9\u00FF"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToUtf8(c.Bytes), c.Utf8) << c.Name;
}

TEST(CodePage, CharactersOutsideBecomeQuestionMarks) {
  EXPECT_EQ(ToCodePage("\u65E5\u672C x \u20AC"), "?? x \x80");
  EXPECT_EQ(ToCodePage("\xC2\x80"), "?") << "U+0080 has no byte: 0x80 is the euro sign";
  EXPECT_EQ(ToCodePage("a\xFF\xC3"), "a??") << "malformed UTF-8";
  EXPECT_EQ(ToCodePage("\U0001F600"), "?");
}

TEST(CodePage, IsAsciiLooksAtEveryByte) {
  EXPECT_TRUE(IsAscii(""));
  // Ten and twenty bytes, with the high byte last or first, so a byte anywhere in the text must be
  // looked at.
  EXPECT_TRUE(IsAscii("0123456789abcdefghij"));
  EXPECT_FALSE(IsAscii("0123456789abcdefghi\xE9"));
  EXPECT_FALSE(IsAscii("\x80" "123456789"));
}

TEST(Text, TrimAndUpperCase) {
  EXPECT_EQ(Trim(" \t\f  1.  Introduction \x01"), "1.  Introduction");
  EXPECT_EQ(RightTrim("   3.1.  Format   "), "   3.1.  Format");
  EXPECT_EQ(Trim("   "), "");
  std::string upper;
  AppendUpperCase(upper, "abc \u00E9\u00FF stra\u00DFe \u0131");
  // U+00FF maps outside Latin-1 to U+0178, and dotless i maps to plain I.
  EXPECT_EQ(upper, "ABC \u00C9\u0178 STRA\u00DFE I") << "one-to-one mapping only: sharp s stays";
}

// Spaces and tabs of every length around one and two blocks of sixteen, from
// every start, in a buffer of the text's own size (so that the sanitizer
// build sees any read past it): the same as a look at every byte.
TEST(Text, SkipSpacesAndTabsAsAByteByByteLook) {
  // Every fifth blank is a tab. The run is followed by nothing, a letter, a high byte or a form
  // feed, and the form feed must stop the skip like any other byte.
  for (size_t blanks = 0; blanks <= 40; ++blanks) {
    for (const char* after : {"", "x", "\x80", "\f"}) {
      std::string text;
      for (size_t i = 0; i < blanks; ++i) text += i % 5 == 3 ? '\t' : ' ';
      text += after;
      const auto buffer = std::make_unique<char[]>(text.size());
      std::copy(text.begin(), text.end(), buffer.get());
      const std::string_view view(buffer.get(), text.size());
      for (size_t from = 0; from <= text.size(); ++from) {
        size_t expected = from;
        while (expected < text.size() && (text[expected] == ' ' || text[expected] == '\t')) ++expected;
        ASSERT_EQ(SkipSpacesAndTabs(view, from), expected) << blanks << " blanks, from " << from;
      }
    }
  }
}

// The table compiled into the engine must give what ICU gives for every
// character that has a UTF-8 form.
TEST(Text, UpperCaseAsIcuHasItForEveryCharacter) {
  size_t differences = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates have no UTF-8 form, so they are skipped.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string character;
    AppendUtf8(character, c);
    std::string upper;
    AppendUpperCase(upper, character);
    std::string expected;
    AppendUtf8(expected, static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))));
    // Only the first five differing code points are reported, so a broken table does not flood the
    // log; the total is still checked below.
    if (upper != expected && ++differences <= 5) ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c);
  }
  EXPECT_EQ(differences, 0u);
}

}  // namespace
}  // namespace tocsmith
