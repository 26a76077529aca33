#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tocsmith {

// The fragments of the output document. Each is a pure function of numbers
// and texts; every fixed text is ASCII and every line ends with CR LF.
// Texts that come from the input or the TOC are escaped here (&, <, >).

// The address of the project's web page, used in the document title and by
// the About window.
inline constexpr std::string_view ProjectWebAddress = "https://tocsmith.example.org/";

enum class DocumentVariant { TocGuided, TopicFinding };

// Appends `text` with &, < and > replaced by &amp;, &lt; and &gt;.
void AppendEscaped(std::string& out, std::string_view text);

// 67 lines (TOC-guided) or 63 lines (topic-finding), style sheet and title
// included, up to the cell that holds the navigation buttons.
std::string DocumentHead(DocumentVariant variant);
std::string NavigationButton(int32_t pageNumber);
std::string_view NavigationClose(DocumentVariant variant);
std::string_view TocOpen();
std::string TocLink(int32_t topicNumber, std::string_view topicText);
// TocLink in three parts: opening (appended to `out`), the escaped topic
// text, closing. A topic can be a whole huge line, which is better written
// than copied.
void AppendTocLinkOpening(std::string& out, int32_t topicNumber);
std::string_view TocLinkClosing();
// TOC-guided: the bare end tag, no line end; topic-finding: end tag and rule.
std::string_view TocClose(DocumentVariant variant);
std::string_view PageBreakBar();
// Replaces a page marker; ends with CR LF.
std::string PageAnchor(int32_t pageNumber);
// Replaces a date; no line end.
std::string DateSpan(std::string_view dateText);
std::string TopicAnchor(int32_t topicNumber, std::string_view topicText);
// TopicAnchor in three parts, like TocLink.
void AppendTopicAnchorOpening(std::string& out, int32_t topicNumber);
std::string_view TopicAnchorClosing();
// Ends with "</html>" and no line end.
std::string_view DocumentTail();

}  // namespace tocsmith
