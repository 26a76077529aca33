/*
 * Trims, skips blanks, strips leading zeros, percent-encodes bytes and upper-cases UTF-8 text.
 * AppendUpperCase sends ASCII bytes to ToUpper. Other characters are decoded with NextCodePoint,
 * looked up in the compiled table by UpperCase, and re-encoded with AppendUtf8.
 */
#include "common/text.h"

#include <algorithm>

#include "common/ascii.h"
#include "common/block_scan.h"
#include "common/code_page.h"

namespace tocsmith {
namespace {

// Counts space and every ASCII control byte; bytes from 0x80 up stay, so UTF-8 sequences are never
// cut by trimming.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

struct UpperCaseMapping {
  char32_t From;
  char32_t To;
};

// Made from ICU when the engine is built (make_upper_case_table.cpp), in code
// point order.
constexpr UpperCaseMapping UpperCaseMappings[] = {
#include "upper_case_mappings.inc"
};

char32_t UpperCase(char32_t c) {
  // The binary search needs the table sorted by From, which the build tool writes in code point
  // order. A code point absent from the table maps to itself.
  const auto* mapping = std::lower_bound(std::begin(UpperCaseMappings), std::end(UpperCaseMappings), c,
                                         [](const UpperCaseMapping& m, char32_t key) { return m.From < key; });
  return mapping != std::end(UpperCaseMappings) && mapping->From == c ? mapping->To : c;
}

}  // namespace

std::string_view Trim(std::string_view text) noexcept {
  while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
  return RightTrim(text);
}

std::string_view RightTrim(std::string_view text) noexcept {
  while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
  return text;
}

size_t SkipSpacesAndTabs(std::string_view text, size_t pos) noexcept {
  size_t found = text.size();
  if (pos >= found) return found;
  const auto blanks = [](const Block& block) { return (block.Is(' ') | block.Is('\t')).Bits(); };
  ScanBlocks(text.data(), pos, text.size(), 'x', blanks, [&found](size_t at, unsigned mask, unsigned keep) {
    // Bits in `keep` but not in `mask` are bytes in range that are neither space nor tab. The
    // lowest one is the first such byte, at its offset from `at`. When a block has none, scanning
    // goes on; text of blanks only leaves `found` at the size.
    const unsigned other = ~mask & keep;
    if (other == 0) return true;
    found = at + static_cast<size_t>(__builtin_ctz(other));
    return false;
  });
  return found;
}

std::string_view WithoutLeadingZeros(std::string_view digits) noexcept {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

void AppendPercentEncoded(std::string& out, char byte) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  out += '%';
  // High nibble first: byte 0x2F gives "%2F".
  out += Hex[static_cast<unsigned char>(byte) >> 4];
  out += Hex[static_cast<unsigned char>(byte) & 15];
}

void AppendUpperCase(std::string& out, std::string_view utf8) {
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char c = utf8[pos];
    if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(ToUpper(c));
      ++pos;
    } else {
      // NextCodePoint moves `pos` past the sequence it decodes, which is what advances this branch
      // of the loop.
      AppendUtf8(out, UpperCase(NextCodePoint(utf8, pos)));
    }
  }
}

}  // namespace tocsmith
