#include "library/index_page.h"

#include "linked/fragments.h"

namespace tocsmith::library {
namespace {

constexpr std::string_view Head = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="light dark">
<meta name="generator" content="tocsmith">
<title>RFC library</title>
<style>
:root { --fg: #1b1b1b; --bg: #fdfdfd; --muted: #5c5c5c; --line: #d6d6d6; --link: #0b57a4; --warn: #8a1c00; --stripe: #f1f3f5; }
@media (prefers-color-scheme: dark) {
  :root { --fg: #e6e6e6; --bg: #16181a; --muted: #a4a4a4; --line: #3a3d40; --link: #8cc4ff; --warn: #ff9a7a; --stripe: #1f2225; }
}
html { color-scheme: light dark; }
body { margin: 0; padding: 0 1rem 2rem; background: var(--bg); color: var(--fg);
  font: 16px/1.4 system-ui, sans-serif; overflow-wrap: anywhere; }
a { color: var(--link); }
h1 { font-size: 1.5rem; margin: 1rem 0 .25rem; }
h2 { font-size: 1.2rem; margin: 2rem 0 .5rem; }
.summary, .note { color: var(--muted); margin: .25rem 0; }
.controls { display: flex; flex-wrap: wrap; gap: .5rem 1.5rem; align-items: center; margin: .75rem 0;
  position: sticky; top: 0; background: var(--bg); padding: .5rem 0; border-bottom: 1px solid var(--line); }
.controls input[type=search] { font: inherit; padding: .3rem .5rem; width: 18rem; max-width: 100%; box-sizing: border-box; }
/* Rows are laid out as boxes, not as a table: a row hidden or shown by the
   filter then costs only the rows on screen, which matters over 9,000 rows. */
table, thead, tbody { display: block; width: 100%; }
tr { display: flex; border-bottom: 1px solid var(--line); }
th, td { display: block; text-align: left; padding: .3rem .5rem; min-width: 0; }
th { font-weight: 600; }
tbody tr { content-visibility: auto; contain-intrinsic-size: auto 3.5rem; }
tr[hidden] { display: none; }
.n { flex: 0 0 6rem; white-space: nowrap; }
.t { flex: 1 1 10rem; }
.d { flex: 0 0 8rem; }
.s { flex: 0 0 10rem; }
.o { flex: 0 0 8rem; }
#others .n { flex: 1 1 40%; white-space: normal; }
tbody tr:nth-child(even) { background: var(--stripe); }
.authors { display: block; color: var(--muted); font-size: .875rem; }
.absent td { color: var(--muted); }
.mark { display: block; width: max-content; font-size: .8rem; border: 1px solid var(--line); border-radius: .2rem;
  padding: 0 .25rem; margin-top: .15rem; }
.obsoleted .s { color: var(--warn); }
@media (max-width: 40rem) {
  body { padding: 0 .5rem 2rem; }
  thead { display: none; }
  tr { flex-wrap: wrap; padding: .3rem 0; }
  td { padding: .1rem .25rem; }
  td.n, td.t, #others .n { flex: 1 1 100%; }
  td.n { font-weight: 600; }
  .mark { display: inline; margin: 0 0 0 .25rem; }
  td.d, td.s, td.o { flex: 0 1 auto; font-size: .875rem; }
  td.o:not(:empty)::before { content: "Obsoleted by "; }
}
</style>
</head>
<body>
<header>
<h1>RFC library</h1>
)";

// Shows the controls and filters the rows as one types: each row is shown
// when every word typed is in its text (number, title, authors, date,
// status, "rfc2616" for the number alone). Only rows whose state changes are
// touched, so a keystroke over thousands of rows stays quick.
constexpr std::string_view Script = R"(<script>
(function () {
  var controls = document.getElementById("controls");
  var box = document.getElementById("filter");
  var hideObsoleted = document.getElementById("hide-obsoleted");
  var shown = document.getElementById("shown");
  var rows = Array.prototype.slice.call(document.querySelectorAll("tbody tr"));
  var texts = rows.map(function (row) {
    return ((row.dataset.n ? "rfc" + row.dataset.n + " " : "") + row.textContent).toLowerCase();
  });
  var obsoleted = rows.map(function (row) { return row.classList.contains("obsoleted"); });
  var visible = rows.map(function () { return true; });
  function apply() {
    var words = box.value.toLowerCase().split(/\s+/).filter(Boolean);
    var hide = hideObsoleted.checked, count = 0;
    for (var i = 0; i < rows.length; i++) {
      var show = !(hide && obsoleted[i]);
      for (var w = 0; show && w < words.length; w++) show = texts[i].indexOf(words[w]) >= 0;
      if (show !== visible[i]) { rows[i].hidden = !show; visible[i] = show; }
      if (show) count++;
    }
    shown.textContent = count === rows.length ? "" : count + " of " + rows.length + " shown";
  }
  box.addEventListener("input", apply);
  hideObsoleted.addEventListener("change", apply);
  controls.hidden = false;
  if (box.value || hideObsoleted.checked) apply();
})();
</script>
)";

void AppendText(std::string& out, std::string_view text) { linked::AppendHtmlText(out, text); }

void AppendRow(std::string& out, const IndexRow& row) {
  out += "<tr";
  if (!row.Number.empty()) {
    out += " data-n=\"";
    linked::AppendAttribute(out, row.Number);
    out += '"';
  }
  const bool obsoleted = !row.ObsoletedBy.empty();
  if (obsoleted || row.Absent) {
    out += " class=\"";
    out += obsoleted && row.Absent ? "obsoleted absent" : obsoleted ? "obsoleted" : "absent";
    out += '"';
  }
  out += "><td class=\"n\"><a href=\"";
  linked::AppendAttribute(out, row.Href);
  out += "\">";
  if (row.Number.empty()) {
    AppendText(out, row.Title);
  } else {
    out += "RFC ";
    out += row.Number;
  }
  out += "</a>";
  if (row.Absent) out += "<span class=\"mark\">absent</span>";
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
  for (size_t i = 0; i < row.ObsoletedBy.size(); ++i) {
    if (i > 0) out += ", ";
    out += "<a href=\"";
    linked::AppendAttribute(out, row.ObsoletedBy[i].second);
    out += "\">";
    out += row.ObsoletedBy[i].first;
    out += "</a>";
  }
  out += "</td></tr>\n";
}

void AppendTable(std::string& out, std::string_view id, std::string_view firstColumn,
                 const std::vector<IndexRow>& rows) {
  out += "<table id=\"";
  out += id;
  out += "\">\n<thead><tr><th scope=\"col\" class=\"n\">";
  out += firstColumn;
  out += "</th><th scope=\"col\" class=\"t\">Title</th><th scope=\"col\" class=\"d\">Date</th>"
         "<th scope=\"col\" class=\"s\">Status</th><th scope=\"col\" class=\"o\">Obsoleted by</th></tr></thead>\n"
         "<tbody>\n";
  for (const IndexRow& row : rows) AppendRow(out, row);
  out += "</tbody>\n</table>\n";
}

}  // namespace

std::string IndexPage(const IndexContents& contents) {
  size_t present = 0, absent = 0;
  for (const IndexRow& row : contents.Rfcs) (row.Absent ? absent : present)++;
  std::string out(Head);
  out.reserve(out.size() + 400 * (contents.Rfcs.size() + contents.Others.size()));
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
  out += "<div class=\"controls\" id=\"controls\" hidden>"
         "<label>Filter <input type=\"search\" id=\"filter\" placeholder=\"number, title, author, status\" "
         "autocomplete=\"off\"></label>"
         "<label><input type=\"checkbox\" id=\"hide-obsoleted\"> Hide obsoleted RFCs</label>"
         "<span id=\"shown\" class=\"note\" aria-live=\"polite\"></span></div>\n</header>\n<main>\n";
  AppendTable(out, "rfcs", "Number", contents.Rfcs);
  if (!contents.Others.empty()) {
    out += "<h2>Other documents</h2>\n";
    AppendTable(out, "others", "Document", contents.Others);
  }
  out += "</main>\n";
  out += Script;
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace tocsmith::library
