// The index page's search as readers use it, over a library of the search
// fixtures made by the real command line: typed key by key, the box lists
// the sections that hold the words, the best first, with the words marked in
// a quote of each; a phrase in quotes, the last word as a prefix, an RFC's
// number; the switch that hides obsoleted RFCs; index.html?q= opens with the
// results; the arrow keys and Enter open a result at its heading, where the
// words are highlighted in that section alone and the text is left as it
// was; Escape clears. A library whose search files are missing says so.
// Screenshots at 360 px, light and dark, are left in SCREENSHOTS to be
// looked at.
// usage: node search_page_test.js LIBRARY SCREENSHOTS
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { kind, newTab, openFile, fileUrl, run } = require(process.env.TOCSMITH_BROWSER_HELPER);

const [library, screenshots] = process.argv.slice(2);
const index = path.join(library, 'index.html');

// Waits until the results shown answer what the box holds.
async function settled(page) {
  await page.waitForFunction(() => {
    const panel = document.getElementById('search');
    return !panel.hasAttribute('aria-busy') && panel.dataset.query === document.getElementById('filter').value;
  }, { timeout: 20000 });
}

// What the page shows of its results: for each, its link (without the
// query), its RFC, what it says of obsoletion and the words marked in its
// quote; and the note.
async function shown(page) {
  await settled(page);
  return page.evaluate(() => ({
    note: document.getElementById('search-note').hidden ? '' : document.getElementById('search-note').textContent,
    results: [...document.querySelectorAll('#results > li')].map((item) => {
      const link = item.querySelector('a.hit');
      const href = link.getAttribute('href');
      return {
        target: href.replace(/\?[^#]*/, ''),
        query: new URLSearchParams(href.replace(/^[^?]*|#.*$/g, '')).get('q'),
        heading: link.textContent,
        rfc: (item.querySelector('.rfc') || {}).textContent,
        obsoleted: (item.querySelector('.obsoleted') || {}).textContent,
        marks: [...item.querySelectorAll('.snippet mark')].map((mark) => mark.textContent.toLowerCase()),
      };
    }),
  }));
}

// Types `text` into the box key by key, in place of what it held.
async function typeInto(page, text) {
  await page.$eval('#filter', (box) => { box.focus(); box.select(); });
  await page.keyboard.press('Backspace');
  if (text) await page.type('#filter', text);
  return shown(page);
}

// The rows of the table the filter leaves.
const tableRows = (page) => page.$$eval('#rfcs tbody tr', (rows) => rows.filter((row) => !row.hidden).map((row) => row.dataset.n));

const cases = [
  {
    name: 'a compound and a word: the successor first, the obsoleted RFC below it',
    typed: 'three-way handshake',
    check(seen) {
      assert.deepStrictEqual(seen.results.slice(0, 2).map((r) => r.target), ['rfc8102.html#section-2', 'rfc8101.html#section-2.1']);
      assert.ok(seen.results[0].marks.includes('three-way') && seen.results[0].marks.includes('handshake'), seen.results[0].marks);
      assert.strictEqual(seen.results[1].obsoleted, 'obsoleted by RFC 8102');
      assert.strictEqual(seen.results[0].query, 'three-way handshake');
    },
  },
  {
    name: 'a section that lacks one of the words is still found',
    typed: 'DNS message compression',
    check(seen) {
      const targets = seen.results.map((r) => r.target);
      assert.ok(targets.includes('rfc8101.html#section-3') && targets.includes('rfc8102.html#section-3'), targets);
    },
  },
  {
    name: 'a phrase in quotes: only where its words stand together',
    typed: '"credit window"',
    check(seen) {
      assert.deepStrictEqual(seen.results.map((r) => r.target), ['rfc8102.html#section-4']);
      assert.ok(seen.results[0].marks.includes('credit') && seen.results[0].marks.includes('window'), seen.results[0].marks);
    },
  },
  {
    name: 'the same words without quotes: wherever they are',
    typed: 'credit window',
    check(seen) {
      assert.strictEqual(seen.results[0].target, 'rfc8102.html#section-4');
      assert.ok(seen.results.some((r) => r.target === 'rfc8103.html#section-2'), seen.results.map((r) => r.target));
    },
  },
  {
    name: 'the last word as a prefix while it is typed',
    typed: 'gadget recor',
    check(seen) {
      assert.strictEqual(seen.results[0].target, 'rfc8103.html#section-2');
      assert.ok(seen.results[0].marks.includes('records'), seen.results[0].marks);
    },
  },
  {
    name: 'an RFC number alone: that RFC first',
    typed: '8103',
    check(seen) {
      assert.strictEqual(seen.results[0].target.replace(/#.*/, ''), 'rfc8103.html');
      assert.strictEqual(seen.results[0].rfc, 'RFC 8103');
    },
    rows: ['8103'],
  },
  {
    name: '"RFC" and a number with words: that RFC\'s sections first',
    typed: 'RFC 8101 compression',
    check(seen) {
      assert.strictEqual(seen.results[0].target, 'rfc8101.html#section-3');
    },
  },
  {
    name: 'a word past ASCII: its postings and its quote read as the library wrote them',
    typed: 'Smörgåsbord',
    check(seen) {
      assert.strictEqual(seen.results[0].target, 'showcase_rfc.html#section-2.1');
      assert.deepStrictEqual(seen.results[0].marks, ['smörgåsbord']);
    },
  },
  {
    name: 'words no section holds',
    typed: 'zebra quagga',
    check(seen) {
      assert.deepStrictEqual(seen.results, []);
      assert.match(seen.note, /No section/);
    },
  },
];

run(async (browser) => {
  const errors = [];
  const watch = (page) => page.on('pageerror', (error) => errors.push(error.message));

  // The files of search/ the page asks for, as it inserts their scripts.
  const page = await newTab(browser);
  await page.evaluateOnNewDocument(() => {
    window.searchFilesAsked = [];
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const node of change.addedNodes) {
          if (node.localName === 'script' && node.src) window.searchFilesAsked.push(node.src.replace(/^.*\/search\//, ''));
        }
      }
    }).observe(document, { childList: true, subtree: true });
  });
  await page.goto(fileUrl(index), { waitUntil: 'load' });
  watch(page);
  const asked = () => page.evaluate(() => window.searchFilesAsked.slice());
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 200))));
  assert.deepStrictEqual(await asked(), [], 'search files asked for before the box was used');
  await page.focus('#filter');
  await page.waitForFunction(() => window.searchFilesAsked.length > 0);
  assert.deepStrictEqual(await asked(), ['manifest.js'], 'the box in focus asks for the manifest alone');
  for (const c of cases) {
    const seen = await typeInto(page, c.typed);
    try {
      c.check(seen);
      if (c.rows) assert.deepStrictEqual(await tableRows(page), c.rows);
    } catch (error) {
      throw new Error(`${kind}, ${c.name}: ${error.message}\n${JSON.stringify(seen, null, 1)}`);
    }
  }

  // The switch hides the obsoleted RFC's sections.
  await typeInto(page, 'three-way handshake');
  await page.click('#hide-obsoleted');
  let seen = await shown(page);
  assert.deepStrictEqual(seen.results.map((r) => r.target), ['rfc8102.html#section-2'], 'obsoleted hidden');
  await page.click('#hide-obsoleted');
  seen = await shown(page);
  assert.strictEqual(seen.results.length, 2, 'obsoleted shown again');

  // Each file was asked for once, however many queries needed it.
  const files = await asked();
  assert.deepStrictEqual(files.filter((file, i) => files.indexOf(file) !== i), [], 'files asked for twice');
  assert.ok(files.some((file) => file.startsWith('t-')) && files.some((file) => file.startsWith('p-')), files);

  // Down twice and Enter: the second result, at its heading.
  await page.focus('#filter');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  assert.strictEqual(await page.$eval('#results li[aria-current]', (item) => item.id), 'result-1');
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.keyboard.press('Enter')]);
  const arrived = new URL(page.url());
  assert.deepStrictEqual([path.basename(arrived.pathname), arrived.searchParams.get('q'), arrived.hash],
    ['rfc8101.html', 'three-way handshake', '#section-2.1'], 'Enter opens the chosen result');
  watch(page);
  const marked = await page.evaluate(() => {
    const highlight = CSS.highlights.get('search');
    const heading = document.getElementById('section-2.1');
    const next = document.getElementById('section-3');
    const inSection = (node) => (heading.compareDocumentPosition(node) & Node.DOCUMENT_POSITION_FOLLOWING || heading.contains(node)) &&
      next.compareDocumentPosition(node) & Node.DOCUMENT_POSITION_PRECEDING;
    const ranges = highlight ? [...highlight] : [];
    return {
      words: ranges.map((range) => range.toString().toLowerCase()),
      outside: ranges.filter((range) => !inSection(range.startContainer)).map((range) => range.toString()),
      main: document.querySelector('main').textContent,
      top: heading.getBoundingClientRect().top,
      window: window.innerHeight,
    };
  });
  assert.deepStrictEqual(marked.words, ['three-way', 'handshake', 'three-way', 'handshake', 'handshake'], 'highlighted words');
  assert.deepStrictEqual(marked.outside, [], 'words highlighted outside the section');
  assert.ok(marked.top >= 0 && marked.top < marked.window - 50, `the heading is at ${marked.top} px`);
  const plain = await openFile(browser, path.join(library, 'rfc8101.html'));
  assert.strictEqual(await plain.$eval('main', (main) => main.textContent), marked.main, 'the highlight changed the text');
  assert.strictEqual(await plain.evaluate(() => CSS.highlights.has('search')), false, 'a highlight without a search');
  await plain.close();

  // Typed and Enter at once, before the results: the first of them opens.
  await page.goto(fileUrl(index), { waitUntil: 'load' });
  await page.type('#filter', 'flow control');
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.keyboard.press('Enter')]);
  assert.strictEqual(path.basename(page.url()), 'rfc8102.html?q=flow%20control#section-4', 'Enter before the results');

  // Back on the index page, Escape clears the box, the results and the filter.
  await page.goto(fileUrl(index), { waitUntil: 'load' });
  await typeInto(page, 'handshake');
  await page.focus('#filter');
  await page.keyboard.press('Escape');
  seen = await shown(page);
  assert.deepStrictEqual([await page.$eval('#filter', (box) => box.value), seen.results.length,
    await page.$eval('#search', (panel) => panel.hidden)], ['', 0, true], 'Escape');
  assert.strictEqual((await tableRows(page)).length, 3, 'Escape leaves every row');
  await page.close();

  // An address with q= opens with its results, the box filled, light and
  // dark at a phone's width.
  for (const dark of [false, true]) {
    const phone = await openFile(browser, index + '?q=' + encodeURIComponent('three-way handshake'),
      { width: 360, height: 740, mobile: true, dark });
    watch(phone);
    seen = await shown(phone);
    assert.strictEqual(await phone.$eval('#filter', (box) => box.value), 'three-way handshake');
    assert.strictEqual(seen.results[0].target, 'rfc8102.html#section-2', `?q=, ${dark ? 'dark' : 'light'}`);
    const overflow = await phone.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.ok(overflow <= 0, `360 px: the page scrolls sideways by ${overflow} px`);
    fs.mkdirSync(screenshots, { recursive: true });
    await phone.screenshot({ path: path.join(screenshots, `search-${kind}-360-${dark ? 'dark' : 'light'}.png`) });
    await phone.close();
  }

  // Without its manifest, or with a file of the index gone, the page says so.
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tocsmith-search-'));
  try {
    for (const [name, gone, note] of [
      ['no manifest', (files) => files.filter((file) => file === 'manifest.js'), /not available/],
      ['no posting shard', (files) => files.filter((file) => file.startsWith('p-')), /missing/],
    ]) {
      const copy = path.join(work, name.replace(/ /g, '-'));
      fs.cpSync(library, copy, { recursive: true });
      for (const file of gone(fs.readdirSync(path.join(copy, 'search')))) fs.rmSync(path.join(copy, 'search', file));
      const broken = await openFile(browser, path.join(copy, 'index.html'));
      watch(broken);
      seen = await typeInto(broken, 'handshake');
      assert.deepStrictEqual(seen.results, [], name);
      assert.match(seen.note, note, name);
      assert.deepStrictEqual(await typeInto(broken, '8102').then((s) => s.note.length > 0), true, `${name}: a second search`);
      await broken.close();
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }

  // Without JavaScript the page says that search needs it.
  if (kind === 'chromium') {
    const bare = await browser.newPage();
    await bare.setJavaScriptEnabled(false);
    await bare.goto(fileUrl(index), { waitUntil: 'load' });
    assert.match(await bare.$eval('header', (header) => header.innerText), /needs JavaScript/);
    await bare.close();
  }

  assert.deepStrictEqual(errors, [], 'errors in the pages');
  console.log(`${kind}: ${cases.length} queries, the switch, the keys, the highlight, ?q=, missing files checked`);
});
