// The library's index page as readers use it: the filter box narrows the rows
// by number, words of the title, author and status as one types; the switch
// hides obsoleted RFCs; the controls stay in sight far down the page; at a
// phone's width, in either colour scheme, the page never scrolls sideways.
// Without JavaScript: a plain table of every row, no controls.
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

    // Far down the page, the controls are still at the top of the window
    // (a short one, so that the few rows of the page scroll).
    await page.setViewport({ ...page.viewport(), height: 320 });
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    const bar = await page.$eval('#controls', (c) => c.getBoundingClientRect().toJSON());
    assert.ok(await page.evaluate(() => window.scrollY > 0), `${view.width} px: the page does not scroll`);
    assert.ok(bar.top >= 0 && bar.bottom <= 200, `${view.width} px: the controls out of sight when scrolled: ${JSON.stringify(bar)}`);
    assert.strictEqual(await page.evaluate(() => {
      const box = document.getElementById('filter').getBoundingClientRect();
      return document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2).id;
    }), 'filter', `${view.width} px: the box is covered when scrolled`);

    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.ok(overflow <= 0, `${view.width} px: the page scrolls sideways by ${overflow} px`);
    await page.close();
  }
  const page = await browser.newPage();
  await page.setJavaScriptEnabled(false);
  await page.goto('file://' + require('path').resolve(file), { waitUntil: 'load' });
  assert.ok(await page.$eval('#controls', (c) => c.getBoundingClientRect().height === 0), 'controls shown without JavaScript');
  // No animation frame comes without JavaScript: the rows are looked at as
  // the page was loaded.
  const rows = await page.$$eval('#rfcs tbody tr', (all) => [all.length, all.filter((row) => row.checkVisibility()).length]);
  assert.ok(rows[0] >= 4 && rows[1] === rows[0], `rows shown without JavaScript: ${rows[1]} of ${rows[0]}`);
  await page.close();
  console.log(`${file}: filter and switch checked at two widths, and without JavaScript`);
});
