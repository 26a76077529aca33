// The linked pages of every text file in the given folders, read on a phone
// (360 px, device scale 2) and on a desktop (1280 px) in Chromium: on the
// phone every line laid out by hand is still one whole line, the page never
// scrolls sideways as a whole and jumps to headings land below the bar; on
// the desktop the elements that group lines change no line box. Over the
// pages of the last folder (real RFCs; the fixtures are made of figures
// above all) at most 10 % of the text's line boxes reach past the right
// edge. A folder that does not exist is skipped.
// usage: node phone_view_test.js TOCSMITH_CLI FOLDER... REAL_RFC_FOLDER
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { openFile, run } = require(process.env.TOCSMITH_BROWSER_HELPER);
const { measure, lineBoxes, sameLineBoxes, headingIds, jumpFault } = require(path.join(__dirname, 'phone_view.js'));

const [cli, ...folders] = process.argv.slice(2);

// Converts the text files of `folder` into `work`; gives the pages made.
function convert(folder, work) {
  const inputs = fs.readdirSync(folder).filter((name) => name.endsWith('.txt')).sort();
  for (const name of inputs) fs.copyFileSync(path.join(folder, name), path.join(work, name));
  if (inputs.length > 0) {
    execFileSync(cli, ['--style', 'linked', '-q', ...inputs.map((name) => path.join(work, name))], { stdio: 'inherit' });
  }
  return inputs.map((name) => path.join(work, name.replace(/\.txt$/, '.html')));
}

run(async (browser) => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tocsmith-phone-'));
  const faults = [];
  let share = null;
  try {
    for (const [index, folder] of folders.entries()) {
      if (!fs.existsSync(folder)) {
        console.log(`${folder}: skipped, no such folder`);
        continue;
      }
      const totals = { pages: 0, lineBoxes: 0, past: 0, laidOut: 0, kept: 0 };
      for (const file of convert(folder, work)) {
        const name = path.basename(file);
        const phone = await openFile(browser, file, { width: 360, height: 740, mobile: true });
        const m = await measure(phone);
        if (m.overflow > 0) faults.push(`${name}: the page scrolls sideways by ${m.overflow} px`);
        for (const line of m.broken) faults.push(`${name}: a laid-out line is broken: ${JSON.stringify(line)}`);
        for (const id of await headingIds(phone, 4)) {
          const fault = await jumpFault(phone, id);
          if (fault) faults.push(`${name}: ${fault}`);
        }
        await phone.close();

        const desktop = await openFile(browser, file, { width: 1280, height: 800 });
        if (!sameLineBoxes(await lineBoxes(desktop), await lineBoxes(desktop, true))) {
          faults.push(`${name}: at 1280 px the blocks move the text`);
        }
        await desktop.close();

        console.log(`${name.padEnd(28)} line boxes ${String(m.lineBoxes).padStart(6)}  past the edge ` +
          `${String(m.past).padStart(5)}  laid-out lines kept ${m.kept}/${m.laidOut}`);
        totals.pages += 1;
        totals.lineBoxes += m.lineBoxes;
        totals.past += m.past;
        totals.laidOut += m.laidOut;
        totals.kept += m.kept;
      }
      const folderShare = totals.lineBoxes ? (100 * totals.past) / totals.lineBoxes : 0;
      console.log(`${folder}: ${totals.pages} pages, ${totals.past} of ${totals.lineBoxes} line boxes past the ` +
        `edge (${folderShare.toFixed(1)} %), laid-out lines kept ${totals.kept}/${totals.laidOut}`);
      assert.ok(totals.pages > 0, `no pages in ${folder}`);
      if (index === folders.length - 1) share = folderShare;
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  assert.deepStrictEqual(faults.slice(0, 20), []);
  if (share !== null) {
    assert.ok(share <= 10, `${share.toFixed(1)} % of the line boxes reach past the edge, more than 10 %`);
  }
});
