#include "line_prefilter.h"

#include <array>
#include <cstring>

namespace tocsmith {
namespace {

// The classes of the patterns' character tables: ASCII only, and \s without
// the vertical tab.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool IsWord(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The line breaks that PCRE2 with NEWLINE_ANY knows, in UTF-8.
constexpr std::array<std::string_view, 8> LineBreaks = {
    "\r\n", "\r", "\n", "\v", "\f", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9",
};

// Calls `test` with the line cut at each place where '$' can match: the end,
// and before any line break that ends the line. True when one call is.
template <typename Test>
bool AnyDollarPlace(std::string_view line, Test test) {
  if (test(line)) return true;
  for (std::string_view lineBreak : LineBreaks) {
    if (line.ends_with(lineBreak) && test(line.substr(0, line.size() - lineBreak.size()))) return true;
  }
  return false;
}

}  // namespace

bool MayHoldPageMarker(std::string_view line) noexcept {
  const void* open = std::memchr(line.data(), '[', line.size());
  if (open == nullptr) return false;
  const size_t from = static_cast<size_t>(static_cast<const char*>(open) - line.data());
  return line.find(']', from) != std::string_view::npos;
}

bool MayBeHeading(std::string_view line) noexcept {
  if (line.empty()) return false;
  const char first = line[0];
  if (!IsWord(first) && !IsSpace(first) && first != '.') return false;
  if (line.size() >= 2 && IsSpace(first) && IsSpace(line[1])) return false;
  return AnyDollarPlace(line, [](std::string_view head) { return !head.empty() && IsWord(head.back()); });
}

}  // namespace tocsmith
