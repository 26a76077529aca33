// How well the library's search answers a reader: a library of the real
// corpus built by the real command line (with its search index), and every
// question of search_questions.json put into its index page's search box
// (the last three characters typed key by key), the page opened from disk.
// Prints, per question, the rank of the first result from the wanted RFC (or
// one the question accepts as well) and of the first that links to a wanted
// section, then the totals. Fails when fewer than 90 % of the questions find
// the RFC among the first five results, or fewer than 70 % of those that name
// sections find one of them there. In Firefox where TOCSMITH_BROWSER says so
// (browser.js). Exits with 77 (skipped) when the corpus or the index file is
// missing.
// usage: node search_relevance_test.js TOCSMITH_CLI CORPUS_DIR INDEX_FILE QUESTIONS
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { kind: browserName, fileUrl, run } = require(process.env.TOCSMITH_BROWSER_HELPER);
const { ask, results } = require(path.join(__dirname, 'search_box.js'));

const [cli, corpus, indexFile, questionsFile] = process.argv.slice(2);
const FIRST = 5;
const WANTED_RFC_SHARE = 90;
const WANTED_SECTION_SHARE = 70;

// The 1-based rank of the first result that `matches`, or 0 for none.
function rankOf(found, matches) {
  const index = found.findIndex(matches);
  return index + 1;
}

// The ranks of the wanted RFC and of a wanted section in `found`.
function ranks(question, found) {
  const answers = [{ rfc: question.rfc, anchors: question.anchors }, ...(question.also || [])];
  const pages = new Map(answers.map((answer) => [`rfc${answer.rfc}.html`, answer.anchors]));
  const rfc = rankOf(found, (result) => pages.has(result.page));
  const section = rankOf(found, (result) => {
    const anchors = pages.get(result.page);
    return anchors !== undefined && result.anchors.some((anchor) => anchors && anchors.includes(anchor));
  });
  return { rfc, section };
}

const percent = (part, whole) => (whole ? (100 * part) / whole : 0);
const rank = (r) => (r ? String(r) : '-').padStart(4);

if (!fs.existsSync(corpus) || !fs.existsSync(indexFile)) {
  console.log(`skipped: no corpus at ${corpus} or no index file at ${indexFile}`);
  process.exit(77);
}

const { questions } = JSON.parse(fs.readFileSync(questionsFile, 'utf8'));

run(async (browser) => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tocsmith-search-relevance-'));
  try {
    const site = path.join(work, 'library');
    execFileSync(cli, ['--library', site, '--index', indexFile, '-q', '-j', '2', corpus],
      { stdio: 'inherit' });
    assert.ok(fs.existsSync(path.join(site, 'search', 'manifest.js')), 'the library has no search index');

    const page = await browser.newPage();
    await page.goto(fileUrl(path.join(site, 'index.html')), { waitUntil: 'load' });
    const totals = { rfc: 0, sectioned: 0, section: 0, gaveUp: 0 };
    console.log(`${browserName}: rank of the wanted RFC, of a wanted section (- none), the first result`);
    for (const question of questions) {
      const time = await ask(page, question.query, { keys: 3 });
      const found = await results(page);
      const got = ranks(question, found);
      const named = Array.isArray(question.anchors) && question.anchors.length > 0;
      if (got.rfc >= 1 && got.rfc <= FIRST) totals.rfc += 1;
      if (named) {
        totals.sectioned += 1;
        if (got.section >= 1 && got.section <= FIRST) totals.section += 1;
      }
      if (time.gaveUp) totals.gaveUp += 1;
      const first = found.length ? `${found[0].page}#${found[0].anchors[0] || ''}` : '(no results)';
      console.log(`${rank(got.rfc)} ${named ? rank(got.section) : '    '}  ${JSON.stringify(question.query).padEnd(46)} ` +
        `${first}${time.gaveUp ? '  (did not settle)' : ''}`);
    }
    const rfcShare = percent(totals.rfc, questions.length);
    const sectionShare = percent(totals.section, totals.sectioned);
    console.log(`${browserName}: the wanted RFC among the first ${FIRST}: ${totals.rfc}/${questions.length} ` +
      `(${rfcShare.toFixed(1)} %, at least ${WANTED_RFC_SHARE} %); a wanted section: ` +
      `${totals.section}/${totals.sectioned} (${sectionShare.toFixed(1)} %, at least ${WANTED_SECTION_SHARE} %)` +
      (totals.gaveUp ? `; ${totals.gaveUp} did not settle` : ''));
    assert.ok(rfcShare >= WANTED_RFC_SHARE, `the wanted RFC among the first ${FIRST} for only ${rfcShare.toFixed(1)} %`);
    assert.ok(sectionShare >= WANTED_SECTION_SHARE,
      `a wanted section among the first ${FIRST} for only ${sectionShare.toFixed(1)} %`);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
