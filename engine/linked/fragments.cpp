/*
 * Builds the HTML pieces of the linked page: escaping for text and attribute values, the document
 * head with its jump bar and, when the RFC has no contents of its own, a generated contents list,
 * and the opening tags of pages, headings and links. Each text or id goes through AppendEscaped.
 * It scans the input in blocks for bytes that may need care, copies the runs between them whole,
 * and hands each flagged byte to AppendEscapedCharacter. The text and attribute tables differ only
 * in the double quote.
 */
#include "linked/fragments.h"


#include <algorithm>
#include <array>

#include "common/block_scan.h"
#include "common/code_page.h"

#include "page_css.h"
#include "palette_css.h"

namespace tocsmith::linked {
namespace {

// Covers U+FDD0 to U+FDEF and the last two code points of every plane: U+FFFE, U+FFFF, U+1FFFE and
// so on, since the mask ignores only the lowest bit.
bool IsNoncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// Both tables are built at compile time from NeedsEscaping. The quote is flagged only for
// attribute values, so '"' in element content is copied as it is.
constexpr std::array<bool, 256> CareBytes(bool inAttribute) {
  std::array<bool, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = NeedsEscaping(static_cast<unsigned char>(byte));
  table['"'] = inAttribute;
  return table;
}

constexpr std::array<bool, 256> TextCare = CareBytes(false);
constexpr std::array<bool, 256> AttributeCare = CareBytes(true);

void AppendEscaped(std::string& out, std::string_view utf8, const std::array<bool, 256>& care) {
  // The bytes that may need care: a control, a byte above 0x7F, markup or
  // DEL; `care` tells.
  const auto maybe = [](const Block& block) {
    return (block.ControlOrHigh() | block.Is('&') | block.Is('<') | block.Is('>') | block.Is('"') | block.Is('\x7f'))
        .Bits();
  };
  size_t plain = 0;  // start of the run not yet copied
  ScanBlocks(utf8.data(), 0, utf8.size(), ' ', maybe, [&](size_t at, unsigned mask, unsigned keep) {
    for (mask &= keep; mask != 0; mask &= mask - 1) {
      // Each set bit is a byte that may need care; the lowest bit is taken first, so bytes are
      // handled in text order.
      const size_t pos = at + static_cast<size_t>(__builtin_ctz(mask));
      // The bytes of a character escaped already are passed by.
      if (pos < plain || !care[static_cast<unsigned char>(utf8[pos])]) continue;
      // Copies the untouched run before the byte, then moves the start of the next run past the
      // whole character just written.
      out.append(utf8, plain, pos - plain);
      plain = AppendEscapedCharacter(out, utf8, pos);
    }
    return true;
  });
  // The run after the last escaped character, or the whole text when nothing needed care.
  out.append(utf8, plain, utf8.size() - plain);
}

}  // namespace

size_t AppendEscapedCharacter(std::string& out, std::string_view utf8, size_t pos) {
  const auto byte = static_cast<unsigned char>(utf8[pos]);
  // A lead byte flagged by NeedsEscaping is decoded whole: 0xC2 0x85 is U+0085, a C1 control, and
  // becomes U+FFFD, while 0xC2 0xA9 is U+00A9 and its two bytes are copied unchanged.
  if (byte >= 0x80) {
    const size_t start = pos;
    const char32_t c = NextCodePoint(utf8, pos);
    if ((c >= 0x80 && c <= 0x9F) || IsNoncharacter(c)) {
      AppendUtf8(out, 0xFFFD);
    } else {
      out.append(utf8, start, pos - start);
    }
    return pos;
  }
  switch (byte) {
    case '&': out.append("&amp;"); break;
    case '<': out.append("&lt;"); break;
    case '>': out.append("&gt;"); break;
    case '"': out.append("&quot;"); break;
    case 0x7F: AppendUtf8(out, 0x2421); break;
    default:
      // Control pictures sit at U+2400 plus the control's code: 0x1B becomes U+241B.
      if (byte < 0x20) AppendUtf8(out, 0x2400 + byte);
      else out.push_back(static_cast<char>(byte));
      break;
  }
  return pos + 1;
}

void AppendHtmlText(std::string& out, std::string_view utf8) { AppendEscaped(out, utf8, TextCare); }

void AppendAttribute(std::string& out, std::string_view utf8) { AppendEscaped(out, utf8, AttributeCare); }

std::string_view Palette() { return embedded::PaletteStyleSheet; }

std::string_view PageStyleSheet() { return embedded::PageStyleSheet; }

std::string LinkedDocumentHead(std::string_view title, const Outline& outline, std::string_view statusBlock,
                               std::string_view statusBlockStyle, std::string_view generator) {
  std::string head =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  if (!generator.empty()) {
    head += "<meta name=\"generator\" content=\"";
    AppendAttribute(head, generator);
    head += "\">\n";
  }
  head += "<title>";
  AppendHtmlText(head, title);
  head += "</title>\n<style>\n";
  head += Palette();
  head += PageStyleSheet();
  head += statusBlockStyle;
  head += "</style>\n</head>\n<body id=\"top\">\n<nav class=\"jump\" aria-label=\"Jump to\">";
  head += InternalLinkOpening("top") + "Top</a> ";
  // With the RFC's own contents, the jump bar points at its id; otherwise it points at the
  // generated nav below, whose id is "contents".
  head += InternalLinkOpening(outline.HasToc() ? outline.ContentsId : std::string("contents"));
  head += "Contents</a></nav>\n";
  head += statusBlock;
  if (!outline.HasToc()) {
    head += "<nav class=\"toc\" id=\"contents\" aria-label=\"Contents\">\n<h2>Contents</h2>\n<ul>\n";
    for (const Heading& heading : outline.Headings) {
      // Depth classes stop at d4, so deeper headings share its class.
      head += "<li class=\"d" + std::to_string(std::min(heading.Depth, 4)) + "\">";
      head += InternalLinkOpening(heading.Id);
      AppendHtmlText(head, heading.Text);
      head += "</a></li>\n";
    }
    head += "</ul>\n</nav>\n";
  }
  head += "<main>";
  return head;
}

std::string PageOpening(std::string_view id) {
  if (id.empty()) return "<div class=\"page\">";
  std::string opening = "<div class=\"page\" id=\"";
  AppendAttribute(opening, id);
  opening += "\">";
  return opening;
}

std::string HeadingOpening(const Heading& heading) {
  // Depth 1 gives h2; depth 5 and deeper all give h6.
  std::string opening = "<h" + std::to_string(std::min(heading.Depth + 1, 6)) + " id=\"";
  AppendAttribute(opening, heading.Id);
  opening += "\">";
  return opening;
}

std::string HeadingClosing(const Heading& heading) {
  return "</h" + std::to_string(std::min(heading.Depth + 1, 6)) + ">";
}

std::string SelfLinkOpening(std::string_view id) {
  std::string opening = "<a class=\"self\" href=\"#";
  AppendAttribute(opening, id);
  opening += "\">";
  return opening;
}

std::string InternalLinkOpening(std::string_view id) {
  std::string opening = "<a href=\"#";
  AppendAttribute(opening, id);
  opening += "\">";
  return opening;
}

}  // namespace tocsmith::linked
