#pragma once

#include <string>
#include <string_view>

#include "linked/outline.h"

namespace tocsmith::linked {

// The pieces of the linked document. Pure functions of numbers and texts;
// the document is UTF-8 and its lines end with LF.

inline constexpr std::string_view DefaultRfcUrl = "https://www.rfc-editor.org/rfc/rfc{n}";

// Appends UTF-8 text for an element's content: &, < and > escaped; control
// characters that HTML cannot carry shown as their Unicode control pictures
// (U+2400 + code, U+2421 for DEL); C1 controls and noncharacters, which HTML
// carries in no form, as U+FFFD. Tab, line feed and form feed stay.
void AppendHtmlText(std::string& out, std::string_view utf8);

// True for the bytes AppendHtmlText does not copy as they are: markup,
// controls, and the lead bytes of characters that may be C1 controls or
// noncharacters.
constexpr bool NeedsEscaping(unsigned char byte) noexcept {
  if (byte < 0x20) return byte != '\t' && byte != '\n' && byte != '\f';
  return byte == '&' || byte == '<' || byte == '>' || byte == 0x7F || byte == 0xC2 || byte == 0xEF || byte >= 0xF0;
}

// Appends the character at `pos` as AppendHtmlText would and gives the
// position after it.
size_t AppendEscapedCharacter(std::string& out, std::string_view utf8, size_t pos);

// Appends text for a double-quoted attribute value: as AppendHtmlText, and '"'
// escaped too.
void AppendAttribute(std::string& out, std::string_view utf8);

// The colours of every page the program writes, light and dark, as custom
// properties of :root (--text, --back, --muted, --link, --rule, --mark,
// --warn, --stripe): the first rules of a page's style sheet.
std::string_view Palette();

// The linked page's own style rules, which follow the palette.
std::string_view PageStyleSheet();

// From the doctype (with a <meta name="generator"> saying `generator`, none
// when it is empty) to the jump bar, `statusBlock` (HTML written as it
// stands; nothing when empty) and, when the RFC has no table of contents of
// its own, the generated one; ends with the opening of <main>.
// `statusBlockStyle` goes into the page's style sheet after its own rules.
std::string LinkedDocumentHead(std::string_view title, const Outline& outline, std::string_view statusBlock = {},
                               std::string_view statusBlockStyle = {}, std::string_view generator = {});

// The opening tag of a page; `id` may be empty.
std::string PageOpening(std::string_view id);
inline constexpr std::string_view PageClosing = "</div>";

// Closes the last page and the document.
inline constexpr std::string_view LinkedDocumentTail = "</div></main>\n</body>\n</html>\n";
// The start of LinkedDocumentTail that closes <main>.
inline constexpr std::string_view LinkedMainClosing = "</div></main>\n";

// The heading element's opening and closing tags for a heading of `depth`
// (h2 for depth 1, at most h6).
std::string HeadingOpening(const Heading& heading);
std::string HeadingClosing(const Heading& heading);

// A heading's link to itself: <a class="self" href="#id">.
std::string SelfLinkOpening(std::string_view id);

// An internal link's opening tag: <a href="#id">.
std::string InternalLinkOpening(std::string_view id);
inline constexpr std::string_view LinkClosing = "</a>";

}  // namespace tocsmith::linked
