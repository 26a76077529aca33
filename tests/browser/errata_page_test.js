// A library page with errata as readers see it, on a phone (360 px) light
// and dark and on a desktop: the marks at the headings show their status
// and type in colours of their own, and lead to their errata; the errata
// stand after <main>, a reported one marked as not verified, a rejected one
// folded away; the page never scrolls sideways. Screenshots of each view
// (the status block, a marked heading, the errata) go to OUTPUT_FOLDER. On
// the index page the errata switch leaves only the RFCs with errata.
// usage: node errata_page_test.js TOCSMITH_CLI FIXTURE_FOLDER OUTPUT_FOLDER
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { openFile, run } = require(process.env.TOCSMITH_BROWSER_HELPER);

const [cli, fixtures, output] = process.argv.slice(2);
const views = [
  { name: '360-light', width: 360, height: 740, dark: false, mobile: true },
  { name: '360-dark', width: 360, height: 740, dark: true, mobile: true },
  { name: '1280-light', width: 1280, height: 800, dark: false },
];

run(async (browser) => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tocsmith-errata-'));
  try {
    fs.mkdirSync(path.join(work, 'in'));
    fs.copyFileSync(path.join(fixtures, 'showcase_rfc.txt'), path.join(work, 'in', 'rfc9998.txt'));
    // An RFC without errata, for the index page's switch.
    fs.copyFileSync(path.join(fixtures, 'sample_rfc.txt'), path.join(work, 'in', 'rfc9997.txt'));
    execFileSync(cli, ['--library', path.join(work, 'site'), '--errata', path.join(fixtures, 'errata-sample.json'), '-q',
      path.join(work, 'in')], { stdio: 'inherit' });
    fs.mkdirSync(output, { recursive: true });
    const file = path.join(work, 'site', 'rfc9998.html');
    for (const view of views) {
      const page = await openFile(browser, file, view);
      const seen = await page.evaluate(() => {
        const main = document.querySelector('main');
        const marks = [...document.querySelectorAll('.erratum-mark')].map((mark) => {
          const box = mark.getBoundingClientRect();
          const after = getComputedStyle(mark, '::after');
          return {
            href: mark.getAttribute('href'),
            inHeading: mark.closest('h2, h3, h4, h5, h6') !== null && main.contains(mark),
            words: after.content,
            width: box.width,
            color: getComputedStyle(mark).color,
            background: getComputedStyle(mark).backgroundColor,
            label: mark.getAttribute('aria-label'),
          };
        });
        const errata = document.querySelector('section.errata');
        const rejected = document.getElementById('eid9004');
        return {
          overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
          marks,
          mainText: main.textContent.includes('Verified'),
          afterMain: !!(main.compareDocumentPosition(errata) & Node.DOCUMENT_POSITION_FOLLOWING) && !main.contains(errata),
          reported: document.getElementById('eid9002').textContent.includes('not yet verified'),
          rejectedOpen: rejected.tagName === 'DETAILS' ? rejected.open : true,
          rejectedTextShown: rejected.querySelector('dl').checkVisibility(),
          errataRight: errata.getBoundingClientRect().right,
          width: innerWidth,
        };
      });
      const name = view.name;
      assert.ok(seen.overflow <= 0, `${name}: the page scrolls sideways by ${seen.overflow} px`);
      assert.deepStrictEqual(seen.marks.map((m) => m.href), ['#eid9001', '#eid9002'], `${name}: the marks`);
      for (const mark of seen.marks) {
        assert.ok(mark.inHeading, `${name}: ${mark.href} is not in a heading of <main>`);
        assert.ok(/Verified|Reported/.test(mark.words) && /Technical|Editorial/.test(mark.words),
          `${name}: ${mark.href} shows ${mark.words}`);
        assert.ok(mark.width > 20, `${name}: ${mark.href} is ${mark.width} px wide`);
        assert.ok(/^Erratum \d+: /.test(mark.label), `${name}: ${mark.href} is labelled ${mark.label}`);
      }
      assert.notStrictEqual(seen.marks[0].color, seen.marks[0].background, `${name}: a verified mark's colours`);
      assert.ok(!seen.mainText, `${name}: the marks' words are in the text of <main>`);
      assert.ok(seen.afterMain, `${name}: the errata are not after <main>`);
      assert.ok(seen.reported, `${name}: the reported erratum does not say it is not verified`);
      assert.ok(!seen.rejectedOpen && !seen.rejectedTextShown,
        `${name}: the rejected erratum is not folded away: ${seen.rejectedOpen} ${seen.rejectedTextShown}`);
      assert.ok(seen.errataRight <= seen.width, `${name}: the errata reach past the right edge`);

      await page.screenshot({ path: path.join(output, `errata-${name}-top.png`) });
      await page.evaluate(() => document.getElementById('section-2.1.1').scrollIntoView());
      await page.screenshot({ path: path.join(output, `errata-${name}-heading.png`) });
      // Following a mark lands on its erratum.
      await page.click('.erratum-mark[href="#eid9001"]');
      const landed = await page.evaluate(() => {
        const box = document.getElementById('eid9001').getBoundingClientRect();
        return { hash: location.hash, top: box.top, height: innerHeight };
      });
      assert.strictEqual(landed.hash, '#eid9001', `${name}: the mark does not lead to its erratum`);
      assert.ok(landed.top >= -1 && landed.top < landed.height, `${name}: the erratum is not in sight`);
      await page.screenshot({ path: path.join(output, `errata-${name}-errata.png`) });
      await page.close();
    }
    const index = await openFile(browser, path.join(work, 'site', 'index.html'));
    const shownRows = () => index.evaluate(() =>
      [...document.querySelectorAll('#rfcs tbody tr')].filter((row) => !row.hidden).map((row) => row.dataset.n));
    assert.deepStrictEqual(await shownRows(), ['9998', '9997'], 'the index before the switch');
    await index.click('#only-errata');
    assert.deepStrictEqual(await shownRows(), ['9998'], 'the index with only the RFCs with errata');
    await index.click('#only-errata');
    assert.deepStrictEqual(await shownRows(), ['9998', '9997'], 'the index after the switch is off again');
    await index.close();
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(`the errata page checked in ${views.length} views; screenshots in ${output}`);
});
