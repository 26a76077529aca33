// Stylelint's standard rules for the pages' style sheets (engine/**/*.css),
// less those that would spread the sheets' compact layout over more lines: a
// short rule stays on one line, and rules and comments follow one another
// without blank lines. Run by the test "lint_style_sheets"
// (tests/lint/CMakeLists.txt), or by hand from the top folder, where
// ./test.sh has installed Stylelint:
//   NODE_PATH=build-tools/lint/node_modules build-tools/lint/node_modules/.bin/stylelint 'engine/**/*.css'
'use strict';

module.exports = {
  extends: ['stylelint-config-standard'],
  rules: {
    'declaration-block-single-line-max-declarations': null,
    'rule-empty-line-before': null,
    'at-rule-empty-line-before': null,
    'comment-empty-line-before': null,
    'custom-property-empty-line-before': null,
    // (max-width: 40rem), not (width <= 40rem): browsers from before 2023
    // that know only the first still lay the pages out for a phone.
    'media-feature-range-notation': 'prefix',
  },
};
