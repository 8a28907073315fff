// A file of the site that does not come gives a clear message naming it, with a retry button, never
// "Betöltés..." for ever; the retry loads the page again.
import assert from 'node:assert/strict';
import { serve_site } from '../harness.mjs';

async function fails_with(browser, missing) {
  const site = await serve_site(undefined, { missing: [missing] });
  const page = await browser.newPage();
  try {
    await page.goto(site.url + 'index.html?nosw', { waitUntil: 'load', timeout: 120000 });
    await page.waitForSelector('#retry', { timeout: 60000 });
    const text = await page.$eval('#status', (e) => e.textContent);
    assert.match(text, /nem tölthető be/, `a message for ${missing}`);
    assert.ok(text.includes(missing), `the message names ${missing}: ${text}`);
    assert.ok(await page.$eval('#status', (e) => getComputedStyle(e).display !== 'none'));
    const before = site.counters.requests.filter((r) => r.endsWith('index.html')).length;
    await Promise.all([page.waitForNavigation({ timeout: 60000 }), page.click('#retry')]);
    assert.equal(site.counters.requests.filter((r) => r.endsWith('index.html')).length, before + 1, 'the retry loads again');
  } finally {
    await page.close();
    await site.close();
  }
}

export default async ({ browser }) => {
  for (const missing of ['amoba.data', 'amoba.js', 'amoba.wasm']) await fails_with(browser, missing);
};
