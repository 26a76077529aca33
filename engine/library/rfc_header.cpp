#include "library/rfc_header.h"

#include <array>
#include <optional>

#include "common/ascii.h"
#include "common/text.h"
#include "linked/header_lists.h"

namespace tocsmith::library {
namespace {

// Lines indented this far hold only the right column (authors,
// affiliations, the date).
constexpr size_t RightColumnIndent = 24;

struct Columns {
  std::string_view Left, Right;
};

// A header line's two columns: the left one ends at the first run of three
// spaces; a line indented far has only the right one.
Columns SplitColumns(std::string_view line) {
  size_t indent = 0;
  while (indent < line.size() && IsSpace(line[indent])) ++indent;
  if (indent >= RightColumnIndent) return {{}, Trim(line)};
  const size_t gap = line.find("   ", indent);
  if (gap == std::string_view::npos) return {Trim(line), {}};
  return {Trim(line.substr(0, gap)), Trim(line.substr(gap))};
}

// The RFC numbers of a list: "2068", "RFCs 882, 883, 973", "RFC-1119,
// RFC-1059". A parenthesis ends it ("765 (IEN 149)", "(if approved)").
void AppendNumbers(std::string_view list, std::vector<std::string>& numbers) {
  for (const linked::HeaderListItem& item :
       linked::ReadHeaderList(list, 0, linked::Series::Rfc, linked::ListItems::StandingAlone).Items) {
    numbers.emplace_back(item.Number);
  }
}

// A list that goes on in the next line: digits, commas, "RFC" only, up to a
// parenthesis.
bool IsListContinuation(std::string_view left) {
  left = Trim(left.substr(0, left.find('(')));
  if (left.empty() || !IsDigit(left.front())) return false;
  for (char c : left) {
    if (!IsDigit(c) && c != ',' && c != ' ' && c != '-' && c != 'R' && c != 'F' && c != 'C') return false;
  }
  return true;
}

// The value after `lowerKey` in a left column ("Obsoletes: 2068",
// "Obsoletes RFC: 765", "Updates RFCs 1034"); nothing when the key is not there.
std::optional<std::string_view> FieldValue(std::string_view left, std::string_view lowerKey) {
  if (!StartsWithNoCase(left, lowerKey)) return std::nullopt;
  std::string_view rest = left.substr(lowerKey.size());
  if (!rest.empty() && !IsSpace(rest.front()) && rest.front() != ':') return std::nullopt;
  const size_t colon = rest.find(':');
  if (colon != std::string_view::npos && colon <= 5) rest = rest.substr(colon + 1);
  return Trim(rest);
}

// The index's status words for a header's category, where there is one;
// "Standards Track" is three statuses there and stays as written.
std::string StatusOfCategory(std::string_view category) {
  struct Mapping {
    std::string_view LowerCategory, Status;
  };
  constexpr std::array<Mapping, 6> Mappings{{
      {"informational", "INFORMATIONAL"},
      {"experimental", "EXPERIMENTAL"},
      {"best current practice", "BEST CURRENT PRACTICE"},
      {"bcp", "BEST CURRENT PRACTICE"},
      {"historic", "HISTORIC"},
      {"internet standard", "INTERNET STANDARD"},
  }};
  std::string lower;
  for (char c : category) lower.push_back(c == '-' ? ' ' : ToLower(c));
  for (const Mapping& mapping : Mappings) {
    if (lower == mapping.LowerCategory) return std::string(mapping.Status);
  }
  return std::string(category);
}

constexpr std::array<std::string_view, 12> MonthNames{"January", "February", "March",     "April",   "May",      "June",
                                                      "July",    "August",   "September", "October", "November", "December"};

// The month a word names (in full, or by its first three letters or more),
// 1 to 12; 0 for none.
int Month(std::string_view word) {
  if (word.ends_with('.') || word.ends_with(',')) word.remove_suffix(1);
  if (word.size() < 3) return 0;
  for (size_t m = 0; m < MonthNames.size(); ++m) {
    const std::string_view name = MonthNames[m];
    if (word.size() > name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < word.size() && same; ++i) same = ToLower(word[i]) == ToLower(name[i]);
    if (same) return static_cast<int>(m) + 1;
  }
  return 0;
}

bool IsNumber(std::string_view word, size_t minDigits, size_t maxDigits) {
  if (word.ends_with(',')) word.remove_suffix(1);
  if (word.size() < minDigits || word.size() > maxDigits) return false;
  for (char c : word) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// The date of a right column in the index's form: "June 1999" from "June
// 1999" or "June 16, 1999"; the first of April keeps its day, as the index
// does ("1 April 1990").
std::string DateOf(std::string_view text) {
  std::vector<std::string_view> words;
  for (size_t pos = 0; pos < text.size();) {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    const size_t begin = pos;
    while (pos < text.size() && !IsSpace(text[pos])) ++pos;
    if (pos > begin) words.push_back(text.substr(begin, pos - begin));
  }
  for (size_t i = 0; i < words.size(); ++i) {
    const int month = Month(words[i]);
    if (month == 0) continue;
    size_t yearAt = i + 1;
    std::string_view day = i > 0 && IsNumber(words[i - 1], 1, 2) ? words[i - 1] : std::string_view();
    if (yearAt < words.size() && IsNumber(words[yearAt], 1, 2)) day = words[yearAt++];
    if (yearAt >= words.size() || !IsNumber(words[yearAt], 4, 4)) continue;
    std::string_view year = words[yearAt];
    if (year.ends_with(',')) year.remove_suffix(1);
    if (day.ends_with(',')) day.remove_suffix(1);
    std::string date = month == 4 && (day == "1" || day == "01") ? "1 " : "";
    return date + std::string(MonthNames[month - 1]) + " " + std::string(year);
  }
  return {};
}

// An author as the right column names one: initials first ("R. Fielding",
// "G. J. de Groot", "J.-L. Martin, Ed.").
bool IsAuthorName(std::string_view text) {
  const size_t space = text.find(' ');
  if (space == std::string_view::npos || space < 2 || text[space - 1] != '.') return false;
  for (size_t i = 0; i + 1 < space; ++i) {
    const char c = text[i];
    if (!IsUpper(c) && c != '.' && c != '-') return false;
  }
  return text.size() > space + 1;
}

// An author's name as the index writes it: without the affiliation some
// older headers add ("D. Crocker (UCLA-NMC)"), an editor as "Ed.".
std::string AuthorAsIndexed(std::string_view name) {
  const size_t open = name.find(" (");
  if (open != std::string_view::npos && name.ends_with(')')) name = Trim(name.substr(0, open));
  std::string author(name);
  if (author.ends_with(", Editor")) author.replace(author.size() - 6, 6, "Ed.");
  return author;
}

// Which list a continuation line adds to.
enum class OpenList { None, Obsoletes, Updates };

}  // namespace

RfcEntry ReadHeader(const std::vector<std::string>& headerLines, std::string_view number, std::string_view title) {
  RfcEntry entry;
  entry.Number = WithoutLeadingZeros(number);
  entry.Title = std::string(Trim(title));
  OpenList open = OpenList::None;
  for (const std::string& line : headerLines) {
    const Columns columns = SplitColumns(line);
    const std::string_view left = columns.Left;
    if (entry.Number.empty() && !left.empty()) entry.Number = linked::HeaderLineRfcNumber(left);

    std::vector<std::string>* list = nullptr;
    std::optional<std::string_view> value;
    if (open != OpenList::None && IsListContinuation(left)) {
      list = open == OpenList::Obsoletes ? &entry.Obsoletes : &entry.Updates;
      value = left;
    } else if ((value = FieldValue(left, "obsoletes"))) {
      list = &entry.Obsoletes;
      open = OpenList::Obsoletes;
    } else if ((value = FieldValue(left, "updates"))) {
      list = &entry.Updates;
      open = OpenList::Updates;
    } else {
      open = OpenList::None;
      if (auto category = FieldValue(left, "category")) {
        if (!category->empty()) entry.Status = StatusOfCategory(*category);
      } else {
        for (std::string_view series : {"std", "bcp", "fyi"}) {
          const auto value = FieldValue(left, series);
          if (!value) continue;
          // "BCP: 14," as a list of one.
          const std::string_view digits = value->ends_with(',') ? value->substr(0, value->size() - 1) : *value;
          if (!IsNumber(digits, 1, 4)) continue;
          std::string also(4 - digits.size(), '0');
          also.insert(also.begin(), series.begin(), series.end());
          for (char& c : also) c = ToUpper(c);
          entry.Also.push_back(also + std::string(digits));
        }
      }
    }
    if (list) AppendNumbers(*value, *list);

    const std::string_view right = columns.Right;
    if (right.empty()) continue;
    if (entry.Date.empty()) {
      if (std::string date = DateOf(right); !date.empty()) {
        entry.Date = std::move(date);
        continue;
      }
    }
    if (IsAuthorName(right)) {
      if (!entry.Authors.empty()) entry.Authors += ", ";
      entry.Authors += AuthorAsIndexed(right);
    }
  }
  return entry;
}

RfcEntry ReadHeader(const linked::Outline& outline) {
  return ReadHeader(outline.HeaderLines, outline.RfcNumber, outline.Title);
}

}  // namespace tocsmith::library
