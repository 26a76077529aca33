// The index page's word splitter (engine/library/search_words.js) against
// the index's own (search_words_print) on the same tricky text: the same
// forms, in the same order, the same ones compounds.
// usage: node search_words_script_test.js SEARCH_WORDS_PRINT SEARCH_WORDS_JS TEXT
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const vm = require('vm');

const [printer, script, textFile] = process.argv.slice(2);
const text = fs.readFileSync(textFile);

const fromIndex = execFileSync(printer, { input: text }).toString('utf8').split('\n').filter(Boolean).map((line) => {
  const [form, , compound] = line.split('\t');
  return `${form} ${compound === '1' ? 'compound' : 'part'}`;
});

const sandbox = { window: {} };
vm.runInNewContext(fs.readFileSync(script, 'utf8'), sandbox);
// Copied into this context's arrays, which the comparison tells from the sandbox's.
const fromPage = Array.from(sandbox.window.tocsmithWords.splitWords(text.toString('utf8')))
  .map((word) => `${word.form} ${word.compound ? 'compound' : 'part'}`);

assert.ok(fromIndex.length > 50, `only ${fromIndex.length} words from the index's splitter`);
assert.deepStrictEqual(fromPage, fromIndex);
console.log(`${fromPage.length} words split alike`);
