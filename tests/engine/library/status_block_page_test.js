// A library page's status block as readers see it, on a phone and a desktop,
// light and dark: an obsoleted RFC's notice is in sight at the top without
// scrolling, below the jump bar, legible and in its own colours; the block
// stands outside <main>; the page never scrolls sideways.
// usage: node status_block_page_test.js PAGE.html
'use strict';
const assert = require('assert');
const { openFile, run } = require(process.env.TOCSMITH_BROWSER_HELPER);

const [file] = process.argv.slice(2);
const views = [
  { width: 360, height: 640, dark: false, mobile: true },
  { width: 360, height: 640, dark: true, mobile: true },
  { width: 1280, height: 800, dark: false },
];

run(async (browser) => {
  for (const view of views) {
    const name = `${view.width} px ${view.dark ? 'dark' : 'light'}`;
    const page = await openFile(browser, file, view);
    const seen = await page.evaluate(() => {
      const notice = document.querySelector('.rfc-status .rfc-obsolete');
      const block = document.querySelector('.rfc-status');
      const style = getComputedStyle(notice);
      const box = notice.getBoundingClientRect();
      return {
        overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
        barBottom: document.querySelector('.jump').getBoundingClientRect().bottom,
        notice: { top: box.top, bottom: box.bottom, left: box.left, right: box.right },
        blockWidth: block.getBoundingClientRect().width,
        fontSize: parseFloat(style.fontSize),
        color: style.color,
        background: style.backgroundColor,
        links: [...notice.querySelectorAll('a')].map((a) => a.textContent),
        insideMain: block.closest('main') !== null,
        beforeMain: !!(block.compareDocumentPosition(document.querySelector('main')) & Node.DOCUMENT_POSITION_FOLLOWING),
        viewport: { width: innerWidth, height: innerHeight },
      };
    });
    assert.ok(seen.overflow <= 0, `${name}: the page scrolls sideways by ${seen.overflow} px`);
    assert.ok(!seen.insideMain && seen.beforeMain, `${name}: the block is not above <main>, outside it`);
    assert.ok(seen.notice.top >= seen.barBottom - 1 && seen.notice.bottom <= seen.viewport.height,
      `${name}: the notice is not in sight at the top: ${JSON.stringify(seen.notice)}`);
    assert.ok(seen.notice.left >= 0 && seen.notice.right <= seen.viewport.width,
      `${name}: the notice leaves the screen: ${JSON.stringify(seen.notice)}`);
    assert.ok(seen.fontSize >= 14, `${name}: the notice's text is ${seen.fontSize} px`);
    assert.notStrictEqual(seen.color, seen.background, `${name}: the notice's text has its background's colour`);
    assert.deepStrictEqual(seen.links, ['RFC 10000', 'RFC 10001'], `${name}: the successors linked`);
    if (view.width > 1000) assert.ok(seen.blockWidth <= 44 * 16 + 1, `${name}: the block is ${seen.blockWidth} px wide`);
    await page.close();
  }
  console.log(`${file}: the status block checked in ${views.length} views`);
});
