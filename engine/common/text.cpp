#include "common/text.h"

#include <algorithm>

#include "common/byte_set.h"
#include "common/code_page.h"

namespace tocsmith {
namespace {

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
  const size_t size = text.size();
#if defined(TOCSMITH_USE_SSE2)
  for (; pos < size; pos += 16) {
    // Past the end, a byte that ends the search.
    const __m128i v = LoadPaddedBlock(text.data(), pos, size, 'x');
    const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
    const auto other = static_cast<unsigned>(~_mm_movemask_epi8(blank)) & 0xFFFFu;
    if (other != 0) return std::min(pos + static_cast<size_t>(__builtin_ctz(other)), size);
  }
  return size;
#else
  while (pos < size && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  return pos;
#endif
}

std::string_view WithoutLeadingZeros(std::string_view digits) noexcept {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

void AppendUpperCase(std::string& out, std::string_view utf8) {
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char c = utf8[pos];
    if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
      ++pos;
    } else {
      AppendUtf8(out, UpperCase(NextCodePoint(utf8, pos)));
    }
  }
}

}  // namespace tocsmith
