// Times the library index page's filter in Chromium: each keystroke of a few
// queries typed into the box, and the switch that hides obsoleted RFCs, from
// the input event to the rows laid out again (the script's work, style and
// layout). Prints the row count and the slowest and median keystroke.
// usage: node library_filter.js INDEX.html
// NODE_PATH must hold puppeteer-core; TOCSMITH_CHROMIUM names the browser.
'use strict';
const path = require('path');
const { openFile, run } = require(path.join(__dirname, '..', 'tests', 'browser', 'browser.js'));

run(async (browser) => {
  const page = await openFile(browser, process.argv[2]);
  const result = await page.evaluate(async () => {
    const box = document.getElementById('filter');
    const hide = document.getElementById('hide-obsoleted');
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const times = [], labels = [];
    // One keystroke: the event, then a forced layout, as the next frame
    // would do it.
    const keystroke = (value) => {
      const start = performance.now();
      box.value = value;
      box.dispatchEvent(new Event('input', { bubbles: true }));
      void document.body.offsetHeight;
      times.push(performance.now() - start);
      labels.push(value);
    };
    for (const query of ['hypertext transfer', 'bradner', 'proposed standard', '7230', 'zzz']) {
      for (let i = 1; i <= query.length; i++) {
        keystroke(query.slice(0, i));
        await frame();
      }
      for (let i = query.length - 1; i >= 0; i--) {
        keystroke(query.slice(0, i));
        await frame();
      }
    }
    for (let i = 0; i < 4; i++) {
      const start = performance.now();
      hide.click();
      void document.body.offsetHeight;
      times.push(performance.now() - start);
      await frame();
    }
    const worst = times.map((t, i) => [t, labels[i] === undefined ? '(switch)' : labels[i]]).sort((a, b) => b[0] - a[0]);
    times.sort((a, b) => a - b);
    return { rows: document.querySelectorAll('#rfcs tbody tr').length, count: times.length,
             median: times[Math.floor(times.length / 2)], max: times[times.length - 1],
             worst: worst.slice(0, 3).map(([t, l]) => `"${l}" ${t.toFixed(1)} ms`).join(', ') };
  });
  console.log(`${result.rows} rows, ${result.count} keystrokes: median ${result.median.toFixed(1)} ms, ` +
              `slowest ${result.max.toFixed(1)} ms (${result.worst})`);
});
