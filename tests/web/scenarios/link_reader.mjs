// The page's reader of links in the page itself: the table of links that the desktop's reader is run on
// too reads the same in the browser's DecompressionStream; a link whose packed text unpacks to 1.1 GB (its
// header saying 1000 bytes) is refused as damaged, with the menu after it, and the page's thread is never
// held for long nor its memory filled (its time and memory are the benchmark's, bench_hostile_links.mjs).
import assert from 'node:assert/strict';
import {
  difference, open_game, picture, renderers_peak, run_headless, settle, watch_stalls, zeros_link_value,
} from '../harness.mjs';
import { cases, expected } from '../link_cases.mjs';

export default async ({ browser, site }) => {
  {
    const page = await open_game(browser, site.url, '?debug');
    const got = await page.evaluate(async (links) => {
      const { read_link } = await import('./link.js');
      const out = [];
      for (const link of links) {
        try {
          out.push({ text: await read_link(link) });
        } catch (e) {
          out.push({ refused: String(e.kind) });
        }
      }
      return out;
    }, cases.map((c) => c.link));
    cases.forEach((c, i) => assert.deepEqual(got[i], expected(c), `in the page: ${c.name}`));
    await page.close();
  }

  const value = await zeros_link_value(1100 << 20);
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 720, deviceScaleFactor: 1 });
  await watch_stalls(page);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(site.url + 'index.html?debug#r=' + value, { waitUntil: 'load', timeout: 120000 });
  await page.waitForFunction(() => window.amoba_debug && window.amoba_debug.notice, { timeout: 120000, polling: 100 });
  assert.match(await page.evaluate(() => window.amoba_debug.notice), /sérült/);
  await settle(page);
  const menu = run_headless([{ name: 'menu', input: [{ key: 'space' }] }]).snaps.menu;
  assert.equal(difference(await picture(page), menu), null, 'the menu after the notice');
  // Well below the 19 s that unpacking it all holds the thread for; the page's start alone takes far less.
  const longest = await page.evaluate(() => window.amoba_stalls.longest);
  assert.ok(longest < 8000, `the page's thread went ${Math.round(longest)} ms without a turn`);
  // Unpacking it all takes the renderer past 3 GB; the page itself needs less than 200 MB.
  const peak = renderers_peak(browser);
  assert.ok(peak === null || peak < 1 << 30, `a renderer held ${Math.round(peak / (1 << 20))} MB`);
  assert.deepEqual(errors, []);
  await page.close();
};
