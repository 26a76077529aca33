// Opens the project's pages in a real browser for the tests: Debian's Chromium
// (or Firefox ESR, over WebDriver BiDi) driven by puppeteer-core, with nothing
// that reaches for the network. tests/browser/CMakeLists.txt passes the
// browsers' paths in TOCSMITH_CHROMIUM and TOCSMITH_FIREFOX and
// puppeteer-core's folder in NODE_PATH.
'use strict';
const path = require('path');
const puppeteer = require('puppeteer-core');

// Starts a headless browser of its own, with an empty profile: Chromium, or
// Firefox with `firefox` set.
async function launch({ firefox = false } = {}) {
  if (firefox) {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.TOCSMITH_FIREFOX || '/usr/bin/firefox-esr',
      headless: true,
    });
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

// A new tab showing the file at `file`, `width` CSS pixels wide (a phone:
// 360, with a device scale of 2), in the light or dark colour scheme.
async function openFile(browser, file, { width = 1280, height = 800, dark = false, mobile = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: mobile ? 2 : 1, isMobile: mobile, hasTouch: mobile });
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: dark ? 'dark' : 'light' }]);
  await page.goto('file://' + path.resolve(file), { waitUntil: 'load' });
  return page;
}

// Runs `body` with a browser (`options` as for launch) and closes it whatever
// happens; a failure sets the exit status to 1 with its message, as CTest
// expects of a test.
async function run(body, options) {
  const browser = await launch(options);
  try {
    await body(browser);
  } catch (error) {
    console.error(error && error.stack ? error.stack : String(error));
    process.exitCode = 1;
  } finally {
    await browser.close();
  }
}

module.exports = { launch, openFile, run };
