// Times the library index page's search in one browser, the page opened from
// disk: each query typed into the box key by key, from the last keystroke to
// settled results (tests/browser/search_box.js says what settled means),
// the keys once as fast as the browser takes them and once at a reader's
// pace.
// Cold: each query on a page just opened in a browser context of its own
// (empty caches), typed once the page has loaded. Warm: the queries one after
// another on one page, each the next query there. Then the page's memory after
// 20 queries: in Chromium its JS heap (the engine's own count, before and
// after a collection); in Firefox, which tells a page nothing of its heap,
// the resident memory of the content process that shows the page, at load
// and after the queries. Prints the figures next to the targets.
// usage: node search.js INDEX.html
// NODE_PATH must hold puppeteer-core; TOCSMITH_BROWSER=firefox for Firefox
// (tests/browser/browser.js), TOCSMITH_CHROMIUM or TOCSMITH_FIREFOX names
// the browser.
'use strict';
const fs = require('fs');
const path = require('path');
const { kind: browserName, fileUrl, run } = require(path.join(__dirname, '..', 'tests', 'browser', 'browser.js'));
const { ask } = require(path.join(__dirname, '..', 'tests', 'browser', 'search_box.js'));

const [file] = process.argv.slice(2);
const firefox = browserName === 'firefox';
const url = fileUrl(file);

// The commonest words first, then what readers look for: names, numbers,
// phrases, prefixes, a word no RFC holds.
const QUERIES = [
  'the', 'must', 'the protocol', 'of the', 'a', 'should not', 'security considerations',
  'tcp', 'three-way handshake', 'SETTINGS_MAX_FRAME_SIZE', '0-RTT', 'DNS message compression',
  'base64 alphabet', 'connection', 'retransmission timeout', 'quic stream', 'RFC 7540',
  'the server must', 'cache-control', 'ipv6 address', 'authentication', 'message format',
  'tls handshake', 'congestion control', 'resource record', 'error codes', 'hop-by-hop',
  'transmis', 'zzqxv', 'HTTP/2',
];
const HEAP_AFTER = 20;
// A reader who types 120 words a minute presses a key every 100 ms.
const READER_DELAY = 100;
const TARGETS = { coldMedian: 100, coldP95: 300, warmP95: 50, heapMB: 100 };

const quantile = (values, q) => {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
};
const ms = (v) => (Number.isFinite(v) ? `${v.toFixed(1)} ms` : 'n/a');
const verdict = (v, limit) => (Number.isFinite(v) && v <= limit ? 'ok' : 'MISSED');

// The page opened and drawn, as a reader sees it before typing.
async function open(context) {
  const page = await context.newPage();
  await page.goto(url, { waitUntil: 'load' });
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return page;
}

// Firefox's content processes that show tabs (descendants of the browser's
// process, started through its fork server) and their resident memory, in kB.
function contentProcesses(browser) {
  const root = browser.process() && browser.process().pid;
  if (!root) return [];
  const processes = [];
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const status = fs.readFileSync(`/proc/${name}/status`, 'utf8');
      processes.push({
        pid: Number(name),
        parent: Number((/PPid:\s+(\d+)/.exec(status) || [])[1]),
        rssKB: Number((/VmRSS:\s+(\d+)/.exec(status) || [])[1] || 0),
        tab: /\btab$/.test(fs.readFileSync(`/proc/${name}/cmdline`, 'utf8').replace(/\0+$/, '')),
      });
    } catch {
      // gone while we looked
    }
  }
  const ours = new Set([root]);
  for (let grown = true; grown;) {
    grown = false;
    for (const p of processes) {
      if (!ours.has(p.pid) && ours.has(p.parent)) {
        ours.add(p.pid);
        grown = true;
      }
    }
  }
  return processes.filter((p) => p.tab && ours.has(p.pid));
}

// Each query cold and warm (see above), its keys `delay` ms apart; the
// page's memory after HEAP_AFTER warm queries when `heapToo`.
async function timeQueries(browser, delay, heapToo) {
  const cold = [];
  const slow = [];
  for (const query of QUERIES) {
    const context = await browser.createBrowserContext();
    try {
      const page = await open(context);
      const time = await ask(page, query, { delay });
      cold.push(time.ms);
      if (time.gaveUp) slow.push(query);
    } finally {
      await context.close();
    }
  }

  const page = await open(browser);
  const atLoad = firefox ? contentProcesses(browser) : [];
  const warm = [];
  let signal = false;
  let heap = '';
  for (const [k, query] of QUERIES.entries()) {
    const time = await ask(page, query, { delay });
    signal = signal || time.signal;
    if (time.gaveUp) slow.push(query);
    if (k > 0) warm.push(time.ms);
    if (!heapToo || k + 1 !== HEAP_AFTER) continue;
    if (firefox) {
      const before = new Map(atLoad.map((p) => [p.pid, p.rssKB]));
      const now = contentProcesses(browser).filter((p) => before.has(p.pid));
      const grown = now.sort((a, b) => (b.rssKB - before.get(b.pid)) - (a.rssKB - before.get(a.pid)))[0];
      heap = grown
        ? `the page's content process: ${(before.get(grown.pid) / 1024).toFixed(1)} MB resident at load, ` +
          `${(grown.rssKB / 1024).toFixed(1)} MB after ${HEAP_AFTER} queries (Firefox tells no JS heap)`
        : 'not measured: no content process found';
    } else {
      const session = await page.createCDPSession();
      const used = (await session.send('Runtime.getHeapUsage')).usedSize / 2 ** 20;
      await session.send('HeapProfiler.collectGarbage');
      const kept = (await session.send('Runtime.getHeapUsage')).usedSize / 2 ** 20;
      await session.detach();
      heap = `${used.toFixed(1)} MB used, ${kept.toFixed(1)} MB after a collection (limit ${TARGETS.heapMB})  ` +
        verdict(used, TARGETS.heapMB);
    }
  }
  await page.close();
  return { cold, warm, slow, signal, heap };
}

function report({ cold, warm, slow }, pace) {
  const coldMedian = quantile(cold, 0.5);
  const coldP95 = quantile(cold, 0.95);
  const warmP95 = quantile(warm, 0.95);
  console.log(`    keys ${pace}:`);
  console.log(`      cold, each on a page just opened: median ${ms(coldMedian)} (limit ${TARGETS.coldMedian})  ` +
    `${verdict(coldMedian, TARGETS.coldMedian)}, p95 ${ms(coldP95)} (limit ${TARGETS.coldP95})  ` +
    `${verdict(coldP95, TARGETS.coldP95)}`);
  console.log(`      warm, the next query on the same page: median ${ms(quantile(warm, 0.5))}, p95 ${ms(warmP95)} ` +
    `(limit ${TARGETS.warmP95})  ${verdict(warmP95, TARGETS.warmP95)}`);
  const slowestOf = (times, queries) => times.map((t, k) => [t, queries[k]]).filter(([t]) => Number.isFinite(t))
    .sort((a, b) => b[0] - a[0]).slice(0, 3).map(([t, q]) => `"${q}" ${t.toFixed(0)}`).join(', ');
  console.log(`      the slowest, cold: ${slowestOf(cold, QUERIES)}; warm: ${slowestOf(warm, QUERIES.slice(1))} (ms)`);
  if (slow.length) console.log(`      did not settle within 15 s: ${[...new Set(slow)].join(', ')}`);
}

run(async (browser) => {
  const fast = await timeQueries(browser, 0, true);
  const paced = await timeQueries(browser, READER_DELAY, false);
  console.log(`  ${browserName}, ${QUERIES.length} queries, from the last keystroke to settled results ` +
    `(${fast.signal ? "the page's own signal: #search no longer aria-busy" : 'no signal from the page: 30 ms without a change to the results'}):`);
  report(fast, 'as fast as the browser takes them (each query pays for the look-ups of all it began with)');
  report(paced, `${READER_DELAY} ms apart, a fast reader's pace`);
  console.log(`    memory after ${HEAP_AFTER} queries: ${fast.heap}`);
});
