// How the search splits a text into words: doc/search-index.md, "Words",
// the rules the library's index was made by (engine/library/search_words.cpp
// on the C++ side). Read by the index page's search (search_page.js) from
// window.tocsmithWords.
(function () {
  "use strict";
  const MaxWordBytes = 64;
  function isWordCode(c) {
    return (c >= 48 && c <= 57) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122) || c >= 128;
  }
  function isConnector(c) { return c === 45 || c === 95 || c === 46 || c === 47; }
  // Bytes in UTF-8: a surrogate is half of a four-byte character.
  function utf8Length(text) {
    let length = 0;
    for (let i = 0; i < text.length; i++) {
      const c = text.charCodeAt(i);
      length += c < 0x80 ? 1 : c < 0x800 || (c >= 0xd800 && c <= 0xdfff) ? 2 : 3;
    }
    return length;
  }
  function lower(text) { return text.replace(/[A-Z]+/g, (letters) => letters.toLowerCase()); }
  // The words of `text` in order, each compound after its parts:
  // { form, compound, start, end } with `start` and `end` offsets in `text`.
  function splitWords(text) {
    const words = [];
    // Lowercased once: ASCII letters keep the offsets. A word of up to a
    // third of the bound in characters is within it in bytes.
    const lowered = lower(text);
    const add = (begin, end, compound) => {
      const form = lowered.slice(begin, end);
      if (3 * (end - begin) <= MaxWordBytes || utf8Length(form) <= MaxWordBytes) words.push({ form, compound, start: begin, end });
    };
    let compoundBegin = -1;
    for (let at = 0; at < text.length;) {
      while (at < text.length && !isWordCode(text.charCodeAt(at))) at++;
      if (at >= text.length) break;
      const begin = at;
      while (at < text.length && isWordCode(text.charCodeAt(at))) at++;
      add(begin, at, false);
      if (at + 1 < text.length && isConnector(text.charCodeAt(at)) && isWordCode(text.charCodeAt(at + 1))) {
        if (compoundBegin < 0) compoundBegin = begin;
        at++;
      } else if (compoundBegin >= 0) {
        add(compoundBegin, at, true);
        compoundBegin = -1;
      }
    }
    return words;
  }
  window.tocsmithWords = { splitWords, isConnector };
})();
