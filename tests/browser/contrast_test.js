// Every text a page shows is readable in both colour schemes: its colour
// against the background it is drawn on has a contrast of at least 4.5:1
// (3:1 for large text), as WCAG's level AA asks. A page named with a
// fragment is looked at with that element marked as the target; an index
// page named with a search (?q=WORDS) once its results are shown.
// usage: node contrast_test.js PAGE.html[?q=WORDS][#ID]...
'use strict';
const assert = require('assert');
const { openFile, run } = require(process.env.TOCSMITH_BROWSER_HELPER);

const pages = process.argv.slice(2);

// In the page: for each element that holds text of its own and is drawn,
// its colour's contrast with the first opaque background at or above it,
// the translucent ones between blended in.
function contrasts() {
  function parse(colour) {
    const parts = colour.match(/[\d.]+/g).map(Number);
    return { rgb: parts.slice(0, 3), alpha: parts.length > 3 ? parts[3] : 1 };
  }
  function over(top, bottom) {
    return top.rgb.map((c, i) => c * top.alpha + bottom[i] * (1 - top.alpha));
  }
  function luminance(rgb) {
    const [r, g, b] = rgb.map((c) => {
      const s = c / 255;
      return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  }
  function background(element) {
    const layers = [];
    for (let at = element; at; at = at.parentElement) {
      const layer = parse(getComputedStyle(at).backgroundColor);
      if (layer.alpha > 0) layers.push(layer);
      if (layer.alpha === 1) break;
    }
    // Beneath everything, the canvas of the scheme in use.
    const dark = matchMedia('(prefers-color-scheme: dark)').matches;
    return layers.reduceRight((below, layer) => over(layer, below), dark ? [18, 18, 18] : [255, 255, 255]);
  }
  const found = [];
  for (const element of document.body.querySelectorAll('*')) {
    const text = [...element.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.data).join('');
    if (!text.trim() || !element.checkVisibility({ visibilityProperty: true })) continue;
    const style = getComputedStyle(element);
    const back = background(element);
    const fore = over(parse(style.color), back);
    const [light, dark] = [luminance(fore), luminance(back)].sort((a, b) => b - a);
    const size = parseFloat(style.fontSize);
    const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
    found.push({
      element: element.tagName.toLowerCase() + (element.className ? '.' + element.className.replace(/ /g, '.') : ''),
      text: text.trim().slice(0, 30),
      ratio: (light + 0.05) / (dark + 0.05),
      needed: large ? 3 : 4.5,
    });
  }
  return found;
}

run(async (browser) => {
  for (const file of pages) {
    for (const dark of [false, true]) {
      const page = await openFile(browser, file, { dark });
      if (file.includes('?q=')) {
        await page.waitForFunction(() => document.getElementById('search').dataset.query !== undefined);
        assert.ok(await page.$('#results mark'), `${file}: no words marked in the results`);
      }
      const found = await page.evaluate(contrasts);
      assert.ok(found.length > 0, `${file}: no text found`);
      const poor = found.filter((f) => f.ratio < f.needed);
      // One line per kind of element, its worst case.
      const worst = new Map();
      for (const f of poor) if (!worst.has(f.element) || f.ratio < worst.get(f.element).ratio) worst.set(f.element, f);
      assert.deepStrictEqual([...worst.values()].map((f) => `${f.element} "${f.text}": ${f.ratio.toFixed(2)}`), [],
        `${file}, ${dark ? 'dark' : 'light'}: text below the contrast it needs`);
      await page.close();
    }
  }
  console.log(`${pages.length} pages checked for contrast in both colour schemes`);
});
