#include "linked/body_markup.h"

#include "linked/fragments.h"

namespace tocsmith::linked {

void AppendParagraphOpening(std::string& out, bool continued, uint32_t indent, long first) {
  if (indent == 0 && first == 0) {
    out += continued ? "<span class=\"p c\">" : "<span class=\"p\">";
    return;
  }
  out += continued ? "<span class=\"p c\" style=\"--indent:" : "<span class=\"p\" style=\"--indent:";
  out += std::to_string(indent);
  out += "ch";
  if (first != 0) {
    out += ";--first:";
    out += std::to_string(first);
    out += "ch";
  }
  out += "\">";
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
