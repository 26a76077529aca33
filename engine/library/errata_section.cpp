#include "library/errata_section.h"

#include <optional>

#include "common/ascii.h"
#include "common/text.h"

namespace tocsmith::library {
namespace {

using linked::Numbering;

constexpr size_t MaxNumberDigits = 3;
constexpr size_t MaxRomanLetters = 4;
constexpr size_t MaxKeyComponents = 10;

// The longest text taken for a heading's title: the list's titles are cut
// at twelve characters, a heading's run to some sixty.
constexpr size_t MaxTitleBytes = 100;

struct KeyRead {
  std::string Key;
  size_t End = 0;
};

// Reads a key at `pos`; after an appendix word (`appendixWord`) its letter
// may be small ("appendix b") or Roman ("Appendix III").
std::optional<KeyRead> ReadKey(std::string_view text, size_t pos, bool appendixWord) {
  KeyRead read;
  size_t p = pos;
  bool loneLetter = false;
  if (p < text.size() && IsDigit(text[p])) {
    while (p < text.size() && IsDigit(text[p])) read.Key.push_back(text[p++]);
    if (read.Key.size() > MaxNumberDigits) return std::nullopt;
  } else if (p < text.size() && (IsUpper(text[p]) || (appendixWord && IsLower(text[p])))) {
    const bool small = IsLower(text[p]);
    const auto sameCase = [small](char c) { return small ? IsLower(c) : IsUpper(c); };
    read.Key.push_back(ToUpper(text[p++]));
    if (appendixWord && IsRomanLetter(read.Key.front())) {
      while (p < text.size() && sameCase(text[p]) && IsRomanLetter(ToUpper(text[p])) &&
             read.Key.size() < MaxRomanLetters) {
        read.Key.push_back(ToUpper(text[p++]));
      }
    }
    loneLetter = !appendixWord;
  } else {
    return std::nullopt;
  }
  // "11a", "A2", "All", "MIB": a word or a number of some other kind.
  if (p < text.size() && IsAlnum(text[p])) return std::nullopt;
  size_t components = 1;
  while (p + 1 < text.size() && text[p] == '.' && IsDigit(text[p + 1])) {
    if (++components > MaxKeyComponents) return std::nullopt;
    const size_t begin = ++p;
    while (p < text.size() && IsDigit(text[p])) ++p;
    if (p - begin > MaxNumberDigits || (p < text.size() && IsLetter(text[p]))) return std::nullopt;
    read.Key.append(text.substr(begin - 1, p - begin + 1));
    loneLetter = false;
  }
  const bool trailingDot = p < text.size() && text[p] == '.';
  if (trailingDot) ++p;
  // A capital alone, without a word before it, is an appendix only where
  // its dot or the end shows it: "A host", "A number of".
  if (loneLetter && !trailingDot && p < text.size() && text[p] != ',' && text[p] != ';' && text[p] != ':') {
    return std::nullopt;
  }
  read.End = p;
  return read;
}

// A word that tells what a key after it numbers, in small letters.
struct KeyWord {
  std::string_view Word;
  linked::Numbering Numbering;
};

constexpr KeyWord KeyWords[] = {
    {"sections", Numbering::Section},   {"section", Numbering::Section},    {"sect", Numbering::Section},
    {"sec", Numbering::Section},        {"appendices", Numbering::Appendix}, {"appendix", Numbering::Appendix},
    {"appx", Numbering::Appendix},      {"apdx", Numbering::Appendix},      {"app", Numbering::Appendix},
    {"annex", Numbering::Appendix},
};

constexpr std::string_view SectionSign = "\xC2\xA7";

struct WordRead {
  linked::Numbering Numbering = linked::Numbering::None;
  size_t End = 0;       // where its key may begin
  bool Anchor = false;  // joined to the key by a hyphen: "section-4.1"
};

// The word at `pos` that a key may follow, and the blanks or the dot after it.
std::optional<WordRead> ReadKeyWord(std::string_view text, size_t pos) {
  const std::string_view rest = text.substr(pos);
  WordRead read;
  if (rest.starts_with(SectionSign)) {
    read.Numbering = Numbering::Section;
    read.End = pos + SectionSign.size();
    if (text.substr(read.End).starts_with(SectionSign)) read.End += SectionSign.size();
  } else {
    const KeyWord* found = nullptr;
    for (const KeyWord& word : KeyWords) {
      if (StartsWithNoCase(rest, word.Word) && (rest.size() == word.Word.size() || !IsLetter(rest[word.Word.size()]))) {
        found = &word;
        break;
      }
    }
    if (found == nullptr) return std::nullopt;
    read.Numbering = found->Numbering;
    read.End = pos + found->Word.size();
    if (read.End < text.size() && text[read.End] == '-') {
      read.Anchor = true;
      ++read.End;
      return read;
    }
    if (read.End < text.size() && text[read.End] == '.') ++read.End;
  }
  read.End = SkipSpacesAndTabs(text, read.End);
  return read;
}

// True when the key that ends at `end` is another document's: "Appendix B
// of RFC 2373".
bool NamesAnotherDocument(std::string_view text, size_t end) {
  const std::string_view rest = text.substr(SkipSpacesAndTabs(text, end));
  return StartsWithNoCase(rest, "of rfc") || StartsWithNoCase(rest, "of [") || StartsWithNoCase(rest, "in rfc");
}

// `text` without a small-letter `prefix`, in any case.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (!StartsWithNoCase(text, prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

bool TakeSuffix(std::string_view& text, std::string_view suffix) {
  if (text.size() < suffix.size() || !StartsWithNoCase(text.substr(text.size() - suffix.size()), suffix)) return false;
  text.remove_suffix(suffix.size());
  return true;
}

// The text that may be a heading's title: "In the Abstract, it says:" ->
// "Abstract"; "The References section says:" -> "References";
// "In the Introduction, fourth paragraph, it says:" -> "Introduction".
std::string TitleOf(std::string_view text) {
  if (!TakePrefix(text, "in the ")) {
    if (!TakePrefix(text, "in ")) TakePrefix(text, "the ");
  }
  for (std::string_view suffix : {":", " it says", " says", " say", " states"}) {
    TakeSuffix(text, suffix);
    text = RightTrim(text);
  }
  // "Introduction, fourth paragraph": the title comes first.
  text = text.substr(0, text.find(','));
  if (!TakeSuffix(text, " sections")) TakeSuffix(text, " section");
  text = Trim(text);
  if (text.size() > MaxTitleBytes) return {};
  return std::string(text);
}

bool EqualNoCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ToLower(a[i]) != ToLower(b[i])) return false;
  }
  return true;
}

// A heading's title without its number: "1.  Introduction" -> "Introduction",
// "Appendix A.  Examples" -> "Examples".
std::string_view HeadingTitle(const linked::Heading& heading) {
  std::string_view text = Trim(heading.Text);
  if (heading.Key.empty()) return text;
  if (TakePrefix(text, "appendix")) text = Trim(text);
  if (!text.starts_with(heading.Key)) return text;
  size_t p = heading.Key.size();
  while (p < text.size() && (text[p] == '.' || text[p] == ':' || text[p] == '-' || IsSpaceOrTab(text[p]))) ++p;
  return text.substr(p);
}

bool Agrees(Numbering wanted, Numbering heading) noexcept {
  return wanted == Numbering::None || heading == wanted || heading == Numbering::Ambiguous;
}

}  // namespace

ErratumSection ReadErratumSection(std::string_view section) {
  ErratumSection read;
  const std::string_view text = Trim(section);
  if (text.empty()) {
    read.Form = SectionForm::Empty;
    return read;
  }
  if (EqualNoCase(text, "global")) {
    read.Form = SectionForm::Global;
    return read;
  }
  if (auto key = ReadKey(text, 0, false)) {
    read.Form = SectionForm::Number;
    read.Key = std::move(key->Key);
    return read;
  }
  // "s7.3"
  if ((text[0] == 's' || text[0] == 'S') && text.size() > 1 && IsDigit(text[1])) {
    if (auto key = ReadKey(text, 1, false)) {
      read.Form = SectionForm::Named;
      read.Numbering = Numbering::Section;
      read.Key = std::move(key->Key);
      return read;
    }
  }
  for (size_t pos = 0; pos < text.size(); ++pos) {
    if (pos > 0 && IsLetter(text[pos - 1])) continue;
    const auto word = ReadKeyWord(text, pos);
    if (!word) continue;
    auto key = ReadKey(text, word->End, word->Numbering == Numbering::Appendix);
    if (!key || NamesAnotherDocument(text, key->End)) continue;
    read.Form = pos != 0 ? SectionForm::Mention : word->Anchor ? SectionForm::Anchor : SectionForm::Named;
    read.Numbering = word->Numbering;
    read.Key = std::move(key->Key);
    return read;
  }
  read.Form = SectionForm::Unread;
  read.Title = TitleOf(text);
  return read;
}

const linked::Heading* FindErratumHeading(std::string_view section, std::span<const linked::Heading> headings) {
  const ErratumSection read = ReadErratumSection(section);
  if (!read.Key.empty()) {
    const linked::Heading* any = nullptr;
    for (const linked::Heading& heading : headings) {
      if (heading.Key != read.Key) continue;
      if (Agrees(read.Numbering, heading.Numbering)) return &heading;
      if (any == nullptr) any = &heading;
    }
    return any;
  }
  if (read.Title.empty()) return nullptr;
  for (const linked::Heading& heading : headings) {
    if (EqualNoCase(HeadingTitle(heading), read.Title)) return &heading;
  }
  return nullptr;
}

}  // namespace tocsmith::library
