// Prints the phone figures of the linked style per RFC era (before 1990,
// 1990-2009, 2010 on; the year of the header's date) for two builds of
// tocsmith-cli, before and after a change: the share of the text's line
// boxes past the right edge at 360 px (device scale 2), the laid-out lines
// kept whole, and the pages whose line boxes at 1280 px are the same in both.
// usage: node phone_figures.js BEFORE_CLI AFTER_CLI RFC_FOLDER
//   (NODE_PATH and TOCSMITH_CHROMIUM as for the browser tests)
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { openFile, run } = require(path.join(__dirname, 'browser.js'));
const { measure, lineBoxes, sameLineBoxes } = require(path.join(__dirname, 'phone_view.js'));

const [beforeCli, afterCli, folder] = process.argv.slice(2);
if (!folder) {
  console.error('usage: node phone_figures.js BEFORE_CLI AFTER_CLI RFC_FOLDER');
  process.exit(2);
}

// The year of the date in the RFC's header ("September 1981"), or null.
function headerYear(file) {
  const head = fs.readFileSync(file, 'latin1').split('\n').slice(0, 40).join('\n');
  const match = head.match(/(?:January|February|March|April|May|June|July|August|September|October|November|December)\s+((?:19|20)\d\d)/);
  return match ? Number(match[1]) : null;
}

function era(year) {
  if (year === null) return 'no date';
  if (year < 1990) return 'before 1990';
  return year < 2010 ? '1990-2009' : '2010 on';
}

function convert(cli, inputs, dir) {
  fs.mkdirSync(dir);
  const copies = inputs.map((input) => path.join(dir, path.basename(input)));
  inputs.forEach((input, i) => fs.copyFileSync(input, copies[i]));
  execFileSync(cli, ['--style', 'linked', '-q', ...copies], { stdio: 'inherit' });
  return copies.map((copy) => copy.replace(/\.txt$/, '.html'));
}

const percent = (part, whole) => (whole ? ((100 * part) / whole).toFixed(1) + ' %' : '-');

run(async (browser) => {
  const inputs = fs.readdirSync(folder).filter((n) => n.endsWith('.txt')).sort().map((n) => path.join(folder, n));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tocsmith-figures-'));
  const eras = new Map();
  try {
    const before = convert(beforeCli, inputs, path.join(work, 'before'));
    const after = convert(afterCli, inputs, path.join(work, 'after'));
    for (let i = 0; i < inputs.length; ++i) {
      const name = era(headerYear(inputs[i]));
      if (!eras.has(name)) {
        eras.set(name, { pages: 0, boxesBefore: 0, pastBefore: 0, boxesAfter: 0, pastAfter: 0,
          laidOut: 0, kept: 0, laidOutBefore: 0, keptBefore: 0, sameWide: 0 });
      }
      const e = eras.get(name);
      const figures = [];
      for (const file of [before[i], after[i]]) {
        const page = await openFile(browser, file, { width: 360, height: 740, mobile: true });
        figures.push(await measure(page));
        await page.close();
      }
      const wide = [];
      for (const file of [before[i], after[i]]) {
        const page = await openFile(browser, file, { width: 1280, height: 800 });
        wide.push(await lineBoxes(page));
        await page.close();
      }
      e.pages += 1;
      e.boxesBefore += figures[0].lineBoxes;
      e.pastBefore += figures[0].past;
      e.laidOutBefore += figures[0].laidOut;
      e.keptBefore += figures[0].kept;
      e.boxesAfter += figures[1].lineBoxes;
      e.pastAfter += figures[1].past;
      e.laidOut += figures[1].laidOut;
      e.kept += figures[1].kept;
      e.sameWide += sameLineBoxes(wide[0], wide[1]) ? 1 : 0;
      console.error(`${path.basename(inputs[i])}: ${name}, past the edge ` +
        `${percent(figures[0].past, figures[0].lineBoxes)} -> ${percent(figures[1].past, figures[1].lineBoxes)}`);
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log('era           RFCs  past the edge before  after   laid-out lines kept (before / after)  same at 1280 px');
  const order = ['before 1990', '1990-2009', '2010 on', 'no date'];
  const all = { pages: 0, boxesBefore: 0, pastBefore: 0, boxesAfter: 0, pastAfter: 0, laidOut: 0, kept: 0,
    laidOutBefore: 0, keptBefore: 0, sameWide: 0 };
  const row = (name, e) => console.log(`${name.padEnd(13)} ${String(e.pages).padStart(4)}  ` +
    `${percent(e.pastBefore, e.boxesBefore).padStart(20)}  ${percent(e.pastAfter, e.boxesAfter).padStart(6)}   ` +
    `${`${e.keptBefore}/${e.laidOutBefore} / ${e.kept}/${e.laidOut}`.padStart(36)}  ${e.sameWide}/${e.pages}`);
  for (const name of order) {
    if (!eras.has(name)) continue;
    const e = eras.get(name);
    row(name, e);
    for (const key of Object.keys(all)) all[key] += e[key];
  }
  row('all', all);
});
