// What a reader sees of a linked page, measured in the browser: the line
// boxes of the text of <main>, those that reach past the right edge, and
// whether every line laid out by hand is still one whole line. Shared by the
// phone test and the figures script.
'use strict';

// True for an input line laid out by hand: a run of three or more spaces
// after its first word, or box drawing and arrows.
function isLaidOut(line) {
  return /^\s*\S+.*? {3,}\S/.test(line) || /\+-|-\+|\||-->|<--/.test(line);
}

// Runs in the page. Gives { lineBoxes, past, laidOut, kept, broken, overflow }:
// the line boxes of <main>'s text (grouped by their top), how many end past
// the viewport's right edge, the laid-out input lines shown, how many of them
// are one line box, the first few that are not, and how far the page as a
// whole scrolls sideways.
function measureInPage(laidOutSource) {
  const laidOutTest = new Function('line', laidOutSource);
  const main = document.querySelector('main');
  const width = document.documentElement.clientWidth;
  const walker = document.createTreeWalker(main, NodeFilter.SHOW_TEXT);
  const nodes = [];
  const starts = [];
  let text = '';
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    starts.push(text.length);
    nodes.push(node);
    text += node.data;
  }
  const range = document.createRange();
  const lines = new Map();
  for (const node of nodes) {
    range.selectNodeContents(node);
    for (const rect of range.getClientRects()) {
      if (rect.width === 0) continue;
      const key = Math.round(rect.top * 4);
      lines.set(key, Math.max(lines.get(key) ?? -Infinity, rect.right));
    }
  }
  let past = 0;
  for (const right of lines.values()) if (right > width + 0.5) ++past;

  // The rects of the text between two offsets of <main>'s text, text nodes only.
  const rectsOf = (begin, end) => {
    let lo = 0, hi = starts.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (starts[mid] <= begin) lo = mid; else hi = mid - 1;
    }
    const rects = [];
    for (let i = lo; i < nodes.length && starts[i] < end; ++i) {
      const from = Math.max(begin - starts[i], 0);
      const to = Math.min(end - starts[i], nodes[i].data.length);
      if (to <= from) continue;
      range.setStart(nodes[i], from);
      range.setEnd(nodes[i], to);
      for (const rect of range.getClientRects()) if (rect.width > 0) rects.push(rect);
    }
    return rects;
  };
  let laidOut = 0, kept = 0;
  const broken = [];
  let offset = 0;
  for (const line of text.split('\n')) {
    const begin = offset;
    offset += line.length + 1;
    if (!laidOutTest(line)) continue;
    const rects = rectsOf(begin, begin + line.length);
    if (rects.length === 0) continue;  // folded away (a running head, a footer)
    ++laidOut;
    const top = Math.max(...rects.map((r) => r.top));
    const bottom = Math.min(...rects.map((r) => r.bottom));
    if (top < bottom) ++kept;
    else if (broken.length < 5) broken.push(line);
  }
  const overflow = document.documentElement.scrollWidth - document.documentElement.clientWidth;
  return { lineBoxes: lines.size, past, laidOut, kept, broken, overflow };
}

// Measures the page open in `page` (puppeteer).
async function measure(page) {
  const source = `return (${isLaidOut.toString()})(line);`;
  return page.evaluate(measureInPage, source);
}

// The line boxes of <main>'s text as [top, left, right] in CSS pixels, in
// document order; with `unwrap`, after the spans that group lines into
// blocks and page gaps have been taken out, leaving their content in place.
async function lineBoxes(page, unwrap = false) {
  return page.evaluate((unwrapBlocks) => {
    const main = document.querySelector('main');
    if (unwrapBlocks) {
      for (const span of main.querySelectorAll('span.p, span.l, div.h, span.gap, span.blank')) span.replaceWith(...span.childNodes);
      main.normalize();
    }
    const walker = document.createTreeWalker(main, NodeFilter.SHOW_TEXT);
    const range = document.createRange();
    const lines = new Map();
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      range.selectNodeContents(node);
      for (const rect of range.getClientRects()) {
        if (rect.width === 0) continue;
        const key = Math.round((rect.top + window.scrollY) * 4);
        const line = lines.get(key);
        if (line) {
          line[1] = Math.min(line[1], rect.left);
          line[2] = Math.max(line[2], rect.right);
        } else {
          lines.set(key, [key / 4, rect.left, rect.right]);
        }
      }
    }
    return [...lines.values()].map((l) => l.map((v) => Math.round(v * 4) / 4));
  }, unwrap);
}

// True when two lists of line boxes are the same but for layout's rounding
// (below half a pixel: far down a long page, blocks round tops differently).
function sameLineBoxes(a, b) {
  return a.length === b.length && a.every((box, i) => box.every((v, j) => Math.abs(v - b[i][j]) < 0.5));
}

// The first heading ids of <main>, evenly spread over the page, at most `count`.
async function headingIds(page, count) {
  return page.evaluate((n) => {
    const ids = [...document.querySelectorAll('main :is(h2, h3, h4, h5, h6)[id]')].map((h) => h.id);
    if (ids.length <= n) return ids;
    return Array.from({ length: n }, (_, i) => ids[Math.floor((i * (ids.length - 1)) / (n - 1))]);
  }, count);
}

// Jumps to `id` and tells whether the heading lands just below the jump bar
// (or the page cannot scroll that far): null when it does, else a sentence.
async function jumpFault(page, id) {
  await page.evaluate((target) => { location.hash = target; }, id);
  return page.evaluate((target) => {
    const bar = document.querySelector('.jump').getBoundingClientRect();
    const heading = document.getElementById(target).getBoundingClientRect();
    const scroller = document.scrollingElement;
    const atEnd = scroller.scrollTop >= scroller.scrollHeight - scroller.clientHeight - 1;
    if (heading.top >= bar.bottom - 1 && (heading.top <= bar.bottom + 40 || atEnd)) return null;
    return `#${target} lands at ${heading.top} px, the bar ends at ${bar.bottom} px`;
  }, id);
}

module.exports = { isLaidOut, measure, lineBoxes, sameLineBoxes, headingIds, jumpFault };
