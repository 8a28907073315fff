// Sharing when the browser withholds what it takes: without CompressionStream the share says that this
// browser makes no links, without DecompressionStream a good link says that this browser opens none (and
// the menu follows), and a clipboard that never answers (a permission prompt left open) leaves the link
// shown to copy after a second.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  difference, page_texts, picture, play_input, run_headless, settle, share_link,
} from '../harness.mjs';

// A page whose browser lacks `withheld` (run before any of its scripts).
async function open_without(browser, site, withheld, query = '?debug') {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument((what) => {
    if (what === 'clipboard') {
      // A permission prompt that nobody answers: the promise never settles.
      Object.defineProperty(Clipboard.prototype, 'writeText', { value: () => new Promise(() => {}) });
    } else {
      delete window[what];
    }
  }, withheld);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.setViewport({ width: 960, height: 720, deviceScaleFactor: 1 });
  await page.goto(site.url + 'index.html' + query, { waitUntil: 'load', timeout: 120000 });
  await page.waitForFunction(() => window.amoba_debug && window.amoba_debug.frames > 0, { timeout: 120000 });
  return page;
}

// To the farewell, and its share: the share box's text and whether it shows the link to copy.
async function share_at_farewell(page) {
  await settle(page);
  await play_input(page, { input: [{ key: 'x' }] });
  await settle(page);
  await play_input(page, { input: [{ key: 'esc' }] });
  await page.waitForSelector('#share', { visible: true, timeout: 60000 });
  await page.click('#share');
  await page.waitForSelector('#share-box', { visible: true, timeout: 10000 });
  return {
    text: await page.$eval('#share-text', (e) => e.textContent),
    link_shown: await page.$eval('#share-link', (e) => getComputedStyle(e).display !== 'none'),
    link: await page.$eval('#share-link', (e) => e.value),
  };
}

export default async ({ browser, site }) => {
  const { hu } = page_texts().languages;

  {
    const page = await open_without(browser, site, 'CompressionStream');
    const shared = await share_at_farewell(page);
    assert.equal(shared.text, hu.share_cannot);
    assert.equal(shared.link_shown, false);
    assert.deepEqual(page.errors, []);
    await page.close();
  }

  {
    const page = await open_without(browser, site, 'clipboard');
    const shared = await share_at_farewell(page);
    assert.equal(shared.text, hu.share_copy);
    assert.equal(shared.link_shown, true);
    assert.ok(shared.link.startsWith(site.url + 'index.html#r='), shared.link);
    assert.deepEqual(page.errors, []);
    await page.close();
  }

  {
    const dir = mkdtempSync(join(tmpdir(), 'amoba-withheld-'));
    let link;
    try {
      writeFileSync(join(dir, 'rec.txt'), 'clock 10:00:00.00\nat 500 key space\nat 1500 key j\nat 600000 key esc\n');
      link = share_link(join(dir, 'rec.txt'), site.url);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    const page = await open_without(browser, site, 'DecompressionStream', '?debug' + link.slice(link.indexOf('#')));
    await page.waitForFunction(() => window.amoba_debug.notice, { timeout: 60000 });
    assert.equal(await page.evaluate(() => window.amoba_debug.notice), hu.link_cannot);
    await settle(page);
    const menu = run_headless([{ name: 'menu', input: [{ key: 'space' }] }]).snaps.menu;
    assert.equal(difference(await picture(page), menu), null, 'the menu after the notice');
    assert.equal(await page.evaluate(() => window.amoba_debug.replaying), false);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
};
