#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "library/rfc_entry.h"

namespace tocsmith::library {

// The longest entry read, its lines joined; a real one is under 2 KB.
inline constexpr size_t MaxEntryBytes = 16 * 1024;

// How many problem texts an index keeps; the rest are only counted.
inline constexpr size_t MaxProblemsKept = 100;

// What an index file holds: its entries in the file's order, and one line for
// each entry that could not be read ("line 1234: ..."), which is left out.
// Past the first MaxProblemsKept of those, one last text tells how many more
// there were ("and 12 more entries").
struct IndexFile {
  std::vector<RfcEntry> Entries;
  std::vector<std::string> Problems;
};

// Reads the RFC Editor's index file (rfc-index.txt) from bytes given in
// pieces split anywhere: an entry begins with the RFC's number at the start
// of a line and goes on over the indented lines after it: "2616 Title.
// Authors. Date. (Format: ...) (Obsoletes RFC2068) (Obsoleted by RFC7230,
// ...) (Updates ...) (Updated by ...) (Also BCP0014) (Status: ...) (DOI:
// ...)", or "0014 Not Issued.". Text before the first entry is skipped. A
// number given twice keeps its first entry. An entry of more than
// MaxEntryBytes is skipped as a problem ("line 12: an entry of more than
// 16384 bytes"), read past without being held, so that besides the entries
// it keeps the reader holds about MaxEntryBytes at most. Never throws for
// any bytes but std::bad_alloc. Used by one thread at a time.
class IndexFileReader {
 public:
  // Reads the next bytes of the file.
  void Add(std::string_view bytes);

  // Ends the file (a last line without a line break counts) and gives what
  // it holds; a file without entries gives none (the caller decides whether
  // that is an error). Leaves the reader as new.
  IndexFile Finish();

 private:
  // Where the reader is in the current line.
  enum class LineState {
    Start,    // nothing of the line read yet
    Digits,   // digits only: an entry's number, perhaps
    Leading,  // blanks only: a blank line or an entry's next line
    Content,  // joining the line to the entry
    Ignored,  // the rest of the line has no say
  };

  void ReadPiece(std::string_view piece);
  void EndLine();
  void AppendContent(std::string_view piece);
  void AppendBlanks(std::string_view blanks);
  void StartEntry();
  void FinishEntry();
  void Report(std::string problem);

  IndexFile index_;
  std::unordered_set<std::string> numbers_;  // the numbers of index_.Entries
  size_t problemsLeftOut_ = 0;
  size_t lineNumber_ = 1;  // of the line being read
  LineState state_ = LineState::Start;
  char front_ = 0;      // the line's first byte
  std::string digits_;  // the line's leading digits, while state_ is Digits
  bool inEntry_ = false;
  bool overLong_ = false;  // the entry is past MaxEntryBytes and is dropped
  size_t entryLine_ = 0;   // where the entry begins
  // The entry's lines joined by spaces, then the blanks read after its last
  // byte that is not one, which count in blanks_ and are held while the
  // entry stays within MaxEntryBytes with them.
  std::string entry_;
  size_t entryEnd_ = 0;
  size_t blanks_ = 0;
};

// All of `text` read by an IndexFileReader. Never throws but std::bad_alloc.
// Thread-safe.
IndexFile ParseIndexFile(std::string_view text);

// Reads the index file at `path` through an IndexFileReader, in blocks of
// 1 MiB. Throws EngineError "cannot read '<path>': reason" when it cannot be
// opened or read, or is not a regular file. Thread-safe.
IndexFile ReadIndexFile(const std::string& path);

}  // namespace tocsmith::library
