// Times the library index page's full-text search in Chromium: each query
// put into the box at once, from its input event to its results drawn (the
// pause the page waits for the typing to end included), first with the
// search files still to load, then again with them in memory; and the
// page's heap after them all.
// usage: node library_search.js INDEX.html
// NODE_PATH must hold puppeteer-core; TOCSMITH_CHROMIUM names the browser.
'use strict';
const path = require('path');
const { openFile, run } = require(path.join(__dirname, '..', 'tests', 'browser', 'browser.js'));

const queries = [
  'three-way handshake', 'the protocol', 'congestion window', 'DNS message compression', '"connection establishment"',
  'http/2 settings', 'retransmission timeout', 'rfc 793', 'transmission control protocol state machine', 'mime bound',
];

run(async (browser) => {
  const page = await openFile(browser, process.argv[2]);
  const time = (text) => page.evaluate(async (text) => {
    const box = document.getElementById('filter');
    const panel = document.getElementById('search');
    const start = performance.now();
    box.value = text;
    box.dispatchEvent(new Event('input'));
    while (panel.dataset.query !== text || panel.hasAttribute('aria-busy')) await new Promise((resolve) => setTimeout(resolve, 2));
    return performance.now() - start;
  }, text);
  const rounds = [];
  for (const round of ['loading', 'in memory']) {
    const times = [];
    for (const text of queries) times.push({ text, ms: await time(text) });
    await time('');
    rounds.push({ round, times });
  }
  const cdp = await page.createCDPSession();
  await cdp.send('HeapProfiler.collectGarbage');
  const heap = (await page.metrics()).JSHeapUsedSize / 1048576;
  const line = rounds.map(({ round, times }) => {
    const sorted = times.map((t) => t.ms).sort((a, b) => a - b);
    const slowest = times.reduce((a, b) => (b.ms > a.ms ? b : a));
    return `${round}: median ${sorted[sorted.length >> 1].toFixed(0)} ms, slowest ${slowest.ms.toFixed(0)} ms ("${slowest.text}")`;
  }).join('; ');
  console.log(`${queries.length} queries, ${line}; heap ${heap.toFixed(1)} MB (limit 100)  ${heap < 100 ? 'ok' : 'MISSED'}`);
});
