// A file of the site that does not come gives a clear message naming it, with a retry button, never
// "Betöltés..." for ever; the retry loads the page again. Without the page's words (texts.js) the message
// can only name the file, and the page reports no error of its own: it plays with the HTML's words.
import assert from 'node:assert/strict';
import { serve_site } from '../harness.mjs';

async function fails_with(browser, missing, { words = true } = {}) {
  const site = await serve_site(undefined, { missing: [missing] });
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  try {
    await page.goto(site.url + 'index.html?nosw', { waitUntil: 'load', timeout: 120000 });
    await page.waitForSelector('#retry', { timeout: 60000 });
    const text = await page.$eval('#status', (e) => e.textContent);
    if (words) assert.match(text, /nem tölthető be/, `a message for ${missing}`);
    assert.ok(text.includes(missing), `the message names ${missing}: ${text}`);
    assert.ok(!text.includes('undefined'), text);
    if (words) assert.ok(await page.$eval('#status', (e) => getComputedStyle(e).display !== 'none'));
    if (!words) assert.deepEqual(errors, [], `${missing}: the page's own errors`);
    const before = site.counters.requests.filter((r) => r.endsWith('index.html')).length;
    // Without texts.js the program still comes and plays with the HTML's words: its first frame puts the
    // message away, as it does the loading line, so the retry is pressed where it is.
    await Promise.all([page.waitForNavigation({ timeout: 60000 }),
      words ? page.click('#retry') : page.$eval('#retry', (e) => e.click())]);
    assert.equal(site.counters.requests.filter((r) => r.endsWith('index.html')).length, before + 1, 'the retry loads again');
  } finally {
    await page.close();
    await site.close();
  }
}

export default async ({ browser }) => {
  for (const missing of ['amoba.data', 'amoba.js', 'amoba.wasm']) await fails_with(browser, missing);
  await fails_with(browser, 'texts.js', { words: false });
};
