/*
 * Writes the opening tags of prose paragraphs, reference entries and external links;
 * AppendParagraphOpening builds its tag in a stack buffer, so the output grows once per paragraph.
 */
#include "linked/body_markup.h"

#include <algorithm>
#include <charconv>

#include "linked/fragments.h"

namespace tocsmith::linked {

void AppendParagraphOpening(std::string& out, bool continued, uint32_t indent, long first) {
  using namespace std::string_view_literals;
  // With no indent and no first-line difference, the tag is a plain class with no style attribute.
  if (indent == 0 && first == 0) {
    out += continued ? "<span class=\"p c\">"sv : "<span class=\"p\">"sv;
    return;
  }
  // Made in one piece and appended once: a text has a paragraph every few
  // lines.
  char opening[96];
  const auto put = [](char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); };
  char* end = put(opening, continued ? "<span class=\"p c\" style=\"--indent:"sv : "<span class=\"p\" style=\"--indent:"sv);
  end = std::to_chars(end, opening + sizeof opening, indent).ptr;
  end = put(end, "ch"sv);
  // --first is written only when it is not 0, and a negative value keeps its sign: first -2 gives
  // ";--first:-2ch".
  if (first != 0) {
    end = put(end, ";--first:"sv);
    end = std::to_chars(end, opening + sizeof opening, first).ptr;
    end = put(end, "ch"sv);
  }
  end = put(end, "\">"sv);
  out.append(opening, static_cast<size_t>(end - opening));
}

void AppendReferenceOpening(std::string& out, std::string_view id) {
  out += "<span class=\"ref\" id=\"";
  AppendAttribute(out, id);
  out += "\">";
}

void AppendExternalLinkOpening(std::string& out, std::string_view url) {
  out += "<a href=\"";
  AppendAttribute(out, url);
  out += "\">";
}

}  // namespace tocsmith::linked
