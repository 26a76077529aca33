#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tocsmith::testing {

// One element of a parsed document. Its text content is
// ParsedHtml::Text.substr(TextBegin, TextEnd - TextBegin).
struct HtmlElement {
  std::string Tag;  // lower case
  std::vector<std::pair<std::string, std::string>> Attributes;  // names lower case, values decoded
  int Parent = -1;  // index into ParsedHtml::Elements, -1 at the top
  size_t TextBegin = 0;
  size_t TextEnd = 0;

  // The attribute's value, or nullptr when the element has none of that name.
  const std::string* Attribute(std::string_view name) const;
  // True when the class attribute lists `name`.
  bool HasClass(std::string_view name) const;
};

// A document read the way a browser reads well-formed HTML: tags, comments,
// raw text of <style> and <script>, character references decoded.
struct ParsedHtml {
  std::string Doctype;    // the text between "<!" and ">" of the first declaration, empty if none
  bool DoctypeFirst = false;  // nothing but white space stands before it
  std::string Text;       // every text node in document order
  std::string StyleText;  // the contents of every <style> and <script>
  std::vector<HtmlElement> Elements;  // in document order
  std::vector<std::string> Problems;  // markup a strict parser would trip on

  std::string_view TextOf(const HtmlElement& element) const {
    return std::string_view(Text).substr(element.TextBegin, element.TextEnd - element.TextBegin);
  }
};

// Parses `html`. Never throws; malformed markup is listed in Problems.
ParsedHtml ParseHtml(std::string_view html);

}  // namespace tocsmith::testing
