/*
 * Trims bytes up to the space from either end and upper-cases UTF-8, mapping ASCII directly and
 * other code points through ICU's u_toupper.
 */
#include "text.h"

#include <unicode/uchar.h>

#include "code_page.h"

namespace tocsmith {
namespace {

// Bytes above 0x7F are never trimmed, so multibyte sequences stay whole.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string_view Trim(std::string_view text) noexcept {
  while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
  return RightTrim(text);
}

std::string_view RightTrim(std::string_view text) noexcept {
  while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
  return text;
}

void AppendUpperCase(std::string& out, std::string_view utf8) {
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char c = utf8[pos];
    if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
      ++pos;
    } else {
      // NextCodePoint advances pos; each code point maps to exactly one.
      AppendUtf8(out, static_cast<char32_t>(u_toupper(static_cast<UChar32>(NextCodePoint(utf8, pos)))));
    }
  }
}

}  // namespace tocsmith
