// A library index page of 2,000 rows as readers use it, most rows out of
// sight: whatever the filter and the switch leave, scrolling through the page
// shows exactly those rows, drawn, in order, with no screens of blank space;
// the switch flipped far down leaves the right rows in sight; once the page
// is idle, no group of rows is left set aside; printed at once after a
// keystroke, the page holds every row the filter shows, and the browser's
// search opened at once finds none it leaves out. At a desktop's width,
// light, and at a phone's, dark.
// usage: node large_index_test.js INDEX.html (written by large_index_page)
'use strict';
const assert = require('assert');
const { openFile, run } = require(process.env.TOCSMITH_BROWSER_HELPER);

const [file] = process.argv.slice(2);
const all = Array.from({ length: 2000 }, (_, i) => 2000 - i);
const needle = (n) => n % 97 === 0;
const obsoleted = (n) => n % 3 === 0;

const frames = (page, count = 2) => page.evaluate((count) => new Promise((resolve) => {
  const next = (left) => (left === 0 ? setTimeout(resolve, 0) : requestAnimationFrame(() => next(left - 1)));
  next(count);
}), count);

// The numbers of the rows drawn within the screen now, top to bottom.
const inSight = (page) => page.$$eval('#rfcs tbody tr', (rows) => rows.filter((row) => {
  if (!row.checkVisibility({ contentVisibilityAuto: true })) return false;
  const place = row.getBoundingClientRect();
  return place.bottom > 0 && place.top < window.innerHeight;
}).map((row) => Number(row.dataset.n)));

// Types into the box where it stands, as a reader who clicks it: the page
// does not scroll to it.
async function typeInBox(page, text) {
  await page.evaluate(() => {
    const box = document.getElementById('filter');
    box.focus({ preventScroll: true });
    box.select();
  });
  await page.keyboard.press('Backspace');
  if (text) await page.keyboard.type(text);
  await frames(page);
}

// Flips the switch without scrolling to it, as a reader does with the
// keyboard when it has focus and the page was scrolled on.
async function flipSwitch(page) {
  await page.$eval('#hide-obsoleted', (box) => {
    box.focus({ preventScroll: true });
    box.click();
  });
  await frames(page);
}

// Scrolls from the top to the end a screen at a time and gives the rows seen
// on the way, in order.
async function rowsSeenScrolling(page) {
  const seen = [];
  await page.evaluate(() => window.scrollTo(0, 0));
  for (;;) {
    await frames(page);
    for (const n of await inSight(page)) if (!seen.includes(n)) seen.push(n);
    const atEnd = await page.evaluate(() => {
      const before = window.scrollY;
      window.scrollBy(0, window.innerHeight * 0.75);
      return window.scrollY === before;
    });
    if (atEnd) return seen;
  }
}

// Scrolls to that fraction of the page's height; to the end for 1, as a
// reader presses End again while the rows drawn on the way change the
// height, until the page stays at its end.
async function scrollTo(page, fraction) {
  const atEnd = () => page.evaluate(() =>
    window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 1);
  for (let tries = 0; tries < 20; tries++) {
    await page.evaluate((fraction) => window.scrollTo(0, document.documentElement.scrollHeight * fraction), fraction);
    await frames(page);
    if (fraction < 1) return;
    if (await atEnd()) {
      await frames(page);
      if (await atEnd()) return;
    }
  }
  assert.fail('the page never stays at its end');
}

// From an empty box at the top of the page, types "writer" and then, in the
// keystroke's own task, before any group far down has had its turn, prints
// or opens the browser's search. Gives the rows shown right then: a row
// shown in a group shown, as the browser prints or searches them.
async function writerThen(page, action) {
  await typeInBox(page, '');
  return page.evaluate((action) => {
    window.scrollTo(0, 0);
    const box = document.getElementById('filter');
    box.value = 'writer';
    box.dispatchEvent(new Event('input'));
    window.dispatchEvent(action === 'print' ? new Event('beforeprint')
      : new KeyboardEvent('keydown', { key: 'f', ctrlKey: true }));
    return Array.from(document.querySelectorAll('#rfcs tbody'))
      .filter((group) => !group.hasAttribute('hidden')).flatMap((group) => Array.from(group.rows))
      .filter((row) => !row.hidden).map((row) => Number(row.dataset.n));
  }, action);
}

// True when the numbers run on one after another, newest first.
const consecutive = (numbers, keep = () => true) => {
  const expected = all.filter(keep);
  const start = expected.indexOf(numbers[0]);
  return numbers.length > 0 && start >= 0 && numbers.every((n, i) => expected[start + i] === n);
};

run(async (browser) => {
  for (const view of [{ width: 1280, dark: false }, { width: 360, height: 740, dark: true, mobile: true }]) {
    const name = `${view.width} px`;
    const page = await openFile(browser, file, view);
    assert.strictEqual((await page.$$('#rfcs tbody tr')).length, 2000);
    const unfilteredHeight = await page.evaluate(() => document.documentElement.scrollHeight);

    await typeInBox(page, 'needle');
    const needles = all.filter(needle);
    assert.strictEqual(await page.$eval('#shown', (s) => s.textContent), `${needles.length} of 2000 shown`, name);
    const height = await page.evaluate(() => document.documentElement.scrollHeight);
    assert.ok(height < unfilteredHeight / 10, `${name}: ${needles.length} rows left a page ${height} px high`);
    assert.deepStrictEqual(await rowsSeenScrolling(page), needles, `${name}: scrolling through "needle"`);

    await typeInBox(page, '');
    assert.strictEqual(await page.$eval('#shown', (s) => s.textContent), '', name);
    for (const fraction of [0.3, 0.7, 1]) {
      await scrollTo(page, fraction);
      const rows = await inSight(page);
      assert.ok(consecutive(rows), `${name}: all rows back, at ${fraction} of the page: ${rows}`);
    }
    assert.ok((await inSight(page)).includes(1), `${name}: the last row at the end`);

    // The switch flipped far down the page (typing in the box scrolls the
    // page back up to it), then alone and with words.
    const current = all.filter((n) => !obsoleted(n));
    await scrollTo(page, 0.6);
    await flipSwitch(page);
    assert.strictEqual(await page.$eval('#shown', (s) => s.textContent), `${current.length} of 2000 shown`, name);
    let rows = await inSight(page);
    assert.ok(consecutive(rows, (n) => !obsoleted(n)), `${name}: obsoleted hidden far down, in sight: ${rows}`);
    await flipSwitch(page);
    rows = await inSight(page);
    assert.ok(consecutive(rows), `${name}: obsoleted shown again far down, in sight: ${rows}`);
    await flipSwitch(page);
    for (const fraction of [0, 0.5, 1]) {
      await scrollTo(page, fraction);
      rows = await inSight(page);
      assert.ok(consecutive(rows, (n) => !obsoleted(n)), `${name}: obsoleted hidden, at ${fraction}: ${rows}`);
    }
    await typeInBox(page, 'needle');
    assert.deepStrictEqual(await rowsSeenScrolling(page), needles.filter((n) => !obsoleted(n)),
                           `${name}: "needle" without the obsoleted`);

    // Idle: every group is back in the browser's care, its rows as shown, so
    // that the browser's search and printing see what the reader sees.
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 1500)));
    const idle = await page.$$eval('#rfcs tbody', (groups) => ({
      setAside: groups.filter((group) => group.getAttribute('hidden') === 'until-found').length,
      shown: groups.filter((group) => !group.hidden).flatMap((group) => Array.from(group.rows))
        .filter((row) => !row.hidden).map((row) => Number(row.dataset.n)),
    }));
    assert.strictEqual(idle.setAside, 0, `${name}: groups still set aside when idle`);
    assert.deepStrictEqual(idle.shown, needles.filter((n) => !obsoleted(n)), `${name}: rows shown when idle`);

    // Printed in the keystroke's task, before any group far down had its
    // turn: their rows too are there to print, and only those ("writer" is
    // in every even row). Looked at in that task too, as the browser would
    // print it, before the page is idle: a row shown in a group shown.
    const printed = await writerThen(page, 'print');
    assert.deepStrictEqual(printed, current.filter((n) => n % 2 === 0), `${name}: rows printed`);
    // On paper, no row is skipped as out of sight.
    await page.emulateMediaType('print');
    assert.deepStrictEqual(await page.$$eval('#rfcs tbody tr', (rows) =>
      rows.filter((row) => row.checkVisibility({ contentVisibilityAuto: true })).map((row) => Number(row.dataset.n))),
    printed, `${name}: rows drawn in print`);
    await page.emulateMediaType(null);

    // The browser's search, opened in the keystroke's task too, finds no row
    // the filter leaves out: a group still waiting for the keystroke is
    // brought up to date or set aside (and brought up to date when searched).
    const findable = await writerThen(page, 'search');
    const strays = findable.filter((n) => obsoleted(n) || n % 2 !== 0);
    assert.deepStrictEqual(strays, [], `${name}: rows the search finds though the filter leaves them out`);

    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.ok(overflow <= 0, `${name}: the page scrolls sideways by ${overflow} px`);
    await page.close();
  }
  console.log(`${file}: 2,000 rows filtered and scrolled through at two widths`);
});
