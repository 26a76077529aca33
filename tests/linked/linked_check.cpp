/*
 * Checks an HTML rendering of a plain-text document against that document. Checker decodes the
 * input with ReadInputText and parses the page with ParseHtml. Run then takes its steps in a fixed
 * order: IndexIds fills the id map used by the link and TOC checks, and FindMain cuts <main>'s
 * text into lines. CheckText compares those lines with the input and fixes the line mapping used
 * in messages, and CheckLinks files each line's fragment links for CheckToc. Every fault goes
 * through Fail, which keeps 25 per kind and summarises the rest.
 */
#include "linked_check.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <unordered_map>

#include "check_text.h"
#include "html_reader.h"
#include "input_text.h"
#include "toc_entries.h"

namespace tocsmith::testing {
namespace {

// A line for a message: quoted, cut at 100 bytes on a character boundary.
std::string Quote(std::string_view text) {
  // Past 100 bytes, trailing UTF-8 continuation bytes (10xxxxxx) and then one lead byte (11xxxxxx)
  // are popped, so no split character reaches a message. For example, a two-byte character at
  // bytes 99 and 100 loses its first byte, the only one inside the cut.
  constexpr size_t Limit = 100;
  std::string shown(text.substr(0, Limit));
  if (text.size() > Limit) {
    while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80) shown.pop_back();
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) >= 0xC0) shown.pop_back();
    shown += "...";
  }
  return "\"" + shown + "\"";
}

// [first, last) of `lines` without the blank lines at either end.
template <typename Lines>
std::pair<size_t, size_t> WithoutOuterBlanks(const Lines& lines) {
  // Both ends shrink past lines IsBlank accepts, and an all-blank list gives first == last. The
  // template serves the input's strings and <main>'s string_views alike.
  size_t first = 0;
  size_t last = lines.size();
  while (first < last && IsBlank(lines[first])) ++first;
  while (last > first && IsBlank(lines[last - 1])) --last;
  return {first, last};
}

// True when `text` begins with `number`, then perhaps a dot, then no more of a number.
bool BeginsWithNumber(std::string_view text, std::string_view number, bool ignoreCase) {
  // Examples with number "2.1": "2.1. Terms" and "2.1" match. "2.10 Terms" and "2.1.3 Terms" do
  // not, since a digit follows, in the second case after the dot. With ignoreCase, "b" matches "B.
  // Notes".
  if (text.size() < number.size()) return false;
  const std::string_view head = text.substr(0, number.size());
  if (ignoreCase ? Lower(head) != Lower(number) : head != number) return false;
  std::string_view rest = text.substr(number.size());
  if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  return rest.empty() || !(std::isalnum(static_cast<unsigned char>(rest.front())) || rest.front() == '.');
}

// "Section 3" whose id was made unique: "section-3-2" names the heading "3".
std::string_view WithoutRepeatSuffix(std::string_view name) {
  // Only an all-digit part after the last dash goes: "3-2" gives "3" and "A-1" gives "A", while
  // "3", "3-" and "A-b" stay unchanged.
  const size_t dash = name.rfind('-');
  if (dash == std::string_view::npos || dash + 1 == name.size()) return name;
  const std::string_view suffix = name.substr(dash + 1);
  if (!std::all_of(suffix.begin(), suffix.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    return name;
  }
  return name.substr(0, dash);
}

bool HoldsPageMarker(std::string_view text, std::string_view page) {
  // The match ignores case and allows white space inside the brackets: "[Page 12]" and "[ page 12
  // ]" both hold page "12". The token is compared as written, so "012" is another page.
  static const std::regex marker(R"(\[\s*page\s+([^\]\s]+)\s*\])", std::regex::icase);
  for (auto it = std::cregex_iterator(text.begin(), text.end(), marker); it != std::cregex_iterator(); ++it) {
    if ((*it)[1].str() == page) return true;
  }
  return false;
}

std::string RefIdOf(std::string_view tag) {
  // Each byte for which isalnum is false, other than '.', '_' and '-', becomes '-': tag "RFC 2119"
  // gives "RFC-2119".
  std::string id(tag);
  for (char& c : id) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') c = '-';
  }
  return id;
}

bool IsHeading(const HtmlElement& element) {
  // Only h2 to h6 count; an h1 is never a section's target.
  return element.Tag.size() == 2 && element.Tag[0] == 'h' && element.Tag[1] >= '2' && element.Tag[1] <= '6';
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// One Checker serves one comparison; Run moves the report out, so it is called once.
class Checker {
 public:
  Checker(std::string_view input, std::string_view html) : input_(ReadInputText(input)), doc_(ParseHtml(html)) {
    // The RFC's own number, from its header: "Request for Comments: 9001".
    static const std::regex header(R"(^\s*(?:Request for Comments|RFC)\s*[:#]?\s*0*([0-9]+))", std::regex::icase);
    // Only the first 40 input lines are searched, and the first match wins. With none, ownNumber_
    // stays empty and no citation counts as this RFC's own.
    for (size_t i = 0; i < std::min<size_t>(input_.Lines.size(), 40) && !ownNumber_; ++i) {
      std::smatch match;
      if (std::regex_search(input_.Lines[i], match, header)) ownNumber_ = match[1].str();
    }
  }

  LinkedReport Run() {
    CheckShape();
    IndexIds();
    FindMain();
    CheckText();
    CheckLinks();
    CheckToc();
    // Summary lines follow all kept failures, one per kind, in the kinds' sorted order.
    for (const auto& [kind, count] : dropped_) {
      report_.Failures.push_back("... and " + std::to_string(count) + " more " + kind + " failures");
    }
    return std::move(report_);
  }

 private:
  // shown_ counts every call of a kind, so the 26th call and later ones land in dropped_ for Run's
  // summary.
  void Fail(const std::string& kind, const std::string& message) {
    constexpr int PerKind = 25;
    if (++shown_[kind] <= PerKind) {
      report_.Failures.push_back(kind + ": " + message);
    } else {
      ++dropped_[kind];
    }
  }

  void CheckShape() {
    for (const std::string& problem : doc_.Problems) Fail("markup", problem);
    // DoctypeFirst must hold too, so only white space may precede the declaration.
    if (Lower(doc_.Doctype) != "doctype html" || !doc_.DoctypeFirst) {
      Fail("shape", "the document does not begin with <!DOCTYPE html>");
    }
    int htmlCount = 0, mainCount = 0;
    bool charset = false, viewport = false;
    for (const HtmlElement& element : doc_.Elements) {
      if (element.Tag == "html") {
        ++htmlCount;
        const std::string* lang = element.Attribute("lang");
        // Each <html> must carry lang exactly "en"; more than one <html> is also reported below.
        if (lang == nullptr || *lang != "en") Fail("shape", "<html> lacks lang=\"en\"");
      } else if (element.Tag == "main") {
        ++mainCount;
      } else if (element.Tag == "meta") {
        const std::string* set = element.Attribute("charset");
        if (set != nullptr && Lower(*set) == "utf-8") charset = true;
        const std::string* name = element.Attribute("name");
        const std::string* content = element.Attribute("content");
        if (name != nullptr && Lower(*name) == "viewport" && content != nullptr &&
            content->find("width=device-width") != std::string::npos) {
          viewport = true;
        }
      } else if (element.Tag == "script") {
        // StyleText holds script contents too, so the url( scan below also reads any script.
        Fail("shape", "the document holds a <script>");
      }
      CheckNoResource(element);
    }
    if (htmlCount != 1) Fail("shape", std::to_string(htmlCount) + " <html> elements");
    if (mainCount != 1) Fail("shape", std::to_string(mainCount) + " <main> elements, not one");
    if (!charset) Fail("shape", "no <meta charset=\"utf-8\">");
    if (!viewport) Fail("shape", "no viewport <meta> with width=device-width");
    const std::string style = Lower(doc_.StyleText);
    if (style.find("@import") != std::string::npos) Fail("shape", "the CSS imports another style sheet");
    // Every "url(" of the lower-cased CSS is judged. After white space and one optional quote, the
    // target must start with "data:" or "#", so url("#g") passes and url(x.png) fails, once per
    // occurrence.
    for (size_t at = style.find("url("); at != std::string::npos; at = style.find("url(", at + 4)) {
      const std::string_view target = TrimLeft(std::string_view(style).substr(at + 4));
      const std::string_view bare = target.substr(target.empty() || (target[0] != '"' && target[0] != '\'') ? 0 : 1);
      if (bare.substr(0, 5) != "data:" && bare.substr(0, 1) != "#") Fail("shape", "the CSS loads a url(...)");
    }
  }

  // A self-contained page loads nothing: links to other pages are fine, a
  // style sheet, script, image or frame from elsewhere is not.
  void CheckNoResource(const HtmlElement& element) {
    for (const auto& [name, value] : element.Attributes) {
      // src, srcset, poster and data load on any element, while href loads only on <link>, so <a
      // href> is a plain link. A value starting "data:" is inline and passes.
      const bool loads = name == "src" || name == "srcset" || name == "poster" || name == "data" ||
                         (name == "href" && element.Tag == "link");
      if (loads && value.substr(0, 5) != "data:") {
        Fail("shape", "<" + element.Tag + " " + name + "=\"" + value + "\"> loads an outside resource");
      }
    }
  }

  void IndexIds() {
    for (size_t i = 0; i < doc_.Elements.size(); ++i) {
      const std::string* id = doc_.Elements[i].Attribute("id");
      if (id == nullptr) continue;
      if (id->empty()) Fail("ids", "<" + doc_.Elements[i].Tag + "> with an empty id");
      // ids_ keeps the first element of each id, and every further one is its own fault. An empty
      // id is reported and still indexed.
      if (!ids_.emplace(*id, i).second) Fail("ids", "the id \"" + *id + "\" stands more than once");
    }
  }

  void FindMain() {
    const auto main = std::find_if(doc_.Elements.begin(), doc_.Elements.end(),
                                   [](const HtmlElement& element) { return element.Tag == "main"; });
    // Only the first <main> counts. Without one, mainLines_ stays empty and the main range is [0,
    // 0), so no link position ever falls in <main>.
    if (main == doc_.Elements.end()) return;
    mainBegin_ = main->TextBegin;
    mainEnd_ = main->TextEnd;
    // Lines split at each '\n' inside <main>'s text, and the last runs to mainEnd_, so the text
    // "a\nb\n" gives the lines "a", "b" and "".
    size_t start = mainBegin_;
    while (true) {
      const size_t end = doc_.Text.find('\n', start);
      if (end == std::string::npos || end >= mainEnd_) {
        lineStarts_.push_back(start);
        mainLines_.push_back(std::string_view(doc_.Text).substr(start, mainEnd_ - start));
        break;
      }
      lineStarts_.push_back(start);
      mainLines_.push_back(std::string_view(doc_.Text).substr(start, end - start));
      start = end + 1;
    }
    // hrefsByLine_ runs parallel to mainLines_ and lineStarts_, so links can be filed by line
    // index.
    hrefsByLine_.resize(mainLines_.size());
  }

  void CheckText() {
    // Outer blank lines are cut on both sides first. The first differing line is reported by its
    // 1-based input number and ends the check. Equal common lines with unequal counts fail once.
    // Only a full match sets TextEqual, which Where relies on.
    const auto [inFirst, inLast] = WithoutOuterBlanks(input_.Lines);
    const auto [outFirst, outLast] = WithoutOuterBlanks(mainLines_);
    inFirst_ = inFirst;
    outFirst_ = outFirst;
    const size_t common = std::min(inLast - inFirst, outLast - outFirst);
    for (size_t i = 0; i < common; ++i) {
      if (input_.Lines[inFirst + i] != mainLines_[outFirst + i]) {
        Fail("text", "<main> differs from the input at line " + std::to_string(inFirst + i + 1) + ": expected " +
                         Quote(input_.Lines[inFirst + i]) + ", found " + Quote(mainLines_[outFirst + i]));
        return;
      }
    }
    if (inLast - inFirst != outLast - outFirst) {
      Fail("text", "<main> holds " + std::to_string(outLast - outFirst) + " lines between its first and last " +
                       "non-blank line, the input " + std::to_string(inLast - inFirst));
      return;
    }
    report_.TextEqual = true;
  }

  // Where a link stands, for a message: the input line it shows, or the link's own text.
  std::string Where(const HtmlElement& link) const {
    if (link.TextBegin >= mainBegin_ && link.TextBegin < mainEnd_ && !mainLines_.empty()) {
      const size_t line = MainLineAt(link.TextBegin);
      const std::string number = report_.TextEqual ? "line " + std::to_string(line - outFirst_ + inFirst_ + 1)
                                                   : "<main> line " + std::to_string(line + 1);
      return number + " " + Quote(mainLines_[line]);
    }
    return "outside <main>, link text " + Quote(doc_.TextOf(link));
  }

  size_t MainLineAt(size_t offset) const {
    return static_cast<size_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) -
                               lineStarts_.begin()) - 1;
  }

  void CheckLinks() {
    std::unordered_map<std::string, std::string> verdicts;  // href -> what is wrong, empty when right
    for (const HtmlElement& link : doc_.Elements) {
      const std::string* href = link.Attribute("href");
      if (link.Tag != "a" || href == nullptr) continue;
      // An empty href, or one not starting with '#', counts as external and gets only the URL
      // check.
      if (href->empty() || (*href)[0] != '#') {
        ++report_.ExternalLinks;
        CheckUrlLink(link, *href);
        continue;
      }
      ++report_.InternalLinks;
      // Fragment links inside <main> are filed under their line for CheckToc.
      if (link.TextBegin >= mainBegin_ && link.TextBegin < mainEnd_ && !mainLines_.empty()) {
        hrefsByLine_[MainLineAt(link.TextBegin)].push_back(*href);
      }
      auto verdict = verdicts.find(*href);
      // Verdicts are cached per href, so Judge runs once per distinct href on its percent-decoded
      // fragment. Each link is still counted and reported on its own.
      if (verdict == verdicts.end()) verdict = verdicts.emplace(*href, Judge(PercentDecoded(href->substr(1)))).first;
      if (verdict->second.empty()) {
        // These checks read the text around each link, so they run per link, and only when the
        // target itself is right.
        CheckOwnSection(link, *href);
        CheckCitation(link, *href);
        continue;
      }
      // NoTarget is compared by value to tell a dangling link from a wrong target.
      const bool dangling = verdict->second == NoTarget;
      ++(dangling ? report_.DanglingLinks : report_.WrongTargets);
      Fail(dangling ? "dangling link" : "wrong target",
           Where(link) + ": href=\"" + *href + "\" " + verdict->second);
    }
  }

  // A link to one of this document's sections must not name the section of
  // another document: one named after it ("Section 4 of [TLS13]", "of RFC
  // 1122", "of the base specification", "in [RFC2308]") or cited just before it ("[TLS13],
  // Section 4", "RFC 1122, Section 4.2", "RFC 793's Section 3", "[RFC5322],
  // Section" and "3.3" on the next line), nor stop inside a longer number
  // ("Section 4.e"). "... Section 4 of this document" and a citation of this
  // RFC itself are fine.
  void CheckOwnSection(const HtmlElement& link, const std::string& href) {
    // Only section and appendix links are checked here, and the first fault found ends the check.
    if (!href.starts_with("#section-") && !href.starts_with("#appendix-")) return;
    const std::string_view next = std::string_view(doc_.Text).substr(link.TextEnd, 2);
    // A '.' plus a letter or digit right after the link text means the link stopped inside a
    // longer number. "Section 4. The" passes because a space follows the dot.
    if (next.size() == 2 && next[0] == '.' && std::isalnum(static_cast<unsigned char>(next[1]))) {
      ++report_.WrongTargets;
      Fail("wrong target", Where(link) + ": href=\"" + href + "\" names part of a longer number");
      return;
    }
    // "... of RFC 9001", "of [TLS13]", "of the base specification", "in [RFC2308]".
    static const std::regex another(
        R"(^[ \t\n]+(?:of[ \t\n]+(?:\[?RFC[ -]?0*([0-9]+)|\[|[A-Z]|(?:the|a|an) )|in[ \t\n]+(?:\[?RFC[ -]?0*([0-9]+)|\[)))");
    // The 40 bytes after the link must not start with white space and then "of" or "in" naming
    // another document. A written RFC number equal to ownNumber_ is exempt, and with no own number
    // every named RFC counts as another. "of this" fits no branch.
    const std::string_view after = std::string_view(doc_.Text).substr(link.TextEnd, 40);
    std::cmatch named;
    if (std::regex_search(after.begin(), after.end(), named, another) &&
        !(named[1].matched && named[1].str() == ownNumber_) && !(named[2].matched && named[2].str() == ownNumber_)) {
      ++report_.WrongTargets;
      Fail("wrong target", Where(link) + ": href=\"" + href + "\" names a section of the document named after it");
      return;
    }
    // An explicit "of this " after the link settles the case before any citation before it is
    // looked at.
    if (Lower(TrimLeft(std::string_view(doc_.Text).substr(link.TextEnd)).substr(0, 8)) == "of this ") return;
    const std::optional<std::string> cited = CitedJustBefore(link);
    // A citation passes only when it is an RFC mention whose number equals ownNumber_. "[TLS13]",
    // or any RFC when no own number is known, fails.
    if (!cited || (RfcNumberOf(*cited) && RfcNumberOf(*cited) == ownNumber_)) return;
    ++report_.WrongTargets;
    Fail("wrong target", Where(link) + ": href=\"" + href + "\" names a section of [" + *cited + "], cited just before it");
  }

  // The citation or RFC mention that stands just before a section link, with
  // a comma, "'s" or "(" between ("[TLS13], Section 4", "RFC 793's Section
  // 3", "RFC 7657 (Section 5.1"), or
  // before its keyword when the link is the number alone ("[RFC5322], Section"
  // and "3.3" on the next line): the tag or "RFC 793"; nothing when there is none.
  std::optional<std::string> CitedJustBefore(const HtmlElement& link) const {
    // Example: link text "3.3" after "[RFC5322], Section" and a line break. White space is
    // trimmed, the keyword and then the comma are cut, and the ']' leads back to '[', giving
    // "RFC5322". A bare number with no keyword before it gives nothing.
    const std::string_view text = doc_.TextOf(link);
    std::string_view before = std::string_view(doc_.Text).substr(0, link.TextBegin);
    const auto trimEnd = [&before] {
      while (!before.empty() && std::isspace(static_cast<unsigned char>(before.back()))) before.remove_suffix(1);
    };
    trimEnd();
    if (!Lower(text).starts_with("section") && !Lower(text).starts_with("appendix")) {
      // The number alone: its keyword ends the text before it.
      bool keyword = false;
      // The words are tried in order. "Sections" escapes "section" because its last seven bytes
      // differ, and is then cut as "sections".
      for (std::string_view word : {"section", "sections", "appendix"}) {
        if (before.size() >= word.size() && Lower(before.substr(before.size() - word.size())) == word) {
          before.remove_suffix(word.size());
          keyword = true;
          break;
        }
      }
      if (!keyword) return std::nullopt;
      trimEnd();
    }
    // At most one ',', '(' or "'s" is cut, and none is required, so "[TLS13] Section 4" names
    // [TLS13] too.
    if (!before.empty() && (before.back() == ',' || before.back() == '(')) before.remove_suffix(1);
    else if (before.ends_with("'s")) before.remove_suffix(2);
    trimEnd();
    if (!before.empty() && before.back() == ']') {
      const size_t open = before.rfind('[');
      if (open == std::string_view::npos) return std::nullopt;
      return std::string(before.substr(open + 1, before.size() - open - 2));
    }
    // Otherwise only an RFC mention ending the last 16 bytes counts, and it must not be glued to a
    // letter or digit. "RFC 793's" gives "RFC 793", while "XRFC 793" gives nothing.
    static const std::regex mention(R"((?:^|[^A-Za-z0-9])(RFC[ -]?[0-9]+)$)");
    std::cmatch match;
    const std::string_view tail = before.substr(before.size() - std::min<size_t>(before.size(), 16));
    if (!std::regex_search(tail.begin(), tail.end(), match, mention)) return std::nullopt;
    return match[1].str();
  }

  // A citation stands apart, or right after a mention: "argv[1]" is an
  // index in code, whatever reference [1] is; "RFC 2068[33]" is a citation.
  void CheckCitation(const HtmlElement& link, const std::string& href) {
    // A reference link glued to a letter, digit, '_' or ')' reads as an index, as in "argv[1]" or
    // "f()[2]". The exception is when the 12 bytes before it end in an RFC, BCP, STD or FYI number
    // such as "RFC 2068". A space or '(' before it passes, and a link at offset 0 is skipped.
    if (!href.starts_with("#ref-") || link.TextBegin == 0) return;
    static const std::regex mention(R"((RFC|BCP|STD|FYI)[ -]?[0-9]+$)");
    const std::string_view before = std::string_view(doc_.Text).substr(0, link.TextBegin);
    const std::string_view tail = before.substr(before.size() - std::min<size_t>(before.size(), 12));
    const char last = before.back();
    if ((std::isalnum(static_cast<unsigned char>(last)) || last == '_' || last == ')') &&
        !std::regex_search(tail.begin(), tail.end(), mention)) {
      ++report_.WrongTargets;
      Fail("wrong target", Where(link) + ": href=\"" + href + "\" stands for an index, not a citation");
    }
  }

  // The number of "RFC 9001", "RFC09001", "RFC9001" or "RFC-9001"; nothing for any other tag.
  static std::optional<std::string> RfcNumberOf(std::string_view tag) {
    // The whole tag must match, in any case, and leading zeros go: "rfc-09001" gives "9001", while
    // "RFC 9001bis" gives nothing.
    static const std::regex rfc(R"(RFC[ -]?0*([0-9]+))", std::regex::icase);
    std::cmatch match;
    if (!std::regex_match(tag.begin(), tag.end(), match, rfc)) return std::nullopt;
    return match[1].str();
  }

  // A link whose text is a URL goes to that URL: its address, with escapes
  // undone, begins with the text, or ends with it where the text is the
  // second line of a URL broken over two.
  void CheckUrlLink(const HtmlElement& link, const std::string& href) {
    const std::string_view text = doc_.TextOf(link);
    const bool url = text.starts_with("http://") || text.starts_with("https://") || text.starts_with("ftp://");
    if (!url) return;
    ++report_.UrlLinks;
    // Both sides are percent-decoded first, so an escape in one and the plain byte in the other
    // still agree.
    const std::string address = PercentDecoded(href), shown = PercentDecoded(text);
    if (!address.starts_with(shown) && !address.ends_with(shown)) {
      Fail("url", Where(link) + ": href=\"" + href + "\" is not the URL the link shows");
    }
  }

  static constexpr const char* NoTarget = "has no element with that id";

  // What is wrong with a link to `id`; empty when it lands where it says.
  std::string Judge(const std::string& id) const {
    // The id arrives percent-decoded from CheckLinks. The message quotes the first line of the
    // target's text after TrimLeft. Ids with none of the four prefixes below are accepted wherever
    // they land.
    const auto found = ids_.find(id);
    if (found == ids_.end()) return NoTarget;
    const HtmlElement& target = doc_.Elements[found->second];
    const std::string_view text = TrimLeft(doc_.TextOf(target));
    const std::string lands = "lands on <" + target.Tag + "> " + Quote(text.substr(0, text.find('\n')));
    auto named = [&](std::string_view prefix) -> std::optional<std::string_view> {
      if (id.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
      return std::string_view(id).substr(prefix.size());
    };
    if (auto number = named("section-")) {
      // Example: id "section-2.1-2" on an h3 with text "2.1.  Terms" is right through the
      // suffix-free "2.1". The same id on a <p> is wrong, since only h2 to h6 qualify.
      const bool right = IsHeading(target) && (BeginsWithNumber(text, *number, false) ||
                                               BeginsWithNumber(text, WithoutRepeatSuffix(*number), false));
      return right ? "" : lands + ", not the heading numbered " + std::string(*number);
    }
    if (auto letter = named("appendix-")) {
      bool right = false;
      // The letter and its suffix-free form are both tried. Each may stand at the text's start
      // ("B.1.  Notes" for "B.1") or after "Appendix " in any case ("Appendix B.  Notes" for "B").
      for (std::string_view name : {*letter, WithoutRepeatSuffix(*letter)}) {
        right = right || BeginsWithNumber(text, name, false) ||
                (Lower(text.substr(0, 9)) == "appendix " && BeginsWithNumber(TrimLeft(text.substr(9)), name, true));
      }
      return IsHeading(target) && right ? "" : lands + ", not the heading of appendix " + std::string(*letter);
    }
    if (auto page = named("page-")) {
      // A page target must be a div of class page whose text holds the marker with that exact page
      // token.
      const bool right = target.Tag == "div" && target.HasClass("page") && HoldsPageMarker(doc_.TextOf(target), *page);
      return right ? "" : lands + ", not a div.page with the footer [Page " + std::string(*page) + "]";
    }
    if (auto tag = named("ref-")) {
      const size_t close = text.find(']');
      // The target text must start with a bracketed tag whose RefIdOf form equals the rest of the
      // id, with or without its repeat suffix. For example, "[RFC 2119]" gives "RFC-2119", which
      // matches id "ref-RFC-2119".
      const bool right = !text.empty() && text[0] == '[' && close != std::string_view::npos &&
                         (RefIdOf(text.substr(1, close - 1)) == *tag ||
                          RefIdOf(text.substr(1, close - 1)) == WithoutRepeatSuffix(*tag));
      return right ? "" : lands + ", not the reference [" + std::string(*tag) + "]";
    }
    return "";
  }

  void CheckToc() {
    // This runs after CheckLinks, whose hrefsByLine_ it reads, and maps each entry's input lines
    // to <main> lines by exact text.
    const std::vector<TocEntry> entries = FindTocEntries(input_);
    report_.TocEntriesFound = static_cast<int>(entries.size());
    size_t cursor = 0;
    for (const TocEntry& entry : entries) {
      // Both lines are searched from the previous entry's leader line, so repeated identical lines
      // map to successive <main> lines. An entry not found leaves the cursor where it was.
      const std::optional<size_t> numberLine = OutputLineOf(entry.NumberLine, cursor);
      const std::optional<size_t> leaderLine = OutputLineOf(entry.LeaderLine, cursor);
      const std::string where = "line " + std::to_string(entry.LeaderLine + 1) + " " +
                                Quote(input_.Lines[entry.LeaderLine]);
      if (!numberLine || !leaderLine) {
        Fail("toc", where + ": the entry's line is not in <main>");
        continue;
      }
      cursor = *leaderLine;
      auto holds = [&](size_t line, const std::string& id) {
        const auto& hrefs = hrefsByLine_[line];
        return std::find(hrefs.begin(), hrefs.end(), "#" + id) != hrefs.end();
      };
      // The heading link may stand on the number line or the leader line, and any of the entry's
      // target ids will do.
      const bool toHeading = std::any_of(entry.Targets.begin(), entry.Targets.end(), [&](const std::string& id) {
        return holds(*numberLine, id) || holds(*leaderLine, id);
      });
      const std::string page = "page-" + entry.Page;
      // With no element of id page-N, no page link is demanded. When that id exists, it must be
      // linked on the leader line itself.
      const bool toPage = !ids_.contains(page) || holds(*leaderLine, page);
      if (!toHeading) {
        const bool exists = std::any_of(entry.Targets.begin(), entry.Targets.end(),
                                        [&](const std::string& id) { return ids_.contains(id); });
        Fail("toc", where + ": no link to #" + entry.Targets[0] +
                        (exists ? " (that heading exists)" : " (the document has no such heading)"));
      }
      if (!toPage) Fail("toc", where + ": no link to #" + page + ", which exists");
      // Only entries with both links in place count as linked.
      if (toHeading && toPage) ++report_.TocEntriesLinked;
    }
  }

  // The line of <main> that shows input line `line`, searched from `from` on.
  std::optional<size_t> OutputLineOf(size_t line, size_t from) const {
    // Linear search for the first <main> line equal to the input line.
    for (size_t i = from; i < mainLines_.size(); ++i) {
      if (mainLines_[i] == input_.Lines[line]) return i;
    }
    return std::nullopt;
  }

  InputText input_;
  ParsedHtml doc_;
  // Empty when no header line matched.
  std::optional<std::string> ownNumber_;
  LinkedReport report_;
  // Per kind, the calls to Fail so far and how many of them were not kept.
  std::map<std::string, int> shown_;
  std::map<std::string, int> dropped_;
  // Maps each id to the index of its first element in doc_.Elements.
  std::unordered_map<std::string, size_t> ids_;
  // mainBegin_ and mainEnd_ are offsets into doc_.Text bounding the first <main>'s text.
  size_t mainBegin_ = 0;
  size_t mainEnd_ = 0;
  // Start offset of each mainLines_ entry, ascending, for MainLineAt.
  std::vector<size_t> lineStarts_;
  // Views into doc_.Text, valid while doc_ holds that text.
  std::vector<std::string_view> mainLines_;
  // Per <main> line, the raw '#' hrefs of the links whose text begins on it.
  std::vector<std::vector<std::string>> hrefsByLine_;
  // inFirst_ and outFirst_ are the first non-blank input line and <main> line, set by CheckText.
  size_t inFirst_ = 0;
  size_t outFirst_ = 0;
};

}  // namespace

LinkedReport CheckLinkedDocument(std::string_view input, std::string_view html) {
  return Checker(input, html).Run();
}

LinkedReport CheckLinkedFile(const std::string& inputPath, std::string_view html) {
  std::ifstream in(inputPath, std::ios::binary);
  // An unreadable input file yields a report with that one failure, and the page goes unchecked.
  if (!in) {
    LinkedReport report;
    report.Failures.push_back("input: cannot read " + inputPath);
    return report;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return CheckLinkedDocument(bytes, html);
}

// These are the decoded input lines CheckText compares <main> against, outer blank lines included.
std::vector<std::string> ExpectedMainLines(std::string_view input) { return ReadInputText(input).Lines; }

}  // namespace tocsmith::testing
