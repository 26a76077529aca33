#include "linked/paragraphs.h"

#include <algorithm>
#include <cstdint>

namespace tocsmith::linked {
namespace {

// May `next`, the second line of a paragraph, go on from `first`? The same
// indent, a first line that hangs out to where `next` begins ("o  Item",
// "[RFC2119]  Bradner"), or a first line indented further.
bool GoesOn(const LineLayout& first, const LineLayout& next) {
  if (next.Indent <= first.Indent) return true;
  return first.SecondWord == next.Indent;
}

}  // namespace

void SplitParagraphs(std::span<const LineLayout> lines, std::vector<Paragraph>& paragraphs) {
  paragraphs.clear();
  if (lines.empty()) return;
  bool laidOut = false;
  bool wrapped = false;
  uint64_t letters = 0, marks = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    laidOut = laidOut || lines[i].LaidOut;
    letters += lines[i].Letters;
    marks += lines[i].Marks;
    if (i + 1 < lines.size()) wrapped = wrapped || WrappedBefore(lines[i], lines[i + 1]);
  }
  // A term over its one-line description ("fragment" and then "The
  // encrypted form of ...") is two paragraphs, though neither is wrapped.
  const bool term = lines.size() == 2 && lines[1].Indent > lines[0].Indent && lines[0].SecondWord == 0 &&
                    lines[1].EndsSentence && lines[1].SecondWord != 0;
  if (laidOut && lines.size() >= 3) {
    // A label set off by a run of spaces ("o    If a", "[49]       Duke")
    // keeps its line; the wrapped lines that hang under it are prose.
    const LineLayout& label = lines[0];
    const std::span<const LineLayout> rest = lines.subspan(1);
    const bool hanging = label.Spaced && !label.Drawn && rest[0].Indent > label.Indent &&
                         WrappedBefore(label, rest[0]) &&
                         std::all_of(rest.begin(), rest.end(), [&](const LineLayout& line) {
                           return !line.LaidOut && line.Indent == rest[0].Indent;
                         });
    if (hanging) {
      std::vector<Paragraph> under;
      SplitParagraphs(rest, under);
      if (std::all_of(under.begin(), under.end(), [](const Paragraph& p) { return p.Prose; })) {
        paragraphs.push_back({0, 1, false, label.Indent, label.Indent});
        for (Paragraph& p : under) {
          ++p.First;
          paragraphs.push_back(p);
        }
        return;
      }
    }
  }
  // A line on its own pushed far in is a caption or a centred title.
  const bool centred = lines.size() == 1 && lines[0].Indent > MaxLoneLineIndent;
  if (laidOut || centred || marks > letters || (lines.size() > 1 && !wrapped && !term)) {
    paragraphs.push_back({0, lines.size(), false, lines[0].Indent, lines[0].Indent});
    return;
  }
  Paragraph paragraph{0, 1, true, lines[0].Indent, lines[0].Indent};
  for (size_t i = 1; i < lines.size(); ++i) {
    const LineLayout& line = lines[i];
    const bool goesOn = WrappedBefore(lines[i - 1], line) &&
                        (paragraph.Count == 1 ? GoesOn(lines[paragraph.First], line) : line.Indent == paragraph.Indent);
    if (goesOn) {
      if (paragraph.Count == 1) paragraph.Indent = line.Indent;
      ++paragraph.Count;
      continue;
    }
    paragraphs.push_back(paragraph);
    paragraph = {i, 1, true, line.Indent, line.Indent};
  }
  paragraphs.push_back(paragraph);
}

}  // namespace tocsmith::linked
