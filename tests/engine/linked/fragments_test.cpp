#include "linked/fragments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tocsmith::linked {
namespace {

// The escaper as a look at every byte: what needs escaping is escaped one
// character at a time, everything else copied.
std::string EscapedByteByByte(std::string_view text, bool attribute) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (NeedsEscaping(c) || (attribute && c == '"')) {
      i = AppendEscapedCharacter(out, text, i);
    } else {
      out.push_back(static_cast<char>(c));
      ++i;
    }
  }
  return out;
}

// Every start offset and length of a text with markup, quotes, controls,
// DEL and characters beyond ASCII (some whole, some cut by the span's ends)
// at various places: the escaper, whose blocks see the span's start and end
// fall anywhere, must write what the byte-by-byte look writes. Each span
// lies at the end of a buffer of its own, for the sanitizer build.
TEST(Fragments, EscapingIsTheSameAtEveryOffsetAndLength) {
  const std::string text =
      "a&b<c>d\"e\x7f\x01\tf\ng caf\xC3\xA9 \xC2\x85 \xEF\xBF\xBE x \xF0\x9F\x98\x80 plain words here"
      "&&<<>> \x1B[0m \xE2\x80\x94 and the rest of it \"quoted\" \xC2\xA0 end\x7f";
  ASSERT_GE(text.size(), 32u + 64u);
  for (size_t from = 0; from < 32; ++from) {
    for (size_t length = 0; length <= 64; ++length) {
      const auto buffer = std::make_unique<char[]>(from + length);
      std::copy(text.begin(), text.begin() + static_cast<long>(from + length), buffer.get());
      const std::string_view span(buffer.get() + from, length);
      std::string html = "<";
      AppendHtmlText(html, span);
      EXPECT_EQ(html, "<" + EscapedByteByByte(span, false)) << "from " << from << ", length " << length;
      std::string attribute;
      AppendAttribute(attribute, span);
      EXPECT_EQ(attribute, EscapedByteByByte(span, true)) << "from " << from << ", length " << length;
    }
  }
}

}  // namespace
}  // namespace tocsmith::linked
