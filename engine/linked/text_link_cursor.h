#pragma once

// What the parts of the linker share inside it: the line being written and a
// quick look for a word. Not for use outside the linker.

#include <cstring>
#include <string>
#include <string_view>

#include "linked/body_markup.h"
#include "linked/fragments.h"
#include "linked/text_links.h"

namespace tocsmith::linked {

// Whether `word` stands at `pos`; its length is known when compiled, so the
// comparison is a few instructions rather than a call.
template <size_t N>
inline bool HasAt(std::string_view text, size_t pos, const char (&word)[N]) {
  return text.size() >= pos + (N - 1) && std::memcmp(text.data() + pos, word, N - 1) == 0;
}

// The line being written: what has been copied to `out` so far, and how far
// the scan has found nothing to escape.
struct TextLinker::Cursor {
  std::string& Out;
  std::string_view Text;
  size_t Copied = 0;
  size_t PlainUntil = 0;

  void CopyTo(size_t end) {
    if (end <= PlainUntil) {
      Out.append(Text, Copied, end - Copied);
    } else {
      AppendHtmlText(Out, Text.substr(Copied, end - Copied));
    }
    Copied = end;
  }
  void Link(size_t begin, size_t end, std::string_view opening) {
    CopyTo(begin);
    Out += opening;
    CopyTo(end);
    Out += LinkClosing;
  }
  void ExternalLink(size_t begin, size_t end, const std::string& url) {
    std::string opening;
    AppendExternalLinkOpening(opening, url);
    Link(begin, end, opening);
  }
};

}  // namespace tocsmith::linked
