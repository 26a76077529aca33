#include "library/index_page.h"

#include "library/library_files.h"
#include "linked/fragments.h"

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

static_assert(Head.find(GeneratorMeta) != std::string_view::npos, "the index page carries the library's mark");

// The style sheet after the line that sets --group, and the page up to its
// heading.
constexpr std::string_view StyleAndHeading = R"(:root { --row: 3.5rem; --fg: #1b1b1b; --bg: #fdfdfd; --muted: #5c5c5c; --line: #d6d6d6; --link: #0b57a4; --warn: #8a1c00; --stripe: #f1f3f5; }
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
/* The controls stay at the top of the window however far down one reads;
   above the rows, which the browser paints as layers of their own. */
.controls { display: flex; flex-wrap: wrap; gap: .5rem 1.5rem; align-items: center; margin: .75rem 0;
  position: sticky; top: 0; z-index: 1; background: var(--bg); padding: .5rem 0; border-bottom: 1px solid var(--line); }
.controls[hidden] { display: none; }
.controls input[type=search] { font: inherit; padding: .3rem .5rem; width: 18rem; max-width: 100%; box-sizing: border-box; }
/* Rows are laid out as boxes, not as a table, and come in groups of --group
   rows that the browser skips while they are off screen: a keystroke of the
   filter that shows or hides thousands of rows then costs only the groups in
   sight, which matters over 9,000 rows. An off-screen group takes the height
   it had when last seen, or --row a row before it was. The script sets a
   group aside with hidden=until-found and hides one without rows. Within a
   group drawn, the browser skips the rows out of sight too: a group brought
   into sight costs the dozen rows on screen, not its hundred. */
table, thead, tbody { display: block; width: 100%; }
tr { display: flex; border-bottom: 1px solid var(--line); }
th, td { display: block; text-align: left; padding: .3rem .5rem; min-width: 0; }
th { font-weight: 600; }
tbody { content-visibility: auto; contain-intrinsic-block-size: auto calc(var(--group) * var(--row)); }
tbody tr { content-visibility: auto; contain-intrinsic-block-size: auto var(--row); }
tbody[hidden=until-found] { content-visibility: hidden; }
tr[hidden], tbody[hidden]:not([hidden=until-found]) { display: none; }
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
@media print {
  tbody, tbody tr { content-visibility: visible; }
  .controls { position: static; }
}
@media (max-width: 40rem) {
  :root { --row: 4.4rem; }
  body { padding: 0 .5rem 2rem; }
  .controls { gap: .25rem 1rem; padding: .35rem 0; }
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
// status, "rfc2616" for the number alone).
//
// The browser lays out an off-screen group only once it learns, a frame
// later, that the group is in sight; a group it had in sight it lays out
// whole, though the filter has just pushed it far off screen, and every row
// hidden or shown costs a style change. So a keystroke touches the rows of
// the groups in sight only. A group whose rows change is set aside (hidden
// until found: skipped, yet found by the browser's search) with its rows as
// they were; the groups in sight are then brought up to date and drawn at
// once ("content-visibility: visible"). The rest are brought up to date a
// few at a time while the browser is idle, or when found or printed, and go
// back to the browser's care. A group without a row to show is hidden
// whole. While filtered, a group set aside is as high as its rows shown
// times --row: the height it had when last seen would leave pages of blank
// space after a narrowing.
//
// Any attribute or style written to a group costs a style update that grows
// with its rows, whether the group is drawn or not: over 9,000 rows, writing
// to every group took most of a keystroke. So a keystroke writes only to the
// groups from the top of the page to a few screens below the window; those
// further down, which nothing on screen depends on, wait (their rows and
// height as the filter left them before) until the browser is idle, the
// page scrolls near them, or it is printed.
constexpr std::string_view Script = R"js(<script>
(function () {
  var controls = document.getElementById("controls");
  var box = document.getElementById("filter");
  var hideObsoleted = document.getElementById("hide-obsoleted");
  var shown = document.getElementById("shown");
  var groups = Array.prototype.slice.call(document.querySelectorAll("tbody"));
  // Per row: its text, whether it is obsoleted, whether the filter shows it
  // (wanted) and whether the page does (drawn). Per group: the end of its
  // rows, its rows shown, whether its rows wait to be brought up to date
  // (stale), whether it waits to be set aside (changed), the height written
  // to it (sizes) and whether it waits for a keystroke's writes (waiting).
  var rows = [], texts = [], obsoleted = [], wanted = [], drawn = [];
  var ends = [], counts = [], stale = [], changed = [], sizes = [], waiting = [];
  groups.forEach(function (group, g) {
    Array.prototype.forEach.call(group.rows, function (row) {
      rows.push(row);
      texts.push(((row.dataset.n ? "rfc" + row.dataset.n + " " : "") + row.textContent).toLowerCase());
      obsoleted.push(row.classList.contains("obsoleted"));
      wanted.push(true);
      drawn.push(true);
    });
    ends.push(rows.length);
    counts.push(group.rows.length);
    stale.push(false);
    changed.push(false);
    sizes.push("");
    waiting.push(false);
    group.addEventListener("beforematch", function () { update(g); });
  });
  var applied = "0", filtered = false, settling = false, waitingCount = 0;
  var whenIdle = window.requestIdleCallback || function (callback) { return window.setTimeout(callback, 50); };
  function update(g) {
    for (var i = g > 0 ? ends[g - 1] : 0; stale[g] && i < ends[g]; i++) {
      if (wanted[i] !== drawn[i]) { rows[i].hidden = !wanted[i]; drawn[i] = wanted[i]; }
    }
    stale[g] = false;
  }
  function setAside(g) {
    var group = groups[g], hidden = counts[g] === 0 ? "" : "until-found";
    stale[g] = true;
    if (group.getAttribute("hidden") !== hidden) group.setAttribute("hidden", hidden);
    if (hidden && group.style.contentVisibility) group.style.removeProperty("content-visibility");
  }
  // Writes a keystroke's outcome to a group: set aside if its rows changed,
  // and its height while filtered.
  function write(g) {
    if (waiting[g]) { waiting[g] = false; waitingCount--; }
    if (changed[g]) { changed[g] = false; setAside(g); }
    var size = filtered ? "calc(" + counts[g] + " * var(--row))" : "";
    if (size === sizes[g]) return;
    sizes[g] = size;
    if (size) groups[g].style.containIntrinsicBlockSize = size;
    else groups[g].style.removeProperty("contain-intrinsic-block-size");
  }
  // Writes to the waiting groups near the window, again while writing to
  // them brings others near. A group hidden whole has no place on the page
  // and counts as near.
  function writeNear() {
    while (waitingCount > 0) {
      var near = [];
      for (var g = 0; g < groups.length; g++) {
        if (!waiting[g]) continue;
        var place = groups[g].getBoundingClientRect();
        if (place.bottom >= -window.innerHeight && place.top <= 2 * window.innerHeight) near.push(g);
      }
      if (near.length === 0) return;
      near.forEach(write);
    }
  }
  function isInSight(group) {
    var place = group.getBoundingClientRect();
    return place.bottom >= 0 && place.top <= window.innerHeight;
  }
  // Hands one group back to the browser; false when it had nothing to hand.
  // A group drawn in sight stays drawn: handing it back would have it laid
  // out again for nothing.
  function settle(g) {
    var group = groups[g];
    if (waiting[g]) write(g);
    if (group.getAttribute("hidden") === "until-found") {
      update(g);
      group.removeAttribute("hidden");
      return true;
    }
    if (group.style.contentVisibility === "visible" && !isInSight(group)) {
      group.style.removeProperty("content-visibility");
      return true;
    }
    return false;
  }
  function settleSome() {
    var done = 0;
    for (var g = 0, written = 0; g < groups.length && waitingCount > 0 && written < 24; g++) {
      if (waiting[g]) { write(g); written++; }
    }
    for (g = 0; waitingCount === 0 && g < groups.length && done < 4; g++) {
      if (settle(g)) done++;
    }
    if (done > 0 || waitingCount > 0) whenIdle(settleSome);
    else settling = false;
  }
  // Draws the groups in sight that are set aside, and with `all` those in
  // the browser's care too, which it would draw only in the next frame.
  // Waiting groups near the window are written first: one may be in sight
  // where the rows above are lower than --row.
  function drawGroupsInSight(all) {
    for (var more = true; more;) {
      writeNear();
      var bottom = window.innerHeight, inSight = [];
      for (var g = 0; g < groups.length; g++) {
        var group = groups[g];
        // The attribute, not the property: where hidden=until-found is
        // unknown, the property is true for a group set aside too.
        if (group.getAttribute("hidden") === "" || group.style.contentVisibility === "visible") continue;
        if (!all && group.getAttribute("hidden") !== "until-found") continue;
        var place = group.getBoundingClientRect();
        if (place.top > bottom) break;
        if (place.bottom >= 0) inSight.push(g);
      }
      inSight.forEach(function (g) {
        update(g);
        groups[g].removeAttribute("hidden");
        groups[g].style.contentVisibility = "visible";
      });
      more = inSight.length > 0;
    }
  }
  function apply() {
    var words = box.value.toLowerCase().split(/\s+/).filter(Boolean);
    var hide = hideObsoleted.checked;
    var query = (hide ? "1" : "0") + words.join(" ");
    if (query === applied) return;
    applied = query;
    // Where the groups start, read before anything is written, and a row's
    // height in pixels: the page is written down to `reach`, a few screens
    // below the window, as the groups' heights are expected to be.
    var top = groups.length > 0 ? groups[0].getBoundingClientRect().top : 0;
    var root = getComputedStyle(document.documentElement);
    var rowHeight = parseFloat(root.getPropertyValue("--row")) * parseFloat(root.fontSize);
    var reach = 3 * window.innerHeight;
    var count = 0;
    for (var g = 0, i = 0; g < groups.length; g++) {
      var inGroup = 0;
      for (; i < ends[g]; i++) {
        var show = !(hide && obsoleted[i]);
        for (var w = 0; show && w < words.length; w++) show = texts[i].indexOf(words[w]) >= 0;
        if (show !== wanted[i]) { wanted[i] = show; changed[g] = true; }
        if (show) inGroup++;
      }
      count += inGroup;
      counts[g] = inGroup;
    }
    filtered = count !== rows.length;
    for (g = 0; g < groups.length; g++) {
      if (top <= reach) {
        write(g);
      } else if (!waiting[g]) {
        waiting[g] = true;
        waitingCount++;
      }
      top += counts[g] * rowHeight;
    }
    shown.textContent = filtered ? count + " of " + rows.length + " shown" : "";
    drawGroupsInSight(true);
    if (!settling) { settling = true; whenIdle(settleSome); }
  }
  // Scrolling before the page is idle brings groups set aside or waiting
  // into sight.
  window.addEventListener("scroll", function () {
    if (settling) drawGroupsInSight(false);
  }, { passive: true });
  window.addEventListener("beforeprint", function () {
    groups.forEach(function (group, g) { settle(g); });
  });
  // The browser's search looks at every row: the groups still waiting for
  // a keystroke get it first (those whose rows change are set aside, and
  // brought up to date when the search reaches them).
  window.addEventListener("keydown", function (event) {
    var find = event.key === "F3" || ((event.ctrlKey || event.metaKey) && (event.key === "f" || event.key === "g"));
    for (var g = 0; find && waitingCount > 0 && g < groups.length; g++) {
      if (waiting[g]) write(g);
    }
  });
  box.addEventListener("input", apply);
  hideObsoleted.addEventListener("change", apply);
  controls.hidden = false;
  if (box.value || hideObsoleted.checked) apply();
})();
</script>
)js";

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
    AppendText(out, row.Number);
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
    if (i > 0 && i % RowsPerGroup == 0) out += "</tbody>\n<tbody>\n";
    AppendRow(out, rows[i]);
  }
  out += "</tbody>\n</table>\n";
}

}  // namespace

std::string IndexPage(const IndexContents& contents) {
  size_t present = 0, absent = 0;
  for (const IndexRow& row : contents.Rfcs) (row.Absent ? absent : present)++;
  std::string out(Head);
  out += ":root { --group: " + std::to_string(RowsPerGroup) + "; }\n";
  out += StyleAndHeading;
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
  out += "</header>\n";
  out += "<div class=\"controls\" id=\"controls\" hidden>"
         "<label>Filter <input type=\"search\" id=\"filter\" placeholder=\"number, title, author, status\" "
         "autocomplete=\"off\"></label>"
         "<label><input type=\"checkbox\" id=\"hide-obsoleted\"> Hide obsoleted RFCs</label>"
         "<span id=\"shown\" class=\"note\" aria-live=\"polite\"></span></div>\n<main>\n";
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
