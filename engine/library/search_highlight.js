// A library page opened from a search result (page.html?q=WORDS#heading):
// the words of WORDS, and the words that begin with their stems, marked in
// the section the address names, from its heading to the next one (no
// heading named: the text before the first). A highlight over the text
// (CSS.highlights): the page's text stays as it is.
(function () {
  "use strict";
  const query = new URLSearchParams(window.location.search).get("q");
  const main = document.querySelector("main");
  if (!query || !main || !window.CSS || !CSS.highlights || typeof Highlight !== "function") return;
  // Words as the index splits them: runs of letters, digits and characters
  // past ASCII, joined into compounds by - _ . /.
  const words = /[A-Za-z0-9\u0080-\uffff]+(?:[-_./][A-Za-z0-9\u0080-\uffff]+)*/g;
  const exact = new Set(), stems = [];
  // A compound asked for ("three-way") is marked whole, not its parts alone
  // ("way").
  for (const [word] of query.matchAll(words)) {
    const lowered = word.toLowerCase();
    exact.add(lowered);
    const stem = lowered.replace(/(ations?|ings?|ions?|ness|ed|es|s|e|y)$/, "");
    if (stem.length >= 3 && /^[^-_./]*$/.test(lowered) && !/^\d+$/.test(lowered)) stems.push(stem);
  }
  const wanted = (word) => exact.has(word) || stems.some((stem) => word.startsWith(stem) && word.length <= stem.length + 5);

  const headings = main.querySelectorAll("h1, h2, h3, h4, h5, h6");
  let start = null;
  try {
    start = window.location.hash ? document.getElementById(decodeURIComponent(window.location.hash.slice(1))) : null;
  } catch { start = null; }
  if (start && !main.contains(start)) return;
  const follows = (node) => start.compareDocumentPosition(node) & Node.DOCUMENT_POSITION_FOLLOWING && !start.contains(node);
  const end = Array.prototype.find.call(headings, (heading) => !start || follows(heading)) || null;
  const ranges = [];
  const walker = document.createTreeWalker(main, NodeFilter.SHOW_TEXT);
  if (start) walker.currentNode = start;
  const beyond = Node.DOCUMENT_POSITION_FOLLOWING | Node.DOCUMENT_POSITION_CONTAINED_BY;
  for (let node = walker.nextNode(); node && !(end && end.compareDocumentPosition(node) & beyond); node = walker.nextNode()) {
    for (const match of node.data.matchAll(words)) {
      const mark = (from, to) => {
        const range = new Range();
        range.setStart(node, from);
        range.setEnd(node, to);
        ranges.push(range);
      };
      const parts = match[0].split(/[-_./]/);
      if (parts.length > 1 && exact.has(match[0].toLowerCase())) {
        mark(match.index, match.index + match[0].length);
        continue;
      }
      let at = match.index;
      for (const part of parts) {
        if (wanted(part.toLowerCase())) mark(at, at + part.length);
        at += part.length + 1;
      }
    }
  }
  if (ranges.length === 0) return;
  // Its style rules come in a data block beside this script.
  const rules = document.getElementById("search-highlight");
  if (rules && typeof CSSStyleSheet === "function" && "adoptedStyleSheets" in document) {
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(rules.textContent);
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
  }
  CSS.highlights.set("search", new Highlight(...ranges));
})();
