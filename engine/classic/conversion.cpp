#include "classic/conversion.h"

#include <algorithm>

#include "common/code_page.h"

namespace tocsmith {
namespace {

constexpr size_t WritePieceSize = 64 * 1024;

// WriteInputText, told whether the text is known to be ASCII.
void WriteEscaped(ConversionRun& run, std::string_view text, std::string_view after, bool ascii) {
  // ASCII text is the same in the code page: it is escaped straight into the
  // writer's buffer.
  if (text.size() <= WritePieceSize && ascii) {
    run.Writer.WriteInPlace([&](std::string& out) {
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
    run.LineBuffer.clear();
    AppendEscaped(run.LineBuffer, text.substr(0, length));
    text.remove_prefix(length);
    if (text.empty()) {
      run.LineBuffer.append(after);
      run.Writer.WriteText(run.LineBuffer);
      return;
    }
    run.Writer.WriteText(run.LineBuffer);
  }
}

}  // namespace

void ConversionRun::WriteInputText(std::string_view text, std::string_view after) {
  WriteEscaped(*this, text, after, IsAscii(text));
}

void ConversionRun::WritePlainLine(std::string_view line) {
  // Most lines: the reader has seen them to be ASCII, and they are short.
  if (Reader.LastLineIsAscii() && line.size() <= WritePieceSize) {
    Writer.WriteInPlace([line](std::string& out) {
      AppendEscaped(out, line);
      out.push_back('\r');
      out.push_back('\n');
    });
    return;
  }
  WriteEscaped(*this, line, "\r\n", IsAscii(line));
}

void ConversionRun::WriteTocLink(std::string_view topicText) {
  Writer.WriteInPlace([this](std::string& out) { AppendTocLinkOpening(out, TopicNumber); });
  WriteInputText(topicText, TocLinkClosing());
}

void ConversionRun::WriteTopicAnchor(std::string_view topicText) {
  Writer.WriteInPlace([this](std::string& out) { AppendTopicAnchorOpening(out, TopicNumber); });
  WriteInputText(topicText, TopicAnchorClosing());
}

}  // namespace tocsmith
