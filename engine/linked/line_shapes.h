#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tocsmith::linked {

// What one line of an RFC looks like, judged from the line alone. Every
// function here is pure and looks only at ASCII, so it gives the same answer
// for a line's raw bytes and for its decoded text, and byte offsets carry
// over from one to the other. Whether a shape really is a heading, a footer
// or a table-of-contents entry also depends on the lines around it; that is
// the outline's business.

// How a heading or a reference to one is numbered.
enum class Numbering {
  None,      // "Abstract", "Authors' Addresses"
  Section,   // "3.2.1", or Roman "II.I"
  Appendix,  // "A", "B.2", or "Appendix A"
  Ambiguous  // "I.", "V.", "X.": a Roman section or an appendix letter
};

// A line that has the shape of a numbered section or appendix heading.
struct HeadingShape {
  linked::Numbering Numbering = linked::Numbering::None;
  std::string_view Key;  // the number as written, without its trailing dot
  size_t NumberEnd = 0;  // where the number (with "Appendix" and its dot) ends
  int Depth = 1;         // 1 for "3", 2 for "3.2", 2 for "A.1"
};

// The UTF-8 byte-order mark; dropped from the start of a UTF-8 text.
inline constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// True when the line holds nothing but characters of code 32 or less.
inline bool IsBlank(std::string_view line) noexcept {
  // Most lines end in a character, which settles it without a look at
  // their indent.
  if (!line.empty() && static_cast<unsigned char>(line.back()) > 32) return false;
  for (char c : line) {
    if (static_cast<unsigned char>(c) > 32) return false;
  }
  return true;
}

// The line without the form feeds it starts with.
inline std::string_view WithoutLeadingFormFeeds(std::string_view line) noexcept {
  while (!line.empty() && line.front() == '\f') line.remove_prefix(1);
  return line;
}

// The shape of a numbered heading starting in the first column: "1.  Title",
// "1 Title", "3.1.2.  Foo-Bar: Baz", "A.1.  Title", "Appendix A.  Title",
// "APPENDIX A: TITLE", "II.I  Title". Its title must start with a capital
// letter or a quote (or, after a number with several parts or a dot, a
// digit, a small letter or a parenthesis) and may not look like running text
// (ending in '.', ',' or ';') or a table-of-contents entry (dot leaders, a
// trailing page number). `relaxed` lets the title start with any of those and
// end with a full stop or comma, for a line the table of contents lists.
std::optional<HeadingShape> NumberedHeadingShape(std::string_view line, bool relaxed = false) noexcept;

// True for the titles that unnumbered headings of RFCs use ("Abstract",
// "Status of This Memo", "Authors' Addresses"...), in any case, in the first
// column.
bool IsUnnumberedHeadingTitle(std::string_view line) noexcept;

// True for a line in the first column that reads like the title of an
// unnumbered section in older RFCs ("Destination Unreachable Message",
// "SYNTAX AND CONVENTIONS"): short, starting with a capital, every longer word
// capitalised, no digits, no sentence punctuation at its end, and none of the
// characters of grammar rules, host names or addresses (= " < > / [ ] . and
// two spaces in a row).
bool LooksLikeSectionTitle(std::string_view line) noexcept;

// True for a line that says "Table of Contents" or "Contents" and nothing else.
bool IsTocTitle(std::string_view line) noexcept;

// The page as written in a footer marker "[Page 12]" (any case, spaces inside
// allowed) at the end of the line, or at its start followed by two spaces or
// nothing. Digits or Roman numerals only.
std::optional<std::string_view> FooterPage(std::string_view line) noexcept;

// True for the first line of a page that opens a running head: pushed to the
// right, or spread over the line in columns and starting with "RFC" or
// "Internet" or ending with a year.
bool IsRunningHeadStart(std::string_view line) noexcept;

// An entry of an RFC's own table of contents.
struct TocEntryShape {
  linked::Numbering Numbering = linked::Numbering::None;
  std::string_view Key;     // the entry's number without trailing dot; empty when unnumbered
  size_t LinkBegin = 0;     // the number and title, to be linked to the heading
  size_t LinkEnd = 0;
  size_t PageBegin = 0;     // the page number at the end, when there is one
  size_t PageEnd = 0;
  bool HasPage() const { return PageEnd > PageBegin; }
  bool HasTitle() const { return LinkEnd > LinkBegin; }
};

// Reads a line inside a table of contents: an optional number ("2.1",
// "Appendix A", "A.1"), a title, and a page number after dot leaders or two
// spaces. Gives nothing for a blank line.
std::optional<TocEntryShape> ParseTocEntry(std::string_view line) noexcept;

// A reference entry's tag: "[RFC2119]" at the start of a line (up to twelve
// spaces in), followed by white space or the line's end.
struct ReferenceTagShape {
  size_t Begin = 0;  // the '['
  size_t End = 0;    // after the ']'
  std::string_view Tag(std::string_view line) const { return line.substr(Begin + 1, End - Begin - 2); }
};
std::optional<ReferenceTagShape> ReferenceTag(std::string_view line) noexcept;

// True for the characters a citation tag may hold.
bool IsTagCharacter(char c) noexcept;

// A lower-case ASCII slug of a title: letters and digits kept, apostrophes
// dropped, every other run of characters one '-'. "heading" when nothing is
// left.
std::string Slug(std::string_view title);

}  // namespace tocsmith::linked
