#include "linked/fragments.h"


#include <algorithm>
#include <array>

#include "common/block_scan.h"
#include "common/code_page.h"

namespace tocsmith::linked {
namespace {

// The page's looks: the RFC's text in its own columns, scaled down to fit a
// narrow screen down to a legible size. Below the width where its 72 columns
// fit, prose reflows to the screen with its indents and every laid-out block
// scrolls sideways by itself; running heads and footers fold away. Colours
// for light and dark; every RFC page on a printed page of its own.
constexpr std::string_view StyleSheet = R"css(:root {
  color-scheme: light dark;
  --text: #1b1b1b; --back: #fcfcfa; --muted: #6e6e6e; --link: #0645ad; --rule: #d8d8d4; --mark: #fff3b0;
}
@media (prefers-color-scheme: dark) {
  :root { --text: #e4e4e0; --back: #17181a; --muted: #8c9096; --link: #8ab4f8; --rule: #34373c; --mark: #4a4213; }
}
html { scroll-padding-top: 3rem; background: var(--back); color: var(--text); }
body { margin: 0; font: 1rem/1.5 system-ui, -apple-system, "Segoe UI", sans-serif; }
a { color: var(--link); }
a:focus-visible { outline: 2px solid var(--link); outline-offset: 1px; }
.jump { position: sticky; top: 0; z-index: 1; display: flex; justify-content: flex-end; gap: 1.25rem;
  padding: .35rem 1rem; background: var(--back); border-bottom: 1px solid var(--rule); font-size: .9rem; }
.jump a { text-decoration: none; }
.jump a:hover, .jump a:focus-visible { text-decoration: underline; }
.toc { max-width: 44rem; margin: 1.5rem auto 0; padding: 0 1rem; }
.toc h2 { font-size: 1.1rem; margin: 0 0 .5rem; }
.toc ul { list-style: none; margin: 0; padding: 0; }
.toc li { margin: .1rem 0; }
.toc .d2 { padding-left: 1.5rem; } .toc .d3 { padding-left: 3rem; } .toc .d4 { padding-left: 4.5rem; }
main { display: block; width: max-content; max-width: 100%; box-sizing: border-box; margin: 0 auto;
  padding: 1rem 1rem 4rem; white-space: pre;
  font-family: ui-monospace, "DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace;
  font-size: clamp(11px, calc((100vw - 2rem) / 44), 1rem); line-height: 1.3; }
@media (max-width: 40rem) { main { padding: .5rem .5rem 3rem; } }
.page { overflow-x: auto; border-bottom: 1px dashed var(--rule); padding-bottom: .25rem; margin-bottom: .75rem; }
.page:last-child { border-bottom: 0; }
main h2, main h3, main h4, main h5, main h6 { display: inline; font: inherit; font-weight: 700; margin: 0; }
a.self { color: inherit; text-decoration: none; }
a.self:hover, a.self:focus-visible { text-decoration: underline; color: var(--link); }
.running { color: var(--muted); }
@media (max-width: 32.5rem) {
  main { padding-left: .25rem; padding-right: .25rem; }
  .page { overflow-x: visible; border: 0; margin: 0; padding: 0; }
  .p { display: block; white-space: normal; overflow-wrap: anywhere;
    padding-left: var(--indent, 0); padding-right: 1ch; text-indent: var(--first, 0); }
  .l { display: block; overflow-x: auto; }
  .hy { display: none; }
  .h { white-space: pre-wrap; }
  .h.l { white-space: pre; }
  .running, .gap { display: none; }
  .blank { white-space: pre-line; }
  .gap + :is(.l, .p, .h) { margin-top: 1.3em; }
  .gap + .c { margin-top: 0; }
}
:target { background: var(--mark); }
@media print {
  html { background: #fff; color: #000; }
  .jump, .toc { display: none; }
  main { width: auto; max-width: none; overflow: visible; padding: 0; font-size: 9.5pt; line-height: 1.15; }
  .page { break-before: page; overflow: visible; border: 0; margin: 0; padding: 0; }
  .page:first-child { break-before: auto; }
  a, a.self, .running { color: inherit; text-decoration: none; }
  :target { background: none; }
}
)css";

// The rules of a library page's status block, only on pages that have one:
// a box above the text as wide as a line of prose, its fields in two
// columns, and an obsoleted RFC's notice in the colour of a marked passage.
constexpr std::string_view StatusBlockStyleSheet = R"css(.rfc-status { box-sizing: border-box; max-width: 44rem; margin: 1rem .5rem;
  padding: .75rem 1rem; border: 1px solid var(--rule); border-radius: 4px; overflow-wrap: anywhere; }
@media (min-width: 46rem) { .rfc-status { margin: 1.5rem auto 1rem; } }
/* On a narrow screen the fields start below the link to the index, which
   would otherwise squeeze them into a column beside it. */
@media (max-width: 46rem) { .rfc-status dl { clear: both; } }
.rfc-status p { margin: 0; }
.rfc-status .rfc-home { float: right; margin: 0 0 .5rem 1rem; }
.rfc-status .rfc-obsolete { clear: both; margin: 0 0 .75rem; padding: .5rem .75rem; background: var(--mark);
  border-left: 4px solid var(--text); }
.rfc-status dl { display: grid; grid-template-columns: max-content 1fr; gap: .2rem 1rem; margin: 0; }
.rfc-status dt { color: var(--muted); }
.rfc-status dd { margin: 0; min-width: 0; }
.rfc-status .rfc-note { margin-top: .75rem; color: var(--muted); font-size: .9rem; }
/* The text's own blank lines before its first line would only part it from
   the block. */
.rfc-status + main > .page:first-child > .gap:first-child { display: none; }
@media print { .rfc-status { border: 0; padding: 0; margin: 0 0 1rem; } .rfc-status .rfc-home { display: none; } }
)css";

bool IsNoncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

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
      const size_t pos = at + static_cast<size_t>(__builtin_ctz(mask));
      // The bytes of a character escaped already are passed by.
      if (pos < plain || !care[static_cast<unsigned char>(utf8[pos])]) continue;
      out.append(utf8, plain, pos - plain);
      plain = AppendEscapedCharacter(out, utf8, pos);
    }
    return true;
  });
  out.append(utf8, plain, utf8.size() - plain);
}

}  // namespace

size_t AppendEscapedCharacter(std::string& out, std::string_view utf8, size_t pos) {
  const auto byte = static_cast<unsigned char>(utf8[pos]);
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
      if (byte < 0x20) AppendUtf8(out, 0x2400 + byte);
      else out.push_back(static_cast<char>(byte));
      break;
  }
  return pos + 1;
}

void AppendHtmlText(std::string& out, std::string_view utf8) { AppendEscaped(out, utf8, TextCare); }

void AppendAttribute(std::string& out, std::string_view utf8) { AppendEscaped(out, utf8, AttributeCare); }

std::string LinkedDocumentHead(std::string_view title, const Outline& outline, std::string_view statusBlock,
                               std::string_view generator) {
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
  head += StyleSheet;
  if (!statusBlock.empty()) head += StatusBlockStyleSheet;
  head += "</style>\n</head>\n<body id=\"top\">\n<nav class=\"jump\" aria-label=\"Jump to\">";
  head += InternalLinkOpening("top") + "Top</a> ";
  head += InternalLinkOpening(outline.HasToc() ? outline.ContentsId : std::string("contents"));
  head += "Contents</a></nav>\n";
  head += statusBlock;
  if (!outline.HasToc()) {
    head += "<nav class=\"toc\" id=\"contents\" aria-label=\"Contents\">\n<h2>Contents</h2>\n<ul>\n";
    for (const Heading& heading : outline.Headings) {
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
