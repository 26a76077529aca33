#include "linked/line_scan.h"

#include <algorithm>

#include "common/ascii.h"
#include "common/block_scan.h"

namespace tocsmith::linked {
namespace {

// What the bytes of a block are, before the bytes beside them are looked at.
struct BlockClasses {
  Lanes Spaces;
  Lanes Always;   // bytes that draw by themselves: controls, DEL, '{', '|', '}'
  Lanes Pairing;  // bytes that draw beside one of their kind
  Lanes Marks;    // what AppendHtmlText may escape, '[' and ':'
  Lanes Starts;   // the first letters of the linker's keywords: R, B, S, s, A, a, F
  Lanes Seconds;  // what may follow them: E, e, P, p or a capital
  Lanes Alnum;    // ASCII letters and digits
  Lanes Continuations;
  Lanes Letters;  // ASCII letters and lead bytes beyond ASCII
};

// `Ascii`: the block is known to hold no byte above 0x7F, so that none is
// looked for.
template <bool Ascii>
[[gnu::always_inline]] inline BlockClasses Classify(const Block& block) {
  const Block folded = block.Or(0x20);
  const Lanes letter = folded.Within('a', 26);
  const Lanes continuation = Ascii ? Lanes::None() : block.SignedBelow(-0x40);  // 0x80 to 0xBF
  const Lanes control = Ascii ? block.ControlOrHigh() : AndNot(block.ControlOrHigh(), block.High());
  const Lanes del = block.Is('\x7f');
  // Bit 0x10 cleared: "*" to "." and ":" to ">" differ in it, and so do "B"
  // and "R".
  const Block low = block.And(0xEF);
  return {
      .Spaces = block.Is(' '),
      // From 0x7B to 0x7F: "{", "|", "}", "~" and DEL, of which "~" only pairs.
      .Always = control | AndNot(block.SignedAbove(0x7A), block.Is('~')),
      .Pairing = low.Within('*', 5) | block.Is('#') | block.Is('_') | block.Is('~'),
      // Every control and every byte beyond ASCII, of which the linker
      // escapes some and passes by the others; "<" and ">" differ in bit 0x02.
      .Marks = block.ControlOrHigh() | block.Is('&') | block.And(0xFD).Is('<') | del | block.Is('[') | block.Is(':'),
      .Starts = folded.Is('s') | folded.Is('a') | low.Is('B') | block.Is('F'),
      // A capital is a letter that folding changes.
      .Seconds = folded.Is('e') | folded.Is('p') | AndNot(letter, folded.Same(block)),
      .Alnum = letter | block.Within('0', 10),
      .Continuations = continuation,
      .Letters = Ascii ? letter : letter | AndNot(block.High(), continuation),
  };
}

constexpr bool IsSecond(char c) {
  const char folded = static_cast<char>(c | 0x20);
  return folded == 'e' || folded == 'p' || IsUpper(c);
}

constexpr bool IsPairing(char c) {
  return std::string_view("#*+,-.:;<=>_~").find(c) != std::string_view::npos;
}

#if defined(TOCSMITH_USE_SSE2)
// The classes of an ASCII byte one at a time, as Classify<true> finds them
// sixteen at a time, for the tables below.
constexpr bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }
constexpr bool DrawsAlone(char c) { return IsControl(c) || c == '{' || c == '|' || c == '}' || c == '\x7f'; }
constexpr bool IsMark(char c) {
  return IsControl(c) || std::string_view("&<>[:\x7f").find(c) != std::string_view::npos;
}
constexpr bool IsStart(char c) { return std::string_view("RBSsAaF").find(c) != std::string_view::npos; }

// A class of the ASCII bytes as a table of sixteen bytes, looked up by a
// byte's low four bits (SSSE3's shuffle): bit r of an entry is set where
// the byte 16 r + low is in the class.
struct RowTable {
  alignas(16) unsigned char Rows[16];
};
constexpr RowTable RowsOf(bool (*inClass)(char)) {
  RowTable table{};
  for (unsigned low = 0; low < 16; ++low) {
    for (unsigned row = 0; row < 8; ++row) {
      if (inClass(static_cast<char>(row << 4 | low))) table.Rows[low] |= static_cast<unsigned char>(1u << row);
    }
  }
  return table;
}
constexpr RowTable AlwaysRows = RowsOf(DrawsAlone);
constexpr RowTable PairingRows = RowsOf(IsPairing);
constexpr RowTable MarkRows = RowsOf(IsMark);
constexpr RowTable StartRows = RowsOf(IsStart);
constexpr RowTable SecondRows = RowsOf(IsSecond);
constexpr RowTable AlnumRows = RowsOf(IsAlnum);
constexpr RowTable LetterRows = RowsOf(IsLetter);
// Bit r for the bytes of row r, by a byte's high four bits; none beyond
// ASCII, where every class would hold: only ASCII blocks are looked up.
constexpr RowTable RowBits = {{1, 2, 4, 8, 16, 32, 64, 128}};

[[gnu::target("ssse3"), gnu::always_inline]] inline Lanes InClass(const RowTable& table, __m128i low, __m128i row) {
  const __m128i entry = _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(table.Rows)), low);
  return Lanes(_mm_cmpeq_epi8(_mm_and_si128(entry, row), row));
}

// Classify<true> by table lookups: about half the instructions.
[[gnu::target("ssse3"), gnu::always_inline]] inline BlockClasses ClassifyAsciiByTable(const Block& block) {
  const __m128i bytes = block.Vector();
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i low = _mm_and_si128(bytes, nibble);
  const __m128i row = _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(RowBits.Rows)),
                                       _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble));
  return {
      .Spaces = block.Is(' '),
      .Always = InClass(AlwaysRows, low, row),
      .Pairing = InClass(PairingRows, low, row),
      .Marks = InClass(MarkRows, low, row),
      .Starts = InClass(StartRows, low, row),
      .Seconds = InClass(SecondRows, low, row),
      .Alnum = InClass(AlnumRows, low, row),
      .Continuations = Lanes::None(),
      .Letters = InClass(LetterRows, low, row),
  };
}
#endif

}  // namespace

void LineScan::Read(std::string_view line, size_t begin, size_t end, bool ascii) {
  if (!ascii) {
    ReadBlocks<false>(line, begin, end, Classify<false>);
#if defined(TOCSMITH_USE_SSE2)
  } else if (tableLookup_) {
    ReadAsciiByTable(line, begin, end);
#endif
  } else {
    ReadBlocks<true>(line, begin, end, Classify<true>);
  }
}

#if defined(TOCSMITH_USE_SSE2)
[[gnu::target("ssse3")]] void LineScan::ReadAsciiByTable(std::string_view line, size_t begin, size_t end) {
  ReadBlocks<true>(line, begin, end, ClassifyAsciiByTable);
}
#endif

bool LineScan::TableLookupAvailable() noexcept {
#if defined(TOCSMITH_USE_SSE2)
  static const bool available = __builtin_cpu_supports("ssse3");
  return available;
#else
  return false;
#endif
}

template <bool Ascii, typename ClassifyBlock>
void LineScan::ReadBlocks(std::string_view line, size_t begin, size_t end, ClassifyBlock classify) {
  line_ = line;
  begin_ = begin;
  end_ = end;
  const size_t size = line.size();
  // Each word is gathered in `word` and stored once, whole, when the blocks
  // move on to the next: no word needs clearing first.
  const size_t wordCount = (end - begin + 63) / 64;
  if (words_.size() != wordCount) words_.resize(wordCount);
  size_t wordIndex = 0;
  Word word, spill;  // spill: what the last block puts in the word after its own
  bool spilled = false;
  LaneCount letters, nonCharacters;
  // Bytes outside the span are bytes of the line or padding spaces, which
  // add nothing to it.
  Lanes continuations = Lanes::None();
  // Of the last byte of the block before, in its last lane.
  constexpr unsigned LastLane = 1u << (BlockSize - 1);
  Lanes alnumBefore = Lanes::FromBits(begin > 0 && IsAlnum(line[begin - 1]) ? LastLane : 0);
  Lanes pairingBefore = Lanes::FromBits(begin > 0 && IsPairing(line[begin - 1]) ? LastLane : 0);
  ScanBlocks(line.data(), begin, end, ' ', classify, [&](size_t at, const BlockClasses& block, unsigned keep) {
    letters.Add(block.Letters, keep);
    nonCharacters.Add(block.Spaces | block.Continuations, keep);
    if constexpr (!Ascii) continuations = continuations | block.Continuations;
    // The byte before the first is the last of the block before; in the
    // last block, which overlaps that one, the first is not kept, and the
    // bytes before the kept ones are its own. The byte after the last one
    // kept is read from the line, when it has one and the last is a start.
    const Lanes head = AndNot(block.Starts, block.Alnum.After(alnumBefore));
    unsigned events = (block.Marks | (head & block.Seconds.Next(false))).Bits();
    const size_t lastLane = std::min(BlockSize, end - at) - 1;
    if ((head.Bits() >> lastLane & 1u) != 0 && at + lastLane + 1 < size && IsSecond(line[at + lastLane + 1])) {
      events |= 1u << lastLane;
    }
    events &= keep;
    const unsigned candidates = (block.Always | (block.Pairing & block.Pairing.After(pairingBefore))).Bits() & keep;
    const unsigned spaces = block.Spaces.Bits() & keep;
    alnumBefore = block.Alnum;
    pairingBefore = block.Pairing;
    // Blocks after the first start 16 bytes on, but for the last, which
    // starts in the same word as the one before it and is the only one that
    // may lie across two words.
    const size_t from = at - begin;
    if ((from >> 6) != wordIndex) {
      words_[wordIndex] = word;
      wordIndex = from >> 6;
      word = Word{};
    }
    const unsigned shift = from & 63;
    word.Spaces |= uint64_t{spaces} << shift;
    word.Candidates |= uint64_t{candidates} << shift;
    word.Events |= uint64_t{events} << shift;
    if (shift > 64 - BlockSize) {
      spill = {uint64_t{spaces} >> (64 - shift), uint64_t{candidates} >> (64 - shift),
               uint64_t{events} >> (64 - shift)};
      spilled = true;
    }
    return true;
  });
  if (wordCount != 0) words_[wordIndex] = word;
  if (spilled) words_[wordIndex + 1] = spill;
  letters_ = static_cast<uint32_t>(letters.Total());
  characters_ = static_cast<uint32_t>(end - begin - nonCharacters.Total());
  continued_ = continuations.Bits() != 0;
}

}  // namespace tocsmith::linked
