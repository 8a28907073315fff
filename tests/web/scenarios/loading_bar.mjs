// The loading line and its bar go with the program's first screen, whichever it is: a link whose recording
// quits at once shows the farewell, a text screen, and where no frame of the picture came before it (here
// every frame is held back, as where the program quits before its first frame is due), the farewell alone.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { share_link, sleep } from '../harness.mjs';

export default async ({ browser, site }) => {
  const dir = mkdtempSync(join(tmpdir(), 'amoba-loading-bar-'));
  let link;
  try {
    writeFileSync(join(dir, 'quit.txt'), 'clock 10:00:00.00\nat 0 key esc\n');
    link = share_link(join(dir, 'quit.txt'), site.url);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.evaluateOnNewDocument(() => {
    let held;
    Object.defineProperty(window, 'amoba_page', {
      configurable: true,
      get: () => held,
      set: (bridge) => {
        bridge.present = () => {};
        held = bridge;
      },
    });
  });
  await page.goto(site.url + 'index.html?debug' + link.slice(link.indexOf('#')), { waitUntil: 'load', timeout: 120000 });
  await page.waitForFunction(() => window.amoba_debug && window.amoba_debug.finished !== null, { timeout: 120000 });
  await sleep(300);
  const trace = await page.evaluate(() => window.amoba_debug.trace);
  assert.ok(trace.some((l) => l.includes('"ev":"text"') && l.includes('Köszönöm')), trace.join('\n'));
  assert.equal(await page.$eval('#status', (e) => getComputedStyle(e).display), 'none', 'the loading line is gone');
  assert.equal(await page.$eval('#text', (e) => getComputedStyle(e).display !== 'none'), true, 'the farewell shows');
  assert.deepEqual(errors, []);
  await page.close();
};
