/*
 * Parses HTML into a flat list of elements over one decoded text and collects problems instead of
 * stopping, so tests can check the structure and words of generated pages. Reader walks the input
 * once and splits it into text, comments, declarations, end tags and start tags. open_ keeps the
 * indices of elements still open, and each element records the span of Text between its start and
 * its close. Character references are decoded in text and attribute values, while style and script
 * contents go to StyleText. Elements left open, or closed by an outer end tag, are reported unless
 * their end tag is optional.
 */
#include "html_reader.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "check_text.h"
#include "common/code_page.h"

namespace tocsmith::testing {
namespace {

// Elements without content or end tag: their start tags are never pushed onto open_, so a later
// end tag for one closes nothing.
constexpr std::array<std::string_view, 13> VoidElements = {
    "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"};
// Elements whose end tag a browser supplies by itself; leaving it out is no fault.
constexpr std::array<std::string_view, 11> OptionalEnd = {
    "html", "head", "body", "p", "li", "dt", "dd", "option", "tr", "td", "th"};

template <size_t N>
bool IsOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// ReadName stops at the first byte that is not a letter, digit, '-', '_' or ':'.
bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':';
}

// White space as HTML counts it in tags and class lists; vertical tab is not included.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Appends `raw` to `out` with its character references decoded. Only the
// references a text writer needs are known; any other named one is a problem.
void AppendDecoded(std::string_view raw, std::string& out, std::vector<std::string>& problems) {
  // Copies text up to each '&', then tries to read a reference up to the next ';'. Whatever fails
  // is emitted as a plain '&', and the rest is copied on the next round.
  size_t pos = 0;
  while (pos < raw.size()) {
    const size_t amp = raw.find('&', pos);
    if (amp == std::string_view::npos) {
      out.append(raw.substr(pos));
      return;
    }
    out.append(raw.substr(pos, amp - pos));
    pos = amp + 1;
    const size_t semicolon = raw.find(';', pos);
    // With no ';' within 32 bytes the '&' stays literal, so "a & b" passes through unchanged.
    if (semicolon == std::string_view::npos || semicolon - pos > 32) {
      out.push_back('&');
      continue;
    }
    const std::string_view name = raw.substr(pos, semicolon - pos);
    if (!name.empty() && name[0] == '#') {
      // "&#65;" reads decimal 65 and "&#x41;" reads hex 0x41. The limit of eight digits keeps the
      // value within 32 bits.
      const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
      const std::string_view digits = name.substr(hex ? 2 : 1);
      char32_t value = 0;
      bool valid = !digits.empty() && digits.size() <= 8;
      for (char c : digits) {
        // In the decimal form, a hex letter makes the reference invalid.
        if (!std::isxdigit(static_cast<unsigned char>(c)) || (!hex && !std::isdigit(static_cast<unsigned char>(c)))) {
          valid = false;
          break;
        }
        // Hex letters map through lower case, so 'F' gives 15.
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                                     ? c - '0'
                                                                     : std::tolower(c) - 'a' + 10);
      }
      if (!valid) {
        out.push_back('&');
        continue;
      }
      // The code point is appended through AppendUtf8.
      AppendUtf8(out, value);
      pos = semicolon + 1;
      continue;
    }
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> Named = {{
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}}};
    const auto known = std::find_if(Named.begin(), Named.end(), [&](const auto& n) { return n.first == name; });
    if (known != Named.end()) {
      out.append(known->second);
      pos = semicolon + 1;
    } else {
      // Only a non-empty, all-alphanumeric name is reported as unknown. Something like "& x;" is
      // just a literal '&'.
      if (std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }) &&
          !name.empty()) {
        problems.push_back("unknown character reference &" + std::string(name) + ";");
      }
      out.push_back('&');
    }
  }
}

// Reader keeps its position and results in members and moves them out at the end of Read, so each
// Reader reads once.
class Reader {
 public:
  explicit Reader(std::string_view html) : html_(html) {}

  ParsedHtml Read() {
    // "<!--" is tested before "<!" so comments are not taken for declarations. A '<' not followed
    // by a letter is kept as text and reported.
    while (pos_ < html_.size()) {
      if (html_[pos_] != '<') {
        ReadText();
      } else if (html_.compare(pos_, 4, "<!--") == 0) {
        SkipPast("-->", "comment");
      } else if (html_.compare(pos_, 2, "<!") == 0) {
        ReadDeclaration();
      } else if (html_.compare(pos_, 2, "</") == 0) {
        ReadEndTag();
      } else if (pos_ + 1 < html_.size() && std::isalpha(static_cast<unsigned char>(html_[pos_ + 1]))) {
        ReadStartTag();
      } else {
        out_.Problems.push_back("a bare '<' in text at byte " + std::to_string(pos_));
        out_.Text.push_back('<');
        ++pos_;
      }
    }
    // Elements still open at the end close at the end of Text. Only those whose end tag is not
    // optional are reported.
    for (int index : open_) {
      HtmlElement& element = out_.Elements[static_cast<size_t>(index)];
      element.TextEnd = out_.Text.size();
      if (!IsOneOf(element.Tag, OptionalEnd)) out_.Problems.push_back("<" + element.Tag + "> is never closed");
    }
    return std::move(out_);
  }

 private:
  void ReadText() {
    // find gives npos when no '<' is left; min clamps the text to the end of input.
    const size_t end = std::min(html_.find('<', pos_), html_.size());
    AppendDecoded(html_.substr(pos_, end - pos_), out_.Text, out_.Problems);
    pos_ = end;
  }

  void SkipPast(std::string_view terminator, const char* what) {
    const size_t end = html_.find(terminator, pos_);
    // An unterminated construct is reported and swallows the rest of the input, which ends the
    // main loop.
    if (end == std::string_view::npos) {
      out_.Problems.push_back(std::string("unterminated ") + what);
      pos_ = html_.size();
    } else {
      pos_ = end + terminator.size();
    }
  }

  void ReadDeclaration() {
    const size_t start = pos_;
    SkipPast(">", "declaration");
    if (out_.Doctype.empty()) {
      // Only the first declaration is kept: "<!DOCTYPE html>" gives "DOCTYPE html". DoctypeFirst
      // needs only white space before it and no element read yet.
      out_.Doctype = std::string(html_.substr(start + 2, pos_ - start - 3));
      out_.DoctypeFirst = std::all_of(html_.begin(), html_.begin() + static_cast<long>(start), IsSpace) &&
                          out_.Elements.empty();
    }
  }

  std::string ReadName() {
    const size_t start = pos_;
    while (pos_ < html_.size() && IsNameChar(html_[pos_])) ++pos_;
    // Names are lowered, so tags and attributes match without case.
    return Lower(html_.substr(start, pos_ - start));
  }

  void ReadEndTag() {
    pos_ += 2;
    const std::string name = ReadName();
    // Anything between the name and the '>' is ignored.
    SkipPast(">", "end tag");
    Close(name);
  }

  void Close(const std::string& name) {
    // Searches innermost-first for an open element of that name. With none, the problem is
    // recorded and open_ stays as it was.
    const auto match = std::find_if(open_.rbegin(), open_.rend(),
                                    [&](int index) { return out_.Elements[static_cast<size_t>(index)].Tag == name; });
    if (match == open_.rend()) {
      out_.Problems.push_back("</" + name + "> closes nothing");
      return;
    }
    // Pops every element above the match, closing each at the current text length.
    // "<div><p></div>" closes the p silently, while an inner span would be reported.
    while (true) {
      const int index = open_.back();
      open_.pop_back();
      HtmlElement& element = out_.Elements[static_cast<size_t>(index)];
      element.TextEnd = out_.Text.size();
      if (element.Tag == name) break;
      if (!IsOneOf(element.Tag, OptionalEnd)) {
        out_.Problems.push_back("<" + element.Tag + "> is still open at </" + name + ">");
      }
    }
  }

  void ReadStartTag() {
    ++pos_;
    HtmlElement element;
    element.Tag = ReadName();
    // Parent is the innermost open element's index, or -1 at top level.
    element.Parent = open_.empty() ? -1 : open_.back();
    // Text read inside the element, including its children's text, falls within TextBegin to
    // TextEnd.
    element.TextBegin = out_.Text.size();
    while (true) {
      while (pos_ < html_.size() && IsSpace(html_[pos_])) ++pos_;
      // A tag cut off by the end of input is reported and not added to Elements.
      if (pos_ >= html_.size()) {
        out_.Problems.push_back("unterminated <" + element.Tag + "> tag");
        return;
      }
      if (html_[pos_] == '>') {
        ++pos_;
        break;
      }
      // "/>" ends the tag, but only the name decides whether the element stays open: a "<div/>"
      // remains open.
      if (html_.compare(pos_, 2, "/>") == 0) {
        pos_ += 2;
        break;
      }
      const size_t nameStart = pos_;
      while (pos_ < html_.size() && !IsSpace(html_[pos_]) && html_[pos_] != '=' && html_[pos_] != '>' &&
             html_.compare(pos_, 2, "/>") != 0) {
        ++pos_;
      }
      // A byte that cannot start a name, such as a '/' not followed by '>', is stepped over and
      // becomes the name, so the loop always advances.
      if (pos_ == nameStart) ++pos_;  // a lone '/' or similar: step over it
      std::string name = Lower(html_.substr(nameStart, pos_ - nameStart));
      std::string value;
      // A quoted value runs to the matching quote or the end of input. An unquoted one runs to
      // white space or '>'. Without '=' the value is empty.
      if (pos_ < html_.size() && html_[pos_] == '=') {
        ++pos_;
        size_t valueStart = pos_;
        size_t valueEnd = pos_;
        if (pos_ < html_.size() && (html_[pos_] == '"' || html_[pos_] == '\'')) {
          const char quote = html_[pos_];
          valueStart = pos_ + 1;
          valueEnd = std::min(html_.find(quote, valueStart), html_.size());
          pos_ = std::min(valueEnd + 1, html_.size());
        } else {
          while (pos_ < html_.size() && !IsSpace(html_[pos_]) && html_[pos_] != '>') ++pos_;
          valueEnd = pos_;
        }
        AppendDecoded(html_.substr(valueStart, valueEnd - valueStart), value, out_.Problems);
      }
      // A repeated attribute is reported, but both copies are kept; Attribute returns the first.
      const bool repeated = std::any_of(element.Attributes.begin(), element.Attributes.end(),
                                        [&](const auto& attribute) { return attribute.first == name; });
      if (repeated) out_.Problems.push_back("<" + element.Tag + "> repeats the attribute " + name);
      element.Attributes.emplace_back(std::move(name), std::move(value));
    }
    const std::string tag = element.Tag;
    const int index = static_cast<int>(out_.Elements.size());
    out_.Elements.push_back(std::move(element));
    if (IsOneOf(tag, VoidElements)) return;
    open_.push_back(index);
    // These elements are pushed first, so the end tag that ReadRawText stops before closes them in
    // the main loop.
    if (tag == "style" || tag == "script" || tag == "title" || tag == "textarea") ReadRawText(tag);
  }

  // The contents of <style>, <script>, <title> and <textarea> run up to their
  // end tag, whatever they hold.
  void ReadRawText(const std::string& tag) {
    // Stops at "</" followed case-insensitively by the tag name, so "</STYLE" ends a style while
    // other "</" inside are content.
    const std::string closing = "</" + tag;
    size_t end = pos_;
    while (true) {
      end = html_.find("</", end);
      if (end == std::string_view::npos) {
        end = html_.size();
        break;
      }
      if (Lower(html_.substr(end, closing.size())) == closing) break;
      end += 2;
    }
    const std::string_view raw = html_.substr(pos_, end - pos_);
    // Style and script content goes undecoded to StyleText, while title and textarea content is
    // decoded into Text.
    if (tag == "style" || tag == "script") {
      out_.StyleText.append(raw);
    } else {
      AppendDecoded(raw, out_.Text, out_.Problems);
    }
    pos_ = end;
  }

  std::string_view html_;
  size_t pos_ = 0;
  // Indices into out_.Elements, innermost last.
  std::vector<int> open_;
  ParsedHtml out_;
};

}  // namespace

// Returns the first attribute with exactly this name, which needs to be lower case, as stored
// names are. The pointer stays valid while Attributes is not changed.
const std::string* HtmlElement::Attribute(std::string_view name) const {
  for (const auto& [key, value] : Attributes) {
    if (key == name) return &value;
  }
  return nullptr;
}

// Splits the class value on white space and compares whole tokens, so "a-b" does not count as "a".
bool HtmlElement::HasClass(std::string_view name) const {
  const std::string* classes = Attribute("class");
  if (classes == nullptr) return false;
  size_t pos = 0;
  while (pos < classes->size()) {
    while (pos < classes->size() && IsSpace((*classes)[pos])) ++pos;
    size_t end = pos;
    while (end < classes->size() && !IsSpace((*classes)[end])) ++end;
    if (std::string_view(*classes).substr(pos, end - pos) == name) return true;
    pos = end;
  }
  return false;
}

ParsedHtml ParseHtml(std::string_view html) { return Reader(html).Read(); }

}  // namespace tocsmith::testing
