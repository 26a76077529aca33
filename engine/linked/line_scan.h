#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tocsmith::linked {

// One look at every byte of a line, a block at a time, for everything the
// page asks of the line's bytes: what its layout is made of (prose.h) and
// where a link or an escape may start (text_links.h). Masks of 64 bytes a
// word, bit i of word w standing for byte Begin() + 64w + i; none past End().
// A part of a line may be looked at alone, so that a huge line needs no
// masks as long as itself. Reused line after line, so its memory is kept.
// Not thread-safe.
class LineScan {
 public:
  struct Word {
    uint64_t Spaces = 0;
    // Bytes that may draw (prose.cpp's DrawnAt tells): bars, braces and
    // controls, and the second of two side by side of "#", "*" to ".", ":"
    // to ">", "_" and "~", of which corners, arrows, ":=" and runs are made.
    uint64_t Candidates = 0;
    // Where something may start for the linker: a byte it may escape (a
    // control, '&', '<', '>', DEL or a byte beyond ASCII), a '[', a ':', or
    // at a word's start an S or an A (in either case) or an R, a B
    // or an F, followed by an E or a P (in either case) or a capital: all
    // that may begin "Section", "Appendix", "RFC", "BCP", "STD" or "FYI".
    uint64_t Events = 0;
  };

  // Whether this processor looks bytes up in a table a block at a time
  // (SSSE3), which an ASCII line's scan then does.
  static bool TableLookupAvailable() noexcept;

  // `tableLookup` false: an ASCII line's bytes are compared rather than
  // looked up in tables, as they are on a processor without
  // TableLookupAvailable; the masks are the same either way.
  explicit LineScan(bool tableLookup = true) noexcept : tableLookup_(tableLookup && TableLookupAvailable()) {}

  // Looks at `line`, which must outlive the next Read. `ascii`: the caller
  // knows the line to hold no byte above 0x7F, which spares looking for them.
  void Read(std::string_view line, bool ascii = false) { Read(line, 0, line.size(), ascii); }
  // Looks at the bytes [begin, end) of `line` alone, the bytes beside them
  // taken into account.
  void Read(std::string_view line, size_t begin, size_t end, bool ascii = false);

  std::string_view Line() const noexcept { return line_; }
  size_t Begin() const noexcept { return begin_; }
  size_t End() const noexcept { return end_; }
  // The masks, one word for each 64 bytes looked at, the last cut short.
  const std::vector<Word>& Words() const noexcept { return words_; }
  uint32_t Letters() const noexcept { return letters_; }      // ASCII letters and lead bytes beyond ASCII
  uint32_t Characters() const noexcept { return characters_; }  // bytes neither spaces nor continuation bytes
  bool Continued() const noexcept { return continued_; }     // a byte from 0x80 to 0xBF was seen

  // The first event at or after `pos`, which is at least Begin(), or End()
  // when there is none.
  size_t NextEvent(size_t pos) const noexcept {
    if (pos >= end_) return end_;
    const size_t from = pos - begin_;
    size_t w = from >> 6;
    uint64_t bits = words_[w].Events & (~uint64_t{0} << (from & 63));
    while (bits == 0) {
      if (++w == words_.size()) return end_;
      bits = words_[w].Events;
    }
    return begin_ + (w << 6) + static_cast<size_t>(__builtin_ctzll(bits));
  }

 private:
  // Inlined into each caller, so that a caller built for SSSE3 builds it so.
  template <bool Ascii, typename ClassifyBlock>
  [[gnu::always_inline]] inline void ReadBlocks(std::string_view line, size_t begin, size_t end,
                                                ClassifyBlock classify);
  void ReadAsciiByTable(std::string_view line, size_t begin, size_t end);

  bool tableLookup_;

  std::string_view line_;
  size_t begin_ = 0;
  size_t end_ = 0;
  std::vector<Word> words_;
  uint32_t letters_ = 0;
  uint32_t characters_ = 0;
  bool continued_ = false;
};

}  // namespace tocsmith::linked
