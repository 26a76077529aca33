#include "library/input_outline.h"

#include "common/line_reader.h"
#include "common/code_page.h"

namespace tocsmith::library {

linked::Outline ReadOutline(const std::string& path, OutlinePart part) {
  // The header lies in the first few kilobytes: a header alone is read in
  // small pieces rather than with the whole file.
  constexpr size_t HeaderReadSize = size_t{8} << 10;
  LineReader reader = part == OutlinePart::Header ? LineReader(0, HeaderReadSize) : LineReader();
  reader.Open(path);
  reader.SetRaw(true);
  linked::OutlineBuilder builder;
  // While every line is ASCII, so are the header and the title, and no later
  // line can change how they read.
  bool ascii = true;
  do {
    const std::string_view line = reader.ReadLine();
    const bool knownAscii = reader.LastLineIsAscii();
    ascii = ascii && (knownAscii || IsAscii(line));
    builder.Add(line, knownAscii, reader.LastLineMayHoldBracket());
  } while (!reader.AtEnd() && !(part == OutlinePart::Header && ascii && builder.HeaderKnown()));
  reader.Close();
  return builder.Finish();
}

}  // namespace tocsmith::library
