// Times the library index page's filter in Chromium: each keystroke of a few
// queries typed into the box, and the switch that hides obsoleted RFCs, from
// the input event to the rows laid out again (the script's work, style and
// layout), and from the input event to the end of the next frame, which
// also holds what the browser leaves to it (rows coming into sight, paint).
// Prints the row count and the median and slowest keystroke of each, and
// the same two figures in the page's main-thread time (its thread clock, from
// a trace of marks around each keystroke): what the page's own work costs,
// steady where a busy machine stretches the wall-clock figures.
// usage: node library_filter.js INDEX.html
// NODE_PATH must hold puppeteer-core; TOCSMITH_CHROMIUM names the browser.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { openFile, run } = require(path.join(__dirname, '..', 'tests', 'browser', 'browser.js'));

run(async (browser) => {
  const page = await openFile(browser, process.argv[2]);
  const tracePath = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'library-filter-')), 'trace.json');
  await page.tracing.start({ path: tracePath, categories: ['blink.user_timing'] });
  const result = await page.evaluate(async () => {
    const box = document.getElementById('filter');
    const hide = document.getElementById('hide-obsoleted');
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const times = [], labels = [], painted = [];
    // One keystroke: the event, then a forced layout, as the next frame
    // would do it; then the rest of that frame.
    const keystroke = async (value, act) => {
      const k = labels.length;
      performance.mark(`start ${k}`);
      const start = performance.now();
      act();
      void document.body.offsetHeight;
      times.push(performance.now() - start);
      performance.mark(`laid out ${k}`);
      labels.push(value);
      await frame();
      painted.push(performance.now() - start);
      performance.mark(`painted ${k}`);
    };
    const type = (value) => () => {
      box.value = value;
      box.dispatchEvent(new Event('input', { bubbles: true }));
    };
    for (const query of ['hypertext transfer', 'bradner', 'proposed standard', '7230', 'zzz']) {
      for (let i = 1; i <= query.length; i++) await keystroke(query.slice(0, i), type(query.slice(0, i)));
      for (let i = query.length - 1; i >= 0; i--) await keystroke(query.slice(0, i), type(query.slice(0, i)));
    }
    for (let i = 0; i < 4; i++) await keystroke('(switch)', () => hide.click());
    return { rows: document.querySelectorAll('#rfcs tbody tr').length, labels, times, painted };
  });
  await page.tracing.stop();
  const marks = new Map();
  for (const event of JSON.parse(fs.readFileSync(tracePath, 'utf8')).traceEvents) {
    if (event.tts !== undefined && (event.cat || '').includes('blink.user_timing')) marks.set(event.name, event.tts / 1000);
  }
  fs.rmSync(path.dirname(tracePath), { recursive: true });
  const threadTime = (end) => result.labels.map((_, k) => marks.get(`${end} ${k}`) - marks.get(`start ${k}`));
  const summary = (list) => {
    const worst = list.map((t, i) => [t, result.labels[i]]).sort((a, b) => b[0] - a[0]);
    const sorted = list.slice().sort((a, b) => a - b);
    return `median ${sorted[Math.floor(sorted.length / 2)].toFixed(1)} ms, slowest ${sorted[sorted.length - 1].toFixed(1)} ms (` +
           worst.slice(0, 3).map(([t, l]) => `${l === '(switch)' ? l : `"${l}"`} ${t.toFixed(1)} ms`).join(', ') + ')';
  };
  console.log(`${result.rows} rows, ${result.labels.length} keystrokes: ${summary(result.times)}; ` +
              `to the next frame: ${summary(result.painted)}`);
  console.log(`    main-thread time: ${summary(threadTime('laid out'))}; to the next frame: ${summary(threadTime('painted'))}`);
});
