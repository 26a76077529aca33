// The library index page's search box as a reader uses it, for the relevance
// test and the search benchmark: types a query key by key and waits until the
// results have settled, then reads them. Works in Chromium and in Firefox.
//
// Settled: the search panel `#search` names the words in the box as those its
// results answer (`data-query`) and is no longer busy (`aria-busy`), after a
// change that came after the last keystroke; the time is that of its last
// change. On a page without that panel: no change to `#results` for QUIET_MS
// after a change that came after the last keystroke.
'use strict';

const QUIET_MS = 30;
const GIVE_UP_MS = 15000;

// Sets up, in the page, the watch that tells when the results have settled
// after the next keystrokes; the page's own input events mark the keystrokes.
// It watches the list and, for a list put in place of another, its parent's
// children; before there is a list, the whole page, for one.
function arm(page) {
  return page.evaluate(() => {
    let watch = window.tocsmithSearchWatch;
    if (!watch) {
      watch = { lastInput: -1, lastChange: -1, lastBusy: -1, observer: null };
      window.tocsmithSearchWatch = watch;
      document.addEventListener('input', () => { watch.lastInput = performance.now(); }, { capture: true });
    }
    if (watch.observer) watch.observer.disconnect();
    watch.lastInput = watch.lastChange = watch.lastBusy = -1;
    const holds = (node) => node.nodeType === Node.ELEMENT_NODE &&
      (node.id === 'results' || node.querySelector('#results') !== null);
    const list = document.getElementById('results');
    const panel = document.getElementById('search');
    const counts = (change) => (list !== null && list.contains(change.target)) ||
      [...change.addedNodes, ...change.removedNodes].some(holds);
    watch.observer = new MutationObserver((changes) => {
      const now = performance.now();
      if (changes.some((change) => change.target === panel && change.type === 'attributes')) watch.lastBusy = now;
      if (changes.some(counts)) watch.lastChange = now;
    });
    // Observing a node again replaces what was asked of it: the panel may be
    // the list's parent.
    const parent = list && list.parentNode;
    if (panel) {
      watch.observer.observe(panel, { attributes: true, attributeFilter: ['aria-busy', 'hidden', 'data-query'], childList: parent === panel });
    }
    if (list) {
      watch.observer.observe(list, { childList: true, subtree: true, attributes: true, characterData: true });
      if (parent && parent !== panel) watch.observer.observe(parent, { childList: true });
    } else {
      watch.observer.observe(document.documentElement, { childList: true, subtree: true });
    }
  });
}

// Waits in the page for the results of the query just typed to settle; gives
// the time from the last keystroke to the moment they had (ms), and whether
// the page said so itself.
function settled(page, quietMs = QUIET_MS) {
  return page.evaluate((quietMs, giveUpMs) => new Promise((resolve) => {
    const watch = window.tocsmithSearchWatch;
    const started = performance.now();
    const check = () => {
      const now = performance.now();
      const panel = document.getElementById('search');
      if (panel) {
        // The page ends each search it finishes (it drops older ones
        // unfinished) by naming the words it answered, no longer busy.
        const box = document.querySelector('input[type=search]');
        if (watch.lastInput >= 0 && watch.lastBusy >= watch.lastInput && !panel.hasAttribute('aria-busy') &&
          panel.dataset.query === box.value) {
          resolve({ ms: watch.lastBusy - watch.lastInput, signal: true });
          return;
        }
      } else if (watch.lastInput >= 0 && watch.lastChange > watch.lastInput && now - watch.lastChange >= quietMs) {
        resolve({ ms: watch.lastChange - watch.lastInput, signal: false });
        return;
      }
      if (now - started > giveUpMs) resolve({ ms: NaN, signal: false, gaveUp: true });
      else setTimeout(check, 1);
    };
    check();
  }), quietMs, GIVE_UP_MS);
}

// Types `query` into the empty search box, as a reader does, and waits for
// the results to settle; gives the time as `settled` does. With `keys`, only
// the last that many characters are typed key by key, what comes before them
// put in the box at once (one input event, as a paste): quicker where only
// the answer counts. `delay`: the ms between two keys (none: as fast as the
// browser takes them).
async function ask(page, query, { keys = Infinity, delay = 0 } = {}) {
  const head = query.slice(0, Math.max(0, query.length - keys));
  const found = await page.evaluate((head) => {
    const box = document.querySelector('input[type=search]');
    if (!box) return false;
    box.focus();
    box.value = head;
    box.dispatchEvent(new Event('input', { bubbles: true }));
    box.setSelectionRange(head.length, head.length);
    return true;
  }, head);
  if (!found) throw new Error('the page has no search box');
  await arm(page);
  await page.keyboard.type(query.slice(head.length), { delay });
  return settled(page);
}

// The results the page shows: for each item of `#results`, in order, the
// page and the anchors of its links to sections found (`rfcN.html?q=...#a`,
// "" for a link without an anchor), the first one first.
function results(page) {
  return page.$$eval('#results > li', (items) => items.map((item) => {
    const links = [...item.querySelectorAll('a[href]')]
      .map((a) => new URL(a.href, document.baseURI))
      .filter((url) => url.search.startsWith('?q=') || url.search.includes('&q='));
    const page = links.length ? links[0].pathname.split('/').pop() : '';
    const anchors = links.filter((url) => url.pathname.split('/').pop() === page)
      .map((url) => decodeURIComponent(url.hash.replace(/^#/, '')));
    return { page, anchors };
  }));
}

module.exports = { ask, results, settled, arm, QUIET_MS };
