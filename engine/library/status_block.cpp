/*
 * Builds the status block that heads a library page, and lets later code put more HTML inside it.
 * StatusBlock writes, in order: a link to the index page, a notice when the entry has successors,
 * a definition list of the entry's fields and relations, and a note when the catalogue came from
 * RFC headers. It then closes the section. Related RFC numbers become links to the pages that
 * `targets` gives, titled from the catalogue. AddToStatusBlock relies on that closing tag coming
 * last.
 */
#include "library/status_block.h"

#include "common/ascii.h"
#include "common/text.h"
#include "library/definition_row.h"
#include "linked/fragments.h"

#include "status_block_css.h"

namespace tocsmith::library {
namespace {

// A link to another RFC, or the name of another document as it stands.
void AppendDocument(std::string& out, const std::string& document, const Catalogue& catalogue,
                    const linked::RfcTargets& targets) {
  // Only RFC numbers become links; any other name is written as text.
  if (!IsRfcNumber(document)) {
    linked::AppendHtmlText(out, document);
    return;
  }
  out += "<a href=\"";
  linked::AppendAttribute(out, targets.Page(document));
  out += '"';
  // The title attribute is left out when the catalogue lacks the RFC or has no title for it, so a
  // link never carries an empty tooltip.
  if (const RfcEntry* other = catalogue.Find(document); other && !other->Title.empty()) {
    out += " title=\"";
    linked::AppendAttribute(out, other->Title);
    out += '"';
  }
  out += ">RFC " + document + "</a>";
}

void AppendDocuments(std::string& out, const std::vector<std::string>& documents, const Catalogue& catalogue,
                     const linked::RfcTargets& targets) {
  for (size_t i = 0; i < documents.size(); ++i) {
    // The separator goes only between items: three documents give "a, b, c".
    if (i > 0) out += ", ";
    AppendDocument(out, documents[i], catalogue, targets);
  }
}

void AppendRow(std::string& out, std::string_view name, std::string_view text) {
  AppendDefinitionRow(out, name, text, "\n");
}

void AppendRelationRow(std::string& out, std::string_view name, const std::vector<std::string>& documents,
                       const Catalogue& catalogue, const linked::RfcTargets& targets) {
  // An empty relation list writes no row, not even its name.
  if (documents.empty()) return;
  out += "<dt>";
  out += name;
  out += "</dt><dd>";
  AppendDocuments(out, documents, catalogue, targets);
  out += "</dd>\n";
}

// "BCP0014" -> "BCP 14"; other names as they stand.
std::string SeriesName(std::string_view also) {
  size_t digits = also.size();
  while (digits > 0 && IsDigit(also[digits - 1])) --digits;
  // A name with no trailing digits, or with nothing but digits such as "0014", is left untouched,
  // as there is no prefix to split from a number.
  if (digits == 0 || digits == also.size()) return std::string(also);
  return std::string(also.substr(0, digits)) + " " + std::string(WithoutLeadingZeros(also.substr(digits)));
}

}  // namespace

std::string StatusBlock(const RfcEntry& entry, const Catalogue& catalogue, const linked::RfcTargets& targets) {
  std::string out = "<section class=\"rfc-status\" aria-label=\"Status of this RFC\">\n<p class=\"rfc-home\"><a href=\"";
  out += IndexPageName;
  out += "\">Library index</a></p>\n";
  // Successors appear twice: in this notice above the list, and again in their own row below.
  if (!entry.ObsoletedBy.empty()) {
    out += "<p class=\"rfc-obsolete\"><strong>Obsolete:</strong> replaced by ";
    AppendDocuments(out, entry.ObsoletedBy, catalogue, targets);
    out += "</p>\n";
  }
  out += "<dl>\n";
  AppendRow(out, "RFC", entry.Number);
  AppendRow(out, "Title", entry.Title);
  AppendRow(out, "Authors", entry.Authors);
  AppendRow(out, "Date", entry.Date);
  AppendRow(out, "Status", entry.NotIssued ? std::string_view("Not issued") : std::string_view(entry.Status));
  std::string also;
  // Series names are joined with ", " into one row: {"BCP0014", "STD7"} gives "BCP 14, STD 7".
  for (const std::string& series : entry.Also) also += (also.empty() ? "" : ", ") + SeriesName(series);
  AppendRow(out, "Also", also);
  AppendRelationRow(out, "Obsoletes", entry.Obsoletes, catalogue, targets);
  AppendRelationRow(out, "Obsoleted by", entry.ObsoletedBy, catalogue, targets);
  AppendRelationRow(out, "Updates", entry.Updates, catalogue, targets);
  AppendRelationRow(out, "Updated by", entry.UpdatedBy, catalogue, targets);
  out += "</dl>\n";
  if (catalogue.FromHeaders()) {
    out += "<p class=\"rfc-note\">Status read from the RFC headers: no index file was given, so this page "
           "knows only what the RFCs in the library say of each other.</p>\n";
  }
  out += "</section>\n";
  return out;
}

void AddToStatusBlock(std::string& block, std::string_view html) {
  constexpr std::string_view Closing = "</section>\n";
  // Inserting before the section's closing keeps the added HTML inside the block; a block that
  // does not end with it gets the HTML appended at its end.
  const size_t at = block.ends_with(Closing) ? block.size() - Closing.size() : block.size();
  block.insert(at, html);
}

std::string_view StatusBlockStyleSheet() { return embedded::StatusBlockStyleSheet; }

}  // namespace tocsmith::library
