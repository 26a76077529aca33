#include "library/index_file.h"

#include <optional>
#include <unordered_set>

#include "common/ascii.h"
#include "common/text.h"

namespace tocsmith::library {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The number that opens an entry's first line: four digits or more, then a
// space or nothing. Shorter numbers at a line's start are prose.
size_t EntryNumberLength(std::string_view line) {
  size_t digits = 0;
  while (digits < line.size() && IsDigit(line[digits])) ++digits;
  if (digits < 4 || digits > 9) return 0;
  if (digits < line.size() && !IsSpace(line[digits])) return 0;
  return digits;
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
    if (item.starts_with("RFC") && IsRfcNumber(Trim(item.substr(3)))) item = Trim(item.substr(3));
    if (IsRfcNumber(item)) {
      documents.emplace_back(WithoutLeadingZeros(item));
    } else if (!item.empty()) {
      std::string named;
      for (char c : item) {
        if (!IsSpace(c)) named.push_back(c);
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
    if (c >= 'A' && c <= 'Z') {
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
    if (!next.empty() && next.front() >= 'A' && next.front() <= 'Z' && !IsInitials(wordBefore(at))) stop = at;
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

}  // namespace

IndexFile ParseIndexFile(std::string_view text) {
  IndexFile index;
  std::unordered_set<std::string> numbers;
  std::string citation;  // the entry being read, its lines joined by spaces
  size_t citationLine = 0;
  const auto finish = [&] {
    if (citation.empty()) return;
    const std::string where = "line " + std::to_string(citationLine) + ": ";
    RfcEntry entry;
    const size_t digits = EntryNumberLength(citation);
    entry.Number = WithoutLeadingZeros(std::string_view(citation).substr(0, digits));
    std::string_view rest = Trim(std::string_view(citation).substr(digits));
    std::string problem;
    if (rest.starts_with("Not Issued")) {
      entry.NotIssued = true;
    } else {
      while (TakeTrailingField(rest, entry)) {
      }
      problem = ReadCitation(rest, entry);
    }
    if (problem.empty() && !numbers.insert(entry.Number).second) problem = "RFC " + entry.Number + " listed again";
    if (problem.empty()) index.Entries.push_back(std::move(entry));
    else index.Problems.push_back(where + problem);
    citation.clear();
  };

  size_t lineNumber = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty()) {
      finish();
    } else if (EntryNumberLength(line) != 0) {
      finish();
      citation.assign(trimmed);
      citationLine = lineNumber;
    } else if (!citation.empty() && IsSpace(line.front())) {
      citation.push_back(' ');
      citation.append(trimmed);
    } else {
      finish();
    }
  }
  finish();
  return index;
}

}  // namespace tocsmith::library
