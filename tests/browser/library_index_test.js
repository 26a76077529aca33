// The library's index page as readers use it: the filter box narrows the rows
// by number, words of the title, author and status as one types; the switch
// hides obsoleted RFCs; at a phone's width, in either colour scheme, the page
// never scrolls sideways.
// usage: node library_index_test.js INDEX.html
'use strict';
const assert = require('assert');
const { openFile, run } = require(process.env.TOCSMITH_BROWSER_HELPER);

const [file] = process.argv.slice(2);

// The numbers of the rows the page shows once it has drawn the next frames:
// drawn, not hidden by the filter or in a group it hides.
async function shownRows(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return page.$$eval('#rfcs tbody tr', (rows) =>
    rows.filter((row) => row.checkVisibility({ contentVisibilityAuto: true })).map((row) => row.dataset.n));
}

// The numbers of the rows shown after typing `text` into the box, key by key.
async function shownAfterTyping(page, text) {
  await page.click('#filter', { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.type('#filter', text);
  return shownRows(page);
}

run(async (browser) => {
  for (const view of [{ width: 1280, dark: false }, { width: 360, dark: true, mobile: true }]) {
    const page = await openFile(browser, file, view);
    const all = await page.$$eval('#rfcs tbody tr', (rows) => rows.map((row) => row.dataset.n));
    assert.ok(all.length >= 4, `only ${all.length} rows`);
    assert.ok(await page.$eval('#controls', (c) => !c.hidden), 'the script shows the controls');

    const cases = [
      { name: 'a number', typed: '2119', shown: ['2119'] },
      { name: 'rfc and number, not the rows it obsoletes', typed: 'RFC10001', shown: ['10001'] },
      { name: 'words of the title, in any order', typed: 'wrap sample', shown: ['10000'] },
      { name: 'an author', typed: 'bradner', shown: ['2119'] },
      { name: 'a status', typed: 'experimental', shown: ['10001'] },
      { name: 'nothing matches', typed: 'zzz', shown: [] },
      { name: 'an emptied box shows all', typed: '', shown: all },
    ];
    for (const c of cases) {
      assert.deepStrictEqual(await shownAfterTyping(page, c.typed), c.shown, `${view.width} px, ${c.name}`);
    }

    await page.click('#hide-obsoleted');
    const current = await shownRows(page);
    assert.ok(!current.includes('9999') && current.includes('10000'), `hiding obsoleted: ${current}`);
    assert.deepStrictEqual(await shownAfterTyping(page, 'sample protocol'), ['10001', '10000'], 'switch and filter together');
    await page.click('#hide-obsoleted');

    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.ok(overflow <= 0, `${view.width} px: the page scrolls sideways by ${overflow} px`);
    await page.close();
  }
  console.log(`${file}: filter and switch checked at two widths`);
});
