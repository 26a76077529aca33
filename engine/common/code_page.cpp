/*
 * Converts between the engine's single-byte code page and UTF-8, and checks texts for ASCII and
 * for well-formed UTF-8. Bytes 0x80..0x9F go through a fixed table, and every other byte maps to
 * the code point of equal value. Writing decodes one code point at a time with NextCodePoint. The
 * checks test eight bytes at once, so pure-ASCII text skips per-character work.
 */
#include "common/code_page.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace tocsmith {
namespace {

// Code points of the bytes 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr std::array<char16_t, 32> HighControlBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Only these 32 bytes need the table; the function cannot fail.
char32_t ByteToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return HighControlBlock[byte - 0x80];
  return byte;
}

// Reverses ByteToCodePoint: a directly mapped value returns its byte, any other value is looked
// for in the 32-entry table, and a value found in neither becomes '?'.
char CodePointToByte(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<char>(codePoint);
  for (size_t i = 0; i < HighControlBlock.size(); ++i) {
    if (HighControlBlock[i] == codePoint) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

bool IsAscii(std::string_view text) noexcept {
  const char* p = text.data();
  size_t n = text.size();
  // Eight bytes at a time: a line is almost always pure ASCII.
  while (n >= 8) {
    uint64_t word;
    // memcpy loads the word with no alignment requirement; the mask is nonzero as soon as any of
    // the eight bytes is 0x80 or above.
    std::memcpy(&word, p, 8);
    if (word & 0x8080808080808080ULL) return false;
    p += 8;
    n -= 8;
  }
  while (n > 0) {
    if (static_cast<unsigned char>(*p) & 0x80) return false;
    ++p;
    --n;
  }
  return true;
}

bool IsValidUtf8(std::string_view text) noexcept {
  size_t pos = 0;
  const size_t size = text.size();
  while (pos < size) {
    // Eight ASCII bytes in a row are accepted at once; a word with a high byte falls through to
    // decode the one sequence at pos.
    if (size - pos >= 8) {
      uint64_t word;
      std::memcpy(&word, text.data() + pos, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        pos += 8;
        continue;
      }
    }
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
      ++pos;
      continue;
    }
    size_t length = 0;
    // Overlong forms, surrogates and values beyond U+10FFFF all show in the second byte: E0 needs
    // A0..BF, ED needs 80..9F, F0 needs 90..BF and F4 needs 80..8F. Leads C0, C1 and F5..FF reach
    // the else and fail.
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // Checked before indexing, so a sequence cut off at the end is rejected rather than read past.
    if (size - pos < length) return false;
    const auto second = static_cast<unsigned char>(text[pos + 1]);
    if (second < low || second > high) return false;
    for (size_t i = 2; i < length; ++i) {
      if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return false;
    }
    pos += length;
  }
  return true;
}

void AppendCodePageAsUtf8(std::string_view bytes, std::string& utf8) {
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8.push_back(c);
    } else {
      AppendUtf8(utf8, ByteToCodePoint(byte));
    }
  }
}

void AppendUtf8AsCodePage(std::string_view utf8, std::string& bytes) {
  size_t pos = 0;
  while (pos < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[pos]);
    if (byte < 0x80) {
      bytes.push_back(static_cast<char>(byte));
      ++pos;
    } else {
      // NextCodePoint always advances pos by at least one byte, so this loop ends even on
      // malformed input.
      bytes.push_back(CodePointToByte(NextCodePoint(utf8, pos)));
    }
  }
}

char32_t NextCodePoint(std::string_view utf8, size_t& pos) noexcept {
  const auto lead = static_cast<unsigned char>(utf8[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  size_t length = 0;
  char32_t codePoint = 0;
  char32_t minimum = 0;
  // The lead's payload bits seed the value. The minimum is the smallest code point that needs this
  // length, so that overlong forms can be rejected, for example E0 80 80 decoding to 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, codePoint = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, codePoint = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, codePoint = lead & 0x07, minimum = 0x10000;
  }
  // A stray continuation byte, a lead of C0, C1 or F5..FF, or a truncated sequence gives U+FFFD
  // and skips only its first byte, so the following byte is decoded afresh.
  if (length == 0 || pos + length > utf8.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(utf8[pos + i]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += length;
  return codePoint;
}

void AppendUtf8(std::string& utf8, char32_t codePoint) {
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = 0xFFFD;
  if (codePoint < 0x80) {
    utf8.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    // For U+00E9 this yields 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
    utf8.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    utf8.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    utf8.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    utf8.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    utf8.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    utf8.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

}  // namespace tocsmith
