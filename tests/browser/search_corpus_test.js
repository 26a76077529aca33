// The index page's search over a library of real RFCs: queries whose
// answer a reader knows find it among the first results, and a long session
// of queries keeps the page's memory bounded (in Chromium, which tells its
// heap).
// usage: node search_corpus_test.js LIBRARY
'use strict';
const assert = require('assert');
const path = require('path');
const { kind, openFile, run } = require(process.env.TOCSMITH_BROWSER_HELPER);

const [library] = process.argv.slice(2);

async function resultsFor(page, text) {
  await page.$eval('#filter', (box) => { box.focus(); box.select(); });
  await page.keyboard.press('Backspace');
  await page.type('#filter', text);
  await page.waitForFunction(() => {
    const panel = document.getElementById('search');
    return !panel.hasAttribute('aria-busy') && panel.dataset.query === document.getElementById('filter').value;
  }, { timeout: 60000 });
  return page.$$eval('#results a.hit', (links) => links.map((link) => link.getAttribute('href').replace(/\?[^#]*/, '')));
}

// Each query, and the sections of which one must be among its first results.
const known = [
  { typed: 'three-way handshake', among: 5, any: ['rfc793.html#section-3.4', 'rfc9293.html#section-3.5'] },
  { typed: 'DNS message compression', among: 20, any: ['rfc1035.html#section-4.1.4'] },
  { typed: 'SETTINGS_MAX_FRAME_SIZE', among: 5, any: ['rfc7540.html#section-6.5.2'] },
  { typed: '"message compression"', among: 3, any: ['rfc1035.html#section-4.1.4'] },
];
// A reader's session: these, some typed over again.
const session = [
  'transmission control', 'congestion window', 'http/2 settings', 'tls handshake', 'base64 alphabet',
  'ipv6 extension header', 'dns resource record', 'smtp reply codes', 'websocket closing handshake',
  'oauth authorization code', 'uri syntax', 'json number', 'quic stream', 'cache freshness',
  'retransmission timeout', 'three-way handshake', 'congestion window', 'message compression', 'rfc 2119', 'mime boundary',
];

run(async (browser) => {
  const page = await openFile(browser, path.join(library, 'index.html'));
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  for (const query of known) {
    const found = await resultsFor(page, query.typed);
    assert.ok(found.slice(0, query.among).some((target) => query.any.includes(target)),
      `${kind}: "${query.typed}": none of ${query.any} among the first ${query.among}: ${found.slice(0, query.among)}`);
  }
  for (const text of session) assert.ok((await resultsFor(page, text)).length > 0, `${kind}: nothing for "${text}"`);
  if (kind === 'chromium') {
    const cdp = await page.createCDPSession();
    await cdp.send('HeapProfiler.collectGarbage');
    const { JSHeapUsedSize } = await page.metrics();
    assert.ok(JSHeapUsedSize < 100 * 1024 * 1024, `${Math.round(JSHeapUsedSize / 1048576)} MB of heap after the session`);
    console.log(`heap after ${session.length + known.length} queries: ${(JSHeapUsedSize / 1048576).toFixed(1)} MB`);
  }
  assert.deepStrictEqual(errors, [], 'errors in the page');
  console.log(`${kind}: ${known.length} known answers found, ${session.length} more queries answered`);
});
