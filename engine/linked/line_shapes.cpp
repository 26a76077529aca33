#include "linked/line_shapes.h"

#include <array>

#include "common/ascii.h"
#include "common/text.h"

namespace tocsmith::linked {
namespace {

// Sections and appendices numbered in Roman numerals stop well short of D
// (500): a D or an M in a heading's number is a letter.
constexpr char LargestRomanSection = 'C';
bool IsRoman(char c) { return IsRomanLetter(c, LargestRomanSection); }

// The same for the page numbers at the end of a table of contents' lines,
// in either case, where a word that ends a title ("did", "mix") is not to
// pass for one.
constexpr char LargestRomanTocPage = 'C';

// The end of an appendix's key at `keyBegin`, after the word "Appendix": a
// capital letter ("A"), then numbers after dots ("A.1.2"); with
// `romanNumerals`, up to four Roman letters instead of the capital
// ("APPENDIX III"). The key must end the text or be followed by a blank, a
// dot or a colon. npos when there is no key.
size_t AppendixKeyEnd(std::string_view text, size_t keyBegin, bool romanNumerals) {
  if (keyBegin >= text.size() || !IsUpper(text[keyBegin])) return std::string_view::npos;
  size_t p = keyBegin + 1;
  if (romanNumerals && IsRoman(text[keyBegin])) {
    while (p < text.size() && p - keyBegin < 4 && IsRoman(text[p])) ++p;
  }
  while (p + 1 < text.size() && text[p] == '.' && IsDigit(text[p + 1])) {
    ++p;
    while (p < text.size() && IsDigit(text[p])) ++p;
  }
  if (p < text.size() && !(IsSpaceOrTab(text[p]) || text[p] == '.' || text[p] == ':')) return std::string_view::npos;
  return p;
}

// Reads a section or appendix number at `pos`: components of digits, Roman
// numerals or one capital letter, joined by dots, with an optional trailing
// dot. Gives the numbering and moves `end` past the number.
Numbering ReadNumber(std::string_view text, size_t pos, size_t& keyEnd, size_t& end) {
  size_t components = 0;
  bool allDigits = true, allRoman = true, letterFirst = false, longRoman = false;
  size_t p = pos;
  for (;;) {
    const size_t start = p;
    while (p < text.size() && (IsDigit(text[p]) || IsUpper(text[p]))) ++p;
    const std::string_view component = text.substr(start, p - start);
    if (component.empty() || component.size() > 4) return Numbering::None;
    bool digits = true, roman = true;
    for (char c : component) {
      digits = digits && IsDigit(c);
      roman = roman && IsRoman(c);
    }
    if (!digits && !roman && !(components == 0 && component.size() == 1)) return Numbering::None;
    if (digits && component.size() > 3) return Numbering::None;
    if (components == 0) letterFirst = !digits && component.size() == 1;
    if (components > 0 && !digits && !roman) return Numbering::None;
    longRoman = longRoman || (roman && component.size() > 1);
    allDigits = allDigits && digits;
    allRoman = allRoman && roman;
    ++components;
    if (p + 1 < text.size() && text[p] == '.' && (IsDigit(text[p + 1]) || IsUpper(text[p + 1]))) {
      ++p;
      continue;
    }
    break;
  }
  keyEnd = p;
  const bool trailingDot = p < text.size() && text[p] == '.';
  if (trailingDot) ++p;
  end = p;
  if (allDigits) return Numbering::Section;
  // A lone letter or Roman numeral needs its dot: "A host MUST" is no heading.
  if (components == 1 && !trailingDot) return Numbering::None;
  if (allRoman && (longRoman || components > 1)) {
    return components > 1 || longRoman ? Numbering::Section : Numbering::Ambiguous;
  }
  if (letterFirst) {
    const char letter = text[pos];
    // I, V and X: one, five and ten.
    if (components == 1 && IsRomanLetter(letter, 'X')) return Numbering::Ambiguous;
    return Numbering::Appendix;
  }
  return Numbering::None;
}

int Depth(std::string_view key) {
  int depth = 1;
  for (char c : key) depth += c == '.';
  return depth;
}

// A trailing page number after dot leaders or two spaces: "....  12",
// "   iv". Gives where the leaders begin, or npos.
size_t TrailingPageNumber(std::string_view text, size_t& pageBegin) {
  size_t p = text.size();
  while (p > 0 && (IsDigit(text[p - 1]) || IsRomanLetter(ToUpper(text[p - 1]), LargestRomanTocPage))) --p;
  if (p == text.size() || text.size() - p > 6) return std::string_view::npos;
  pageBegin = p;
  size_t q = p;
  size_t spaces = 0, dots = 0;
  while (q > 0 && (IsSpaceOrTab(text[q - 1]) || text[q - 1] == '.')) {
    --q;
    if (text[q] == '.') ++dots;
    else ++spaces;
  }
  if (dots >= 2 || spaces >= 2) return q;
  return std::string_view::npos;
}

// `strongNumber`: the number has several parts or a dot, so a title may
// start with a digit or a small letter ("3.2.2  http URL", "6.2.1. 100
// Continue"). `relaxed`: the table of contents vouches for the line, so it
// may also end with a full stop or a comma (a title wrapped onto the next
// line).
bool LooksLikeTitle(std::string_view title, bool strongNumber, bool relaxed) {
  if (title.empty() || title.size() > 120) return false;
  const char first = title.front();
  const bool usualStart = IsUpper(first) || first == '"' || first == '\'';
  const bool otherStart = IsLower(first) || IsDigit(first) || first == '(';
  if (!usualStart && !((strongNumber || relaxed) && otherStart) && !(relaxed && first == '#')) return false;
  const char last = title.back();
  if (!relaxed && (last == '.' || last == ',' || last == ';')) return false;
  if (title.find("..") != std::string_view::npos || title.find(". .") != std::string_view::npos) return false;
  size_t pageBegin = 0;
  return TrailingPageNumber(title, pageBegin) == std::string_view::npos;
}

constexpr std::array UnnumberedTitles = {
    "abstract", "status of this memo", "status of the memo", "copyright notice", "copyright statement",
    "full copyright statement", "table of contents", "contents", "acknowledgments", "acknowledgements",
    "acknowledgment", "acknowledgement", "authors' addresses", "author's address", "authors addresses",
    "author's addresses", "authors' address", "editor's address", "editors' addresses", "contributors",
    "index", "intellectual property", "intellectual property statement", "references", "normative references",
    "informative references", "preface", "glossary", "introduction", "security considerations",
    "iana considerations", "notices", "foreword", "bibliography", "appendix", "appendices",
    "conventions used in this document", "terminology", "requirements language", "overview",
    "disclaimer", "summary", "contributors' addresses", "acknowledgements and contributors",
};

}  // namespace

std::optional<HeadingShape> NumberedHeadingShape(std::string_view line, bool relaxed) noexcept {
  const std::string_view text = RightTrim(line);
  if (text.empty() || !(IsDigit(text[0]) || IsUpper(text[0]))) return std::nullopt;
  HeadingShape shape;
  size_t keyBegin = 0, keyEnd = 0, end = 0;
  if (StartsWithNoCase(text, "appendix") && text.size() > 8 && IsSpaceOrTab(text[8])) {
    keyBegin = SkipSpacesAndTabs(text, 8);
    // "APPENDIX III": appendices numbered in Roman numerals.
    size_t p = AppendixKeyEnd(text, keyBegin, true);
    if (p == std::string_view::npos) return std::nullopt;
    keyEnd = p;
    if (p < text.size() && (text[p] == '.' || text[p] == ':')) ++p;
    end = p;
    shape.Numbering = Numbering::Appendix;
    size_t titleBegin = SkipSpacesAndTabs(text, end);
    // "Appendix A - Title" and "Appendix A -- Title"
    while (titleBegin < text.size() && text[titleBegin] == '-') titleBegin = SkipSpacesAndTabs(text, titleBegin + 1);
    if (titleBegin < text.size() && !LooksLikeTitle(text.substr(titleBegin), true, relaxed)) return std::nullopt;
  } else {
    // A number's first component ends in a dot, a blank or the next
    // component's digit or capital: "The", "In" and "2nd" start no number.
    if (text.size() < 2) return std::nullopt;
    const char second = text[1];
    if (!(IsDigit(second) || IsUpper(second) || second == '.' || IsSpaceOrTab(second))) return std::nullopt;
    shape.Numbering = ReadNumber(text, 0, keyEnd, end);
    if (shape.Numbering == Numbering::None) return std::nullopt;
    if (end >= text.size() || !IsSpaceOrTab(text[end])) return std::nullopt;
    const bool strongNumber = end > keyEnd || text.substr(0, keyEnd).find('.') != std::string_view::npos;
    if (!LooksLikeTitle(text.substr(SkipSpacesAndTabs(text, end)), strongNumber, relaxed)) return std::nullopt;
  }
  shape.Key = text.substr(keyBegin, keyEnd - keyBegin);
  shape.NumberEnd = end;
  shape.Depth = Depth(shape.Key);
  return shape;
}

bool IsUnnumberedHeadingTitle(std::string_view line) noexcept {
  std::string_view text = RightTrim(line);
  if (text.empty() || IsSpaceOrTab(text[0]) || text.size() > 48) return false;
  if (text.back() == ':') text.remove_suffix(1);
  for (std::string_view title : UnnumberedTitles) {
    if (text.size() != title.size()) continue;
    bool same = true;
    for (size_t i = 0; i < title.size() && same; ++i) {
      const char c = ToLower(text[i]);
      same = c == title[i] || (title[i] == '\'' && c == '`');
    }
    if (same) return true;
  }
  return false;
}

bool LooksLikeSectionTitle(std::string_view line) noexcept {
  const std::string_view text = RightTrim(line);
  if (text.empty() || text.size() > 50 || !IsUpper(text.front())) return false;
  const char last = text.back();
  if (last == '.' || last == ',' || last == ';' || last == ':') return false;
  if (text.find("  ") != std::string_view::npos) return false;
  size_t wordBegin = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size()) {
      const char c = text[i];
      if (IsDigit(c) || std::string_view("=\"<>/[]{}|*.").find(c) != std::string_view::npos) return false;
      if (c != ' ') continue;
    }
    // A word of four letters or more starts with a capital.
    if (i - wordBegin >= 4 && IsLower(text[wordBegin])) return false;
    wordBegin = i + 1;
  }
  return true;
}

bool IsTocTitle(std::string_view line) noexcept {
  const std::string_view text = Trim(line);
  auto same = [&](std::string_view title) { return text.size() == title.size() && StartsWithNoCase(text, title); };
  return same("table of contents") || same("contents");
}

std::optional<std::string_view> FooterPage(std::string_view line) noexcept {
  // Most lines are no footer: they neither end with ']' nor start with '['.
  size_t end = line.size();
  while (end > 0 && static_cast<unsigned char>(line[end - 1]) <= 32) --end;
  if (end < 8 || (line[end - 1] != ']' && line[SkipSpacesAndTabs(line, 0)] != '[')) return std::nullopt;
  const std::string_view text = line.substr(0, end);
  size_t open = 0, close = 0;
  if (text.back() == ']') {
    close = text.size() - 1;
    open = text.rfind('[');
    if (open == std::string_view::npos) return std::nullopt;
    if (open > 0 && !IsSpaceOrTab(text[open - 1])) return std::nullopt;
  } else {
    open = SkipSpacesAndTabs(text, 0);
    if (text[open] != '[') return std::nullopt;
    close = text.find(']', open);
    if (close == std::string_view::npos) return std::nullopt;
    const size_t after = close + 1;
    if (!(after + 2 <= text.size() && IsSpaceOrTab(text[after]) && IsSpaceOrTab(text[after + 1]))) return std::nullopt;
  }
  std::string_view inner = Trim(text.substr(open + 1, close - open - 1));
  if (!StartsWithNoCase(inner, "page") || inner.size() < 6 || !IsSpaceOrTab(inner[4])) return std::nullopt;
  const std::string_view page = Trim(inner.substr(4));
  if (page.empty() || page.size() > 8) return std::nullopt;
  bool digits = true, roman = true;
  for (char c : page) {
    digits = digits && IsDigit(c);
    roman = roman && IsRomanLetter(ToUpper(c));
  }
  if (!digits && !roman) return std::nullopt;
  return page;
}

bool IsRunningHeadStart(std::string_view line) noexcept {
  const std::string_view text = RightTrim(line);
  const size_t indent = SkipSpacesAndTabs(text, 0);
  if (indent >= text.size()) return false;
  if (indent >= 10) return true;
  const std::string_view body = text.substr(indent);
  if (body.find("   ") == std::string_view::npos) return false;
  const bool endsWithYear = body.size() >= 4 && IsDigit(body[body.size() - 1]) && IsDigit(body[body.size() - 2]) &&
                            IsDigit(body[body.size() - 3]) && IsDigit(body[body.size() - 4]);
  return body.starts_with("RFC") || StartsWithNoCase(body, "internet") || StartsWithNoCase(body, "draft") ||
         endsWithYear;
}

std::optional<TocEntryShape> ParseTocEntry(std::string_view line) noexcept {
  const std::string_view text = RightTrim(line);
  const size_t indent = SkipSpacesAndTabs(text, 0);
  if (indent >= text.size()) return std::nullopt;
  TocEntryShape entry;
  entry.LinkBegin = indent;
  size_t titleEnd = text.size();
  size_t pageBegin = 0;
  const size_t leaders = TrailingPageNumber(text, pageBegin);
  if (leaders != std::string_view::npos && leaders > indent) {
    entry.PageBegin = pageBegin;
    entry.PageEnd = text.size();
    titleEnd = leaders;
  }
  const std::string_view rest = text.substr(indent, titleEnd - indent);
  size_t keyEnd = 0, end = 0;
  if (StartsWithNoCase(rest, "appendix ")) {
    const size_t keyBegin = SkipSpacesAndTabs(rest, 9);
    if (const size_t p = AppendixKeyEnd(rest, keyBegin, false); p != std::string_view::npos) {
      entry.Numbering = Numbering::Appendix;
      entry.Key = text.substr(indent + keyBegin, p - keyBegin);
    }
  } else if (!rest.empty() && (IsDigit(rest[0]) || IsUpper(rest[0]))) {
    const Numbering numbering = ReadNumber(rest, 0, keyEnd, end);
    if (numbering != Numbering::None && (end >= rest.size() || IsSpaceOrTab(rest[end]))) {
      entry.Numbering = numbering;
      entry.Key = text.substr(indent, keyEnd);
    }
  }
  // Dot leaders that stop short of the page column belong to the title's end.
  std::string_view title = text.substr(0, titleEnd);
  while (!title.empty() && (IsSpaceOrTab(title.back()) || title.back() == '.')) title.remove_suffix(1);
  entry.LinkEnd = std::max(title.size(), indent);
  if (entry.Numbering != Numbering::None && entry.LinkEnd < indent + entry.Key.size()) {
    entry.LinkEnd = indent + entry.Key.size();
  }
  return entry;
}

std::optional<ReferenceTagShape> ReferenceTag(std::string_view line) noexcept {
  const size_t open = SkipSpacesAndTabs(line, 0);
  if (open > 12 || open >= line.size() || line[open] != '[') return std::nullopt;
  size_t p = open + 1;
  while (p < line.size() && IsTagCharacter(line[p])) ++p;
  if (p == open + 1 || p - open > 64 || p >= line.size() || line[p] != ']') return std::nullopt;
  const size_t end = p + 1;
  if (end < line.size() && !IsSpaceOrTab(line[end])) return std::nullopt;
  return ReferenceTagShape{open, end};
}

bool IsTagCharacter(char c) noexcept {
  return IsLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '+' || c == '/' || c == ':';
}

std::string Slug(std::string_view title) {
  // Every dash stands for at least one byte of the title that is dropped, so
  // the slug is never longer than the title: it is written in place.
  std::string slug(title.size(), '-');
  size_t length = 0;
  bool pendingDash = false;
  for (char c : title) {
    if (c == '\'' || c == '`') continue;
    if (IsLetter(c) || IsDigit(c)) {
      if (pendingDash && length > 0) slug[length++] = '-';
      pendingDash = false;
      slug[length++] = ToLower(c);
    } else {
      pendingDash = true;
    }
  }
  if (length == 0) return "heading";
  slug.resize(length);
  return slug;
}

}  // namespace tocsmith::linked
