#include "library/index_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "common/ascii.h"
#include "common/engine_error.h"
#include "common/read_remaining.h"
#include "common/text.h"
#include "linked/rfc_number.h"

namespace tocsmith::library {
namespace {

// What separates an entry's number from its text and the words of a
// document's name: a space, a tab, or the CR of a line that ends in CR LF. A
// form feed (IsSpace) is none, though Trim takes it off a line's ends.
bool IsIndexSpace(char c) { return IsSpaceOrTab(c) || c == '\r'; }

// What Trim takes off a line's ends.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The index pads an entry's number with zeros to four digits ("0791"):
// fewer at a line's start are prose. The zeros count, so up to nine digits,
// more than a mention in the text may have (linked::MaxRfcDigits).
constexpr size_t MinEntryDigits = 4;
constexpr size_t MaxEntryDigits = 9;

// A list's numbers are taken at any length: one longer than an entry's
// names no page of the library, but still an RFC at the RFC address.
constexpr size_t MaxListedDigits = linked::AnyRfcDigits;

bool IsEntryNumberLength(size_t digits) { return digits >= MinEntryDigits && digits <= MaxEntryDigits; }

// The number that opens an entry's first line, then a space or nothing.
size_t EntryNumberLength(std::string_view line) {
  const auto number = linked::ReadRfcNumber(line, 0, MaxEntryDigits);
  if (!number || number->End < MinEntryDigits) return 0;
  if (number->End < line.size() && !IsIndexSpace(line[number->End])) return 0;
  return number->End;
}

// "RFC2068, RFC2069" -> "2068", "2069"; a number alone ("0014") is an RFC's
// too; other documents stay as named.
std::vector<std::string> DocumentList(std::string_view list) {
  std::vector<std::string> documents;
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t end = list.find(',', pos);
    if (end == std::string_view::npos) end = list.size();
    std::string_view item = Trim(list.substr(pos, end - pos));
    if (item.starts_with("RFC") && linked::IsRfcNumber(Trim(item.substr(3)), MaxListedDigits)) {
      item = Trim(item.substr(3));
    }
    if (linked::IsRfcNumber(item, MaxListedDigits)) {
      documents.emplace_back(WithoutLeadingZeros(item));
    } else if (!item.empty()) {
      std::string named;
      for (char c : item) {
        if (!IsIndexSpace(c)) named.push_back(c);
      }
      documents.push_back(std::move(named));
    }
    pos = end + 1;
  }
  return documents;
}

// Takes one "(...)" group off the end of `text` when it is one of the
// index's fields and stores it in `entry`. False when `text` ends otherwise.
bool TakeTrailingField(std::string_view& text, RfcEntry& entry) {
  if (text.empty() || text.back() != ')') return false;
  int depth = 0;
  size_t open = text.size();
  while (open-- > 0) {
    if (text[open] == ')') ++depth;
    else if (text[open] == '(' && --depth == 0) break;
  }
  if (open == static_cast<size_t>(-1)) return false;
  const std::string_view field = Trim(text.substr(open + 1, text.size() - open - 2));
  const auto value = [&field](std::string_view key) -> std::optional<std::string_view> {
    if (!field.starts_with(key)) return std::nullopt;
    return Trim(field.substr(key.size()));
  };
  if (auto list = value("Obsoleted by ")) entry.ObsoletedBy = DocumentList(*list);
  else if (auto list = value("Obsoletes ")) entry.Obsoletes = DocumentList(*list);
  else if (auto list = value("Updated by ")) entry.UpdatedBy = DocumentList(*list);
  else if (auto list = value("Updates ")) entry.Updates = DocumentList(*list);
  else if (auto list = value("Also ")) entry.Also = DocumentList(*list);
  else if (auto status = value("Status:")) entry.Status = std::string(*status);
  else if (!field.starts_with("Format:") && !field.starts_with("DOI:")) return false;
  text = Trim(text.substr(0, open));
  return true;
}

// A word that is an author's initial or initials: "S", "S.D", "J.-L", "Ed"
// too, which ends an editor's name.
bool IsInitials(std::string_view word) {
  if (word == "Ed" || word == "Eds") return true;
  bool letter = false;
  for (char c : word) {
    if (IsUpper(c)) {
      if (letter) return false;
      letter = true;
    } else if (c == '.' || c == '-') {
      letter = false;
    } else {
      return false;
    }
  }
  return !word.empty();
}

bool HasYear(std::string_view date) {
  for (size_t i = 0; i + 4 <= date.size(); ++i) {
    if (IsDigit(date[i]) && IsDigit(date[i + 1]) && IsDigit(date[i + 2]) && IsDigit(date[i + 3])) return true;
  }
  return false;
}

// Reads "Title. Authors. Date." into `entry`; an error text when it cannot.
std::string ReadCitation(std::string_view text, RfcEntry& entry) {
  if (text.ends_with('.')) text.remove_suffix(1);
  const size_t lastStop = text.rfind(". ");
  if (lastStop == std::string_view::npos) return "no title, authors and date";
  entry.Date = std::string(Trim(text.substr(lastStop + 2)));
  if (!HasYear(entry.Date)) return "no date with a year: \"" + entry.Date + "\"";
  text = text.substr(0, lastStop);
  // The title ends where the authors begin: at the first full stop followed
  // by an author's initials ("S.D. Crocker"), else at the first one followed
  // by a capital that does not itself end an initial (authors that are
  // bodies: "Network Information Center"). Titles hold stops of their own
  // ("Sun Microsystems, Inc. in the Matter of", "Rec. H.263").
  const auto wordBefore = [&text](size_t stop) {
    const size_t space = text.find_last_of(' ', stop);
    const size_t begin = space == std::string_view::npos ? 0 : space + 1;
    return text.substr(begin, stop - begin);
  };
  const auto wordAfter = [&text](size_t stop) {
    const std::string_view rest = text.substr(stop + 2);
    return rest.substr(0, rest.find(' '));
  };
  size_t stop = std::string_view::npos;
  for (size_t at = text.find(". "); at != std::string_view::npos && stop == std::string_view::npos;
       at = text.find(". ", at + 1)) {
    const std::string_view next = wordAfter(at);
    if (next.size() >= 2 && next.back() == '.' && IsInitials(next.substr(0, next.size() - 1))) stop = at;
  }
  for (size_t at = text.find(". "); at != std::string_view::npos && stop == std::string_view::npos;
       at = text.find(". ", at + 1)) {
    const std::string_view next = wordAfter(at);
    if (!next.empty() && IsUpper(next.front()) && !IsInitials(wordBefore(at))) stop = at;
  }
  if (stop == std::string_view::npos) {
    // No authors: "Title. Date."
    entry.Title = std::string(Trim(text));
  } else {
    entry.Title = std::string(Trim(text.substr(0, stop)));
    entry.Authors = std::string(Trim(text.substr(stop + 2)));
  }
  if (entry.Title.empty()) return "no title";
  return {};
}

// Reads "Number rest" (the entry's lines joined) into `entry`; an error text
// when it cannot.
std::string ReadEntry(std::string_view joined, RfcEntry& entry) {
  const size_t digits = EntryNumberLength(joined);
  entry.Number = WithoutLeadingZeros(joined.substr(0, digits));
  std::string_view rest = Trim(joined.substr(digits));
  if (rest.starts_with("Not Issued")) {
    entry.NotIssued = true;
    return {};
  }
  while (TakeTrailingField(rest, entry)) {
  }
  return ReadCitation(rest, entry);
}

}  // namespace

void IndexFileReader::Add(std::string_view bytes) {
  for (;;) {
    const size_t newline = bytes.find('\n');
    ReadPiece(bytes.substr(0, newline));
    if (newline == std::string_view::npos) return;
    EndLine();
    bytes.remove_prefix(newline + 1);
  }
}

IndexFile IndexFileReader::Finish() {
  // A file that ends in a line break has no last line of its own: ending
  // the empty one only ends the entry, as the end does anyway.
  EndLine();
  FinishEntry();
  IndexFile index = std::move(index_);
  if (problemsLeftOut_ != 0) {
    index.Problems.push_back("and " + std::to_string(problemsLeftOut_) +
                             (problemsLeftOut_ == 1 ? " more entry" : " more entries"));
  }
  *this = IndexFileReader();
  return index;
}

// A line is told apart by its first bytes: an entry's number, blanks, or
// anything else; after that only an entry's lines need their bytes kept.
void IndexFileReader::ReadPiece(std::string_view piece) {
  while (!piece.empty()) {
    switch (state_) {
      case LineState::Start:
        front_ = piece.front();
        if (IsDigit(front_)) {
          state_ = LineState::Digits;
        } else if (IsBlank(front_)) {
          state_ = LineState::Leading;
        } else {
          FinishEntry();
          state_ = LineState::Ignored;
        }
        break;
      case LineState::Digits: {
        // One digit more than an entry's number may have tells that they are
        // none.
        size_t count = 0;
        while (count < piece.size() && IsDigit(piece[count]) && digits_.size() <= MaxEntryDigits) {
          digits_.push_back(piece[count++]);
        }
        piece.remove_prefix(count);
        if (piece.empty()) return;
        if (IsEntryNumberLength(digits_.size()) && IsIndexSpace(piece.front())) {
          StartEntry();
          state_ = LineState::Content;
        } else {
          FinishEntry();
          state_ = LineState::Ignored;
        }
        break;
      }
      case LineState::Leading: {
        size_t count = 0;
        while (count < piece.size() && IsBlank(piece[count])) ++count;
        piece.remove_prefix(count);
        if (piece.empty()) return;
        if (inEntry_ && IsIndexSpace(front_)) {
          // The line goes on the entry, after one space.
          state_ = overLong_ ? LineState::Ignored : LineState::Content;
          if (!overLong_) AppendBlanks(" ");
        } else {
          FinishEntry();
          state_ = LineState::Ignored;
        }
        break;
      }
      case LineState::Content:
        AppendContent(piece);
        return;
      case LineState::Ignored:
        return;
    }
  }
}

void IndexFileReader::EndLine() {
  switch (state_) {
    case LineState::Start:
    case LineState::Leading:
      FinishEntry();
      break;
    case LineState::Digits:
      // An entry's number alone on its line: "0001".
      if (IsEntryNumberLength(digits_.size())) StartEntry();
      else FinishEntry();
      break;
    case LineState::Content:
      entry_.resize(entryEnd_);
      blanks_ = 0;
      break;
    case LineState::Ignored:
      break;
  }
  state_ = LineState::Start;
  digits_.clear();
  ++lineNumber_;
}

void IndexFileReader::AppendContent(std::string_view piece) {
  size_t end = piece.size();
  while (end > 0 && IsBlank(piece[end - 1])) --end;
  if (end != 0) {
    // The blanks before it count too: "A" + a gigabyte of spaces + "B" is no
    // short entry.
    if (entryEnd_ + blanks_ + end > MaxEntryBytes) {
      overLong_ = true;
      entry_.clear();
      entryEnd_ = 0;
      blanks_ = 0;
      state_ = LineState::Ignored;
      return;
    }
    entry_.append(piece.substr(0, end));
    entryEnd_ = entry_.size();
    blanks_ = 0;
  }
  AppendBlanks(piece.substr(end));
}

// Blanks at the end of a line go, blanks inside it stay; which they are is
// known only at the next byte. More of them than the entry has room for are
// only counted: whatever follows them makes the entry too long.
void IndexFileReader::AppendBlanks(std::string_view blanks) {
  blanks_ += blanks.size();
  const size_t room = MaxEntryBytes - std::min(entry_.size(), MaxEntryBytes);
  entry_.append(blanks.substr(0, room));
}

void IndexFileReader::StartEntry() {
  FinishEntry();
  inEntry_ = true;
  overLong_ = false;
  entryLine_ = lineNumber_;
  entry_.assign(digits_);
  entryEnd_ = entry_.size();
  blanks_ = 0;
}

void IndexFileReader::FinishEntry() {
  if (!inEntry_) return;
  inEntry_ = false;
  const std::string where = "line " + std::to_string(entryLine_) + ": ";
  if (overLong_) {
    overLong_ = false;
    Report(where + "an entry of more than " + std::to_string(MaxEntryBytes) + " bytes");
    return;
  }
  entry_.resize(entryEnd_);
  RfcEntry entry;
  std::string problem = ReadEntry(entry_, entry);
  if (problem.empty() && !numbers_.insert(entry.Number).second) problem = "RFC " + entry.Number + " listed again";
  if (problem.empty()) index_.Entries.push_back(std::move(entry));
  else Report(where + problem);
  entry_.clear();
  entryEnd_ = 0;
  blanks_ = 0;
}

void IndexFileReader::Report(std::string problem) {
  if (index_.Problems.size() < MaxProblemsKept) index_.Problems.push_back(std::move(problem));
  else ++problemsLeftOut_;
}

IndexFile ParseIndexFile(std::string_view text) {
  IndexFileReader reader;
  reader.Add(text);
  return reader.Finish();
}

IndexFile ReadIndexFile(const std::string& path) {
  const FileDescriptor file = OpenRegularFile(path, "cannot read");
  constexpr size_t BlockBytes = size_t{1} << 20;
  const auto block = std::make_unique_for_overwrite<char[]>(BlockBytes);
  IndexFileReader reader;
  for (;;) {
    const ssize_t count = ::read(file.Get(), block.get(), BlockBytes);
    if (count < 0) {
      if (errno == EINTR) continue;
      throw EngineError::FromErrno("cannot read", path, errno);
    }
    if (count == 0) break;
    reader.Add(std::string_view(block.get(), static_cast<size_t>(count)));
  }
  return reader.Finish();
}

}  // namespace tocsmith::library
