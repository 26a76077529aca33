// Opens the project's pages in a real browser for the tests: Debian's Chromium,
// or Firefox ESR where TOCSMITH_BROWSER says "firefox", driven by
// puppeteer-core (Firefox over WebDriver BiDi), with nothing that reaches for
// the network. tests/browser/CMakeLists.txt passes the browsers' paths in
// TOCSMITH_CHROMIUM and TOCSMITH_FIREFOX and puppeteer-core's folder in
// NODE_PATH.
'use strict';
const path = require('path');
const puppeteer = require('puppeteer-core');

// Which browser the tests drive: "chromium" or "firefox".
const kind = process.env.TOCSMITH_BROWSER === 'firefox' ? 'firefox' : 'chromium';

// Starts a headless browser of its own, with an empty profile. Firefox has no
// way to change the colour scheme of a page once started: `dark` starts one
// that prefers dark.
async function launch({ dark = false } = {}) {
  if (kind === 'firefox') {
    const browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.TOCSMITH_FIREFOX || '/usr/bin/firefox-esr',
      headless: true,
      extraPrefsFirefox: {
        // 0: dark, 1: light, whatever the system says.
        'layout.css.prefers-color-scheme.content-override': dark ? 0 : 1,
        'network.proxy.type': 0,
        'app.update.enabled': false,
        'browser.shell.checkDefaultBrowser': false,
      },
    });
    browser.tocsmithDark = dark;
    return browser;
  }
  const executablePath = process.env.TOCSMITH_CHROMIUM || '/usr/bin/chromium';
  return puppeteer.launch({
    executablePath,
    headless: true,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
  });
}

// The browser to open a page of the colour scheme `dark` in: `browser`
// itself, or for Firefox a second one of the other scheme, started once and
// closed with the first.
async function browserFor(browser, dark) {
  if (kind !== 'firefox' || browser.tocsmithDark === dark) return browser;
  if (!browser.tocsmithTwin) {
    browser.tocsmithTwin = launch({ dark });
    browser.once('disconnected', () => browser.tocsmithTwin.then((twin) => twin.close(), () => {}));
  }
  return browser.tocsmithTwin;
}

// A new tab `width` CSS pixels wide (a phone: 360, with a device scale of 2),
// in the light or dark colour scheme, showing nothing yet.
async function newTab(browser, { width = 1280, height = 800, dark = false, mobile = false } = {}) {
  const page = await (await browserFor(browser, dark)).newPage();
  await page.setViewport({ width, height, deviceScaleFactor: mobile ? 2 : 1, isMobile: mobile, hasTouch: mobile });
  if (kind === 'chromium') await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: dark ? 'dark' : 'light' }]);
  return page;
}

// A new tab showing the file at `file` (a path, with a query or a fragment
// if it has one), as newTab makes it.
async function openFile(browser, file, view = {}) {
  const page = await newTab(browser, view);
  await page.goto(fileUrl(file), { waitUntil: 'load' });
  return page;
}

// The file: address of `file`, its query and fragment kept.
function fileUrl(file) {
  const at = file.search(/[?#]/);
  const [name, rest] = at < 0 ? [file, ''] : [file.slice(0, at), file.slice(at)];
  return 'file://' + path.resolve(name) + rest;
}

// Runs `body` with a browser and closes it whatever happens; a failure sets
// the exit status to 1 with its message, as CTest expects of a test.
async function run(body) {
  const browser = await launch();
  try {
    await body(browser);
  } catch (error) {
    console.error(error && error.stack ? error.stack : String(error));
    process.exitCode = 1;
  } finally {
    if (browser.tocsmithTwin) await browser.tocsmithTwin.then((twin) => twin.close(), () => {});
    await browser.close();
  }
}

module.exports = { kind, launch, newTab, openFile, fileUrl, run };
