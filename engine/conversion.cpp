#include "conversion.h"

#include <algorithm>

#include "code_page.h"

namespace tocsmith {
namespace {

constexpr size_t WritePieceSize = 64 * 1024;

}  // namespace

void ConversionRun::WriteInputText(std::string_view text, std::string_view after) {
  if (text.size() <= WritePieceSize && IsAscii(text)) {
    Writer.WriteInPlace([&](std::string& out) {
      AppendEscaped(out, text);
      out.append(after);
    });
    return;
  }
  for (;;) {
    size_t length = std::min(text.size(), WritePieceSize);
    // The writer encodes each piece on its own: never split a character (at
    // most three continuation bytes precede the next character's first byte).
    for (int back = 0; back < 3 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80;
         ++back) {
      --length;
    }
    LineBuffer.clear();
    AppendEscaped(LineBuffer, text.substr(0, length));
    text.remove_prefix(length);
    if (text.empty()) {
      LineBuffer.append(after);
      Writer.WriteText(LineBuffer);
      return;
    }
    Writer.WriteText(LineBuffer);
  }
}

void ConversionRun::WriteTocLink(std::string_view topicText) {
  Writer.WriteText(TocLinkOpening(TopicNumber));
  WriteInputText(topicText, TocLinkClosing());
}

void ConversionRun::WriteTopicAnchor(std::string_view topicText) {
  Writer.WriteText(TopicAnchorOpening(TopicNumber));
  WriteInputText(topicText, TopicAnchorClosing());
}

}  // namespace tocsmith
