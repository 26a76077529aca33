// ESLint's recommended rules for the project's JavaScript: the index page's
// script, which runs in the browser, and the scripts that drive the browser
// for the tests and the benchmarks, which run in Node and hand functions to
// the page. Run by the test "lint_scripts" (tests/lint/CMakeLists.txt), or by
// hand from the top folder, where ./test.sh has installed ESLint:
//   NODE_PATH=build-tools/lint/node_modules build-tools/lint/node_modules/.bin/eslint .
'use strict';
const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  { ignores: ['build/', 'build-*/'] },
  js.configs.recommended,
  {
    files: ['engine/**/*.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
  },
  {
    files: ['tests/**/*.js', 'bench/**/*.js', 'eslint.config.js', 'stylelint.config.js'],
    languageOptions: { sourceType: 'commonjs', globals: { ...globals.node, ...globals.browser } },
  },
];
