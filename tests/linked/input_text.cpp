#include "input_text.h"

#include <algorithm>

#include "common/code_page.h"

namespace tocsmith::testing {
namespace {

bool IsValidUtf8(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t start = pos;
    const char32_t codePoint = NextCodePoint(bytes, pos);
    // NextCodePoint answers U+FFFD for malformed bytes; a real U+FFFD takes three.
    if (codePoint == 0xFFFD && pos - start != 3) return false;
  }
  return true;
}

// Lines by the reader's rules: LF ends a line, every CR is dropped later, 0x1A
// ends its line (the rest up to the LF is skipped) and at a line's start the
// whole input.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < bytes.size() && bytes[pos] != '\x1A') {
    const size_t end = std::min(bytes.find_first_of("\n\x1A", pos), bytes.size());
    lines.push_back(bytes.substr(pos, end - pos));
    if (end == bytes.size()) break;
    pos = end + 1;
    if (bytes[end] == '\x1A') {
      const size_t rest = std::min(bytes.find_first_of("\n\x1A", pos), bytes.size());
      pos = rest < bytes.size() && bytes[rest] == '\n' ? rest + 1 : rest;
    }
  }
  return lines;
}

bool IsNoncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

void AppendVisible(std::string& out, char32_t c) {
  if (c == '\r') return;
  if ((c < 0x20 && c != '\t' && c != '\f') || c == 0x7F) {
    AppendUtf8(out, c == 0x7F ? 0x2421 : 0x2400 + c);
  } else if ((c >= 0x80 && c <= 0x9F) || IsNoncharacter(c)) {
    AppendUtf8(out, 0xFFFD);
  } else {
    AppendUtf8(out, c);
  }
}

}  // namespace

InputText ReadInputText(std::string_view bytes) {
  const bool utf8 = IsValidUtf8(bytes);
  if (utf8 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  InputText input;
  std::string decoded;
  for (std::string_view raw : SplitLines(bytes)) {
    decoded.clear();
    if (utf8) {
      decoded.assign(raw);
    } else {
      AppendCodePageAsUtf8(raw, decoded);
    }
    const bool startsPage = !decoded.empty() && decoded[0] == '\f';
    std::string line;
    size_t pos = startsPage ? 1 : 0;
    while (pos < decoded.size()) AppendVisible(line, NextCodePoint(decoded, pos));
    input.Lines.push_back(std::move(line));
    input.StartsPage.push_back(startsPage);
  }
  return input;
}

}  // namespace tocsmith::testing
