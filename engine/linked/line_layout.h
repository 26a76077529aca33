#pragma once

#include <cstdint>
#include <string_view>

#include "linked/line_scan.h"

namespace tocsmith::linked {

// Tells running prose from text laid out by hand, so that a narrow screen may
// reflow the one and must keep the other exactly. Conservative: whatever
// might be a figure, a table, code, a grammar or a list in columns is laid
// out. Pure functions of the lines; cheap enough to run on every line.

// What one line of a block shows of its layout. Columns count characters of
// UTF-8 text (a tab counts as one and makes the line laid out).
struct LineLayout {
  uint32_t Indent = 0;       // columns before the first character that is not a space
  uint32_t Width = 0;        // columns up to and including the last such character
  uint32_t FirstWord = 0;    // columns of the first word
  uint32_t SecondWord = 0;   // column where the second word begins; 0 when there is none
  uint32_t Letters = 0;      // ASCII letters and non-ASCII characters
  uint32_t Marks = 0;        // every other character that is not a space
  bool EndsSentence = false; // the last character that is not a space is a full stop
  bool Spaced = false;       // a run of three or more spaces after the first word
  // A tab, box drawing ("+-", "-+", "|"), an arrow ("->", "<-", "=>"),
  // braces, "=" as the second word or ":=", a control character, or a run
  // of four of the same punctuation (rules, underlines).
  bool Drawn = false;
  // Spaced, drawn, or indented more than MaxProseIndent (centred titles,
  // text pushed to the right).
  bool LaidOut = false;
};

inline constexpr uint32_t MaxProseIndent = 24;
// A block of one line indented further is laid out.
inline constexpr uint32_t MaxLoneLineIndent = 12;

// Reads the layout of one line, given without its line end.
LineLayout ReadLineLayout(std::string_view line);
// The same from the line's scan.
LineLayout ReadLineLayout(const LineScan& scan) noexcept;

}  // namespace tocsmith::linked
