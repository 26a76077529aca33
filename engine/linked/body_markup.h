#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tocsmith::linked {

// The tags and classes that wrap the text inside <main>, written here only:
// the writers (body_writer.h, prose.h, text_links.h) tell what a span of
// text is, and these say how the page marks it. The style sheet
// (fragments.cpp) gives the classes their looks. None adds text: <main>
// still holds the input's.

inline constexpr std::string_view SpanClosing = "</span>";

// Text laid out by hand, which a narrow screen scrolls rather than reflows.
inline constexpr std::string_view LaidOutOpening = "<span class=\"l\">";
// A running head or footer, which a narrow screen folds away.
inline constexpr std::string_view RunningOpening = "<span class=\"running\">";
// Blank lines of a page gap, folded away with it.
inline constexpr std::string_view GapOpening = "<span class=\"gap\">";
// Blank lines that hold spaces, which would otherwise widen a narrow screen.
inline constexpr std::string_view BlankOpening = "<span class=\"blank\">";
// The line end and indent inside a word hyphenated across two lines.
inline constexpr std::string_view JoiningHyphenOpening = "<span class=\"hy\">";

// A heading's block, "h l" when it is laid out.
inline std::string_view HeadingBlockOpening(bool laidOut) {
  return laidOut ? "<div class=\"h l\">" : "<div class=\"h\">";
}
inline constexpr std::string_view HeadingBlockClosing = "</div>";

// Appends the opening of a prose paragraph, "p c" when it goes on from the
// last page, with the indent of its lines and, when not 0, `first`, how much
// further its first line is indented (in ch, negative when less), as the
// custom properties --indent and --first.
void AppendParagraphOpening(std::string& out, bool continued, uint32_t indent, long first);

// Appends the opening of a reference entry's tag, `id` its anchor.
void AppendReferenceOpening(std::string& out, std::string_view id);

// Appends the opening of a link to `url`, which is escaped.
void AppendExternalLinkOpening(std::string& out, std::string_view url);

}  // namespace tocsmith::linked
