/*
 * Builds the library's index page as one HTML string. IndexPage writes the head and its one style
 * element, a summary line, the controls and, with search, the results section. It then calls
 * AppendTable for the RFCs and, when there are any, for the other documents; AppendTable calls
 * AppendRow for each row. All text and attribute values go through the linked escaping helpers.
 * IndexPageAssets concatenates the embedded sheets and scripts that the page may include.
 */
#include "library/index_page.h"

#include "library/errata_html.h"
#include "library/library_files.h"
#include "linked/fragments.h"

#include "index_page_css.h"
#include "index_page_js.h"
#include "search_page_css.h"
#include "search_page_js.h"
#include "search_words_js.h"

namespace tocsmith::library {
namespace {

// The rows of a table come in <tbody> groups of this many; see the style
// sheet and the script. Even, so that the stripes run on across groups.
constexpr size_t RowsPerGroup = 100;
static_assert(RowsPerGroup % 2 == 0);

constexpr std::string_view Head = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="light dark">
<meta name="generator" content="tocsmith library">
<title>RFC library</title>
<style>
)";

// Checked at compile time: if the generator meta line is edited so that it no longer holds
// GeneratorMeta, the build fails.
static_assert(Head.find(GeneratorMeta) != std::string_view::npos, "the index page carries the library's mark");

// From the end of the style sheet to the page's heading.
constexpr std::string_view Heading = "</style>\n</head>\n<body>\n<header>\n<h1>RFC library</h1>\n";

void AppendText(std::string& out, std::string_view text) { linked::AppendHtmlText(out, text); }

// Writes one row with five cells: number, title with authors, date, status and obsoleted-by.
// data-n is written only for rows with a number, and the class attribute is left out when no class
// applies.
void AppendRow(std::string& out, const IndexRow& row) {
  out += "<tr";
  if (!row.Number.empty()) {
    out += " data-n=\"";
    linked::AppendAttribute(out, row.Number);
    out += '"';
  }
  const bool obsoleted = !row.ObsoletedBy.empty();
  const bool errata = row.Errata > 0;
  if (obsoleted || row.Absent || errata) {
    out += " class=\"";
    // Example: obsoleted, not absent, with 3 errata gives "obsoleted errata"; absent alone with no
    // errata gives "absent".
    std::string classes = obsoleted && row.Absent ? "obsoleted absent" : obsoleted ? "obsoleted" : row.Absent ? "absent" : "";
    if (errata) classes += classes.empty() ? "errata" : " errata";
    out += classes;
    out += '"';
  }
  out += "><td class=\"n\"><a href=\"";
  linked::AppendAttribute(out, row.Href);
  out += "\">";
  // A row without a number shows its title as the link text, so its title cell (below) leaves the
  // title out rather than showing it twice.
  if (row.Number.empty()) {
    AppendText(out, row.Title);
  } else {
    out += "RFC ";
    AppendText(out, row.Number);
  }
  out += "</a>";
  if (row.Absent) out += "<span class=\"mark\">absent</span>";
  if (errata) {
    out += "<a class=\"mark errata-mark\" href=\"";
    linked::AppendAttribute(out, row.Href);
    out += '#';
    out += ErrataSectionId;
    // Errata 1 gives "1 erratum" and 3 gives "3 errata"; the link goes to the row's page with the
    // errata section id as fragment.
    out += "\">" + std::to_string(row.Errata) + (row.Errata == 1 ? " erratum" : " errata") + "</a>";
  }
  out += "</td><td class=\"t\">";
  if (!row.Number.empty()) AppendText(out, row.Title);
  if (!row.Authors.empty()) {
    out += "<span class=\"authors\">";
    AppendText(out, row.Authors);
    out += "</span>";
  }
  out += "</td><td class=\"d\">";
  AppendText(out, row.Date);
  out += "</td><td class=\"s\">";
  AppendText(out, row.Status);
  out += "</td><td class=\"o\">";
  // Successors are joined by ", "; one with an empty href is written as plain text with no link.
  for (size_t i = 0; i < row.ObsoletedBy.size(); ++i) {
    const auto& [name, href] = row.ObsoletedBy[i];
    if (i > 0) out += ", ";
    if (href.empty()) {
      AppendText(out, name);
      continue;
    }
    out += "<a href=\"";
    linked::AppendAttribute(out, href);
    out += "\">";
    AppendText(out, name);
    out += "</a>";
  }
  out += "</td></tr>\n";
}

// The id and the first column's label vary per table, while the other four headers are fixed and
// share the cell classes that AppendRow uses.
void AppendTable(std::string& out, std::string_view id, std::string_view firstColumn,
                 const std::vector<IndexRow>& rows) {
  out += "<table id=\"";
  out += id;
  out += "\">\n<thead><tr><th scope=\"col\" class=\"n\">";
  out += firstColumn;
  out += "</th><th scope=\"col\" class=\"t\">Title</th><th scope=\"col\" class=\"d\">Date</th>"
         "<th scope=\"col\" class=\"s\">Status</th><th scope=\"col\" class=\"o\">Obsoleted by</th></tr></thead>\n"
         "<tbody>\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    // With 250 rows, new groups open at i = 100 and 200, giving groups of 100, 100 and 50; an
    // empty vector still yields one empty tbody.
    if (i > 0 && i % RowsPerGroup == 0) out += "</tbody>\n<tbody>\n";
    AppendRow(out, rows[i]);
  }
  out += "</tbody>\n</table>\n";
}

}  // namespace

std::string IndexPage(const IndexContents& contents) {
  size_t present = 0, absent = 0;
  // Only Rfcs are counted here; Others are counted from their own vector in the summary.
  for (const IndexRow& row : contents.Rfcs) (row.Absent ? absent : present)++;
  // Head opens the style element, and Heading closes it: the root rule, palette, index sheet and,
  // with search, search sheet all sit in that one element.
  std::string out(Head);
  // The sheets stay as their files are; the one number of theirs that the
  // program decides comes in a rule of its own.
  out += ":root { --group: " + std::to_string(RowsPerGroup) + "; }\n";
  out += linked::Palette();
  out += embedded::IndexPageStyleSheet;
  if (contents.WithSearch) out += embedded::SearchPageStyleSheet;
  out += Heading;
  // Guesses about 400 bytes per row, so that appending thousands of rows does not regrow the
  // string again and again.
  out.reserve(out.size() + 400 * (contents.Rfcs.size() + contents.Others.size()));
  // Example: 2 present, 1 absent, 1 other gives "2 RFCs in this library; 1 more listed by the
  // index, marked absent; 1 other document."
  out += "<p class=\"summary\">" + std::to_string(present) + (present == 1 ? " RFC" : " RFCs") + " in this library";
  if (absent > 0) out += "; " + std::to_string(absent) + " more listed by the index, marked absent";
  if (!contents.Others.empty()) {
    out += "; " + std::to_string(contents.Others.size()) +
           (contents.Others.size() == 1 ? " other document" : " other documents");
  }
  out += ".</p>\n";
  if (contents.FromHeaders) {
    out += "<p class=\"note\">Without an index file: the status and relations were read from the RFCs' "
           "headers.</p>\n";
  }
  if (contents.WithSearch) {
    out += "<noscript><p class=\"note\">Searching the text of the RFCs needs JavaScript; the table below lists "
           "them all.</p></noscript>\n";
  }
  out += "</header>\n";
  // Emitted with the hidden attribute: a browser that runs no script shows none of these controls.
  out += "<div class=\"controls\" id=\"controls\" hidden>";
  // Only the search box names the results list in aria-controls, since that list is written only
  // with search.
  if (contents.WithSearch) {
    out += "<label>Search <input type=\"search\" id=\"filter\" placeholder=\"words of the text, a number, a title\" "
           "autocomplete=\"off\" aria-controls=\"results\"></label>";
  } else {
    out += "<label>Filter <input type=\"search\" id=\"filter\" placeholder=\"number, title, author, status\" "
           "autocomplete=\"off\"></label>";
  }
  out += 
         "<label><input type=\"checkbox\" id=\"hide-obsoleted\"> Hide obsoleted RFCs</label>";
  if (contents.WithErrata) out += "<label><input type=\"checkbox\" id=\"only-errata\"> Only RFCs with errata</label>";
  out += "<span id=\"shown\" class=\"note\" aria-live=\"polite\"></span></div>\n";
  if (contents.WithSearch) {
    out += "<section class=\"search\" id=\"search\" aria-label=\"Sections found\" hidden>"
           "<p id=\"search-note\" class=\"note\" aria-live=\"polite\" hidden></p><ol id=\"results\"></ol></section>\n";
  }
  out += "<main>\n";
  AppendTable(out, "rfcs", "Number", contents.Rfcs);
  if (!contents.Others.empty()) {
    out += "<h2>Other documents</h2>\n";
    AppendTable(out, "others", "Document", contents.Others);
  }
  out += "</main>\n";
  // The scripts come after main, so the tables are already parsed when they run.
  out += "<script>\n";
  out += embedded::IndexPageScript;
  out += "</script>\n";
  if (contents.WithSearch) {
    out += "<script>\n";
    out += embedded::SearchWordsScript;
    out += embedded::SearchPageScript;
    out += "</script>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

// Includes the search sheet and scripts even though IndexPage adds them only with WithSearch.
// library_build hashes this result into its settings key, so a change to any of these assets makes
// it write the pages again.
std::string IndexPageAssets() {
  std::string assets(embedded::IndexPageStyleSheet);
  for (const std::string_view asset : {embedded::IndexPageScript, embedded::SearchPageStyleSheet,
                                       embedded::SearchWordsScript, embedded::SearchPageScript}) {
    assets += asset;
  }
  return assets;
}

}  // namespace tocsmith::library
