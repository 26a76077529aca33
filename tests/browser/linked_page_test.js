// The linked page as readers see it, at a desktop's and a phone's width, in
// both colour schemes: the page itself never scrolls sideways, and a jump to a
// heading puts the heading at the top, just below the jump bar.
// usage: node linked_page_test.js PAGE.html HEADING_ID...
'use strict';
const assert = require('assert');
const { openFile, run } = require(process.env.TOCSMITH_BROWSER_HELPER);

const [file, ...ids] = process.argv.slice(2);
const views = [
  // Short enough that the last headings of a small page can still reach the top.
  { width: 1280, height: 400, dark: false },
  { width: 360, height: 400, dark: true, mobile: true },
];

run(async (browser) => {
  for (const view of views) {
    const page = await openFile(browser, file, view);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.ok(overflow <= 0, `${view.width} px: the page scrolls sideways by ${overflow} px`);
    for (const id of ids) {
      await page.evaluate((target) => { location.hash = target; }, id);
      const place = await page.evaluate((target) => {
        const bar = document.querySelector('.jump').getBoundingClientRect();
        const heading = document.getElementById(target).getBoundingClientRect();
        return { barBottom: bar.bottom, top: heading.top };
      }, id);
      assert.ok(place.top >= place.barBottom - 1 && place.top <= place.barBottom + 40,
        `${view.width} px: #${id} lands at ${place.top} px, the bar ends at ${place.barBottom} px`);
    }
    await page.close();
  }
  console.log(`${file}: ${views.length} views, ${ids.length} jumps checked`);
});
