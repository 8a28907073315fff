// What a newcomer meets first: on the first visit a line in the bar (never over the picture) offers the
// comfort controls, one tap turns them on and the game starts with them, a tap on "no" puts the line away for
// good; the fullscreen button's sign is drawn by the page; the back gesture asks before it leaves a game; on a
// narrow portrait screen the farewell wraps to fit instead of being cut; a replay's mark goes when the
// recording has run out and the game stands where it ended.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { open_game, page_texts, play_input, settle, share_link } from '../harness.mjs';

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const rect = (page, selector) => page.$eval(selector, (e) => e.getBoundingClientRect().toJSON());

export default async ({ browser, site }) => {
  const { languages } = page_texts();
  let page = await open_game(browser, site.url, '?debug&offer');
  await page.evaluate(() => localStorage.clear());
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.amoba_debug && window.amoba_debug.frames > 0, { timeout: 120000 });
  await settle(page);
  assert.equal(await page.$eval('#offer', (e) => e.hidden), false, 'offered on the first visit');
  assert.equal(await page.$eval('#offer-yes', (e) => e.textContent), languages.hu.comfort_offer);
  assert.equal(await page.$eval('#offer-no', (e) => e.textContent), languages.hu.offer_no);
  assert.ok(!overlap(await rect(page, '#offer'), await rect(page, '#screen')), 'not over the picture');
  // The fullscreen button's sign is the page's own drawing, whatever fonts there are.
  assert.equal(await page.$eval('#fullscreen svg path', (e) => e.getAttribute('d').length > 0), true);
  // One tap: the comfort controls, at once, and the line is gone for good.
  await Promise.all([page.waitForNavigation({ timeout: 120000 }), page.click('#offer-yes')]);
  await page.waitForFunction(() => window.amoba_debug && window.amoba_debug.frames > 0, { timeout: 120000 });
  assert.equal(await page.evaluate(() => window.amoba_debug.settings.controls), 'comfort');
  assert.equal(await page.$eval('#offer', (e) => e.hidden), true);
  await page.close();

  // "No": put away for good, the controls as they were.
  page = await open_game(browser, site.url, '?debug&offer');
  await page.evaluate(() => localStorage.clear());
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.amoba_debug && window.amoba_debug.frames > 0, { timeout: 120000 });
  await settle(page);
  await page.click('#offer-no');
  assert.equal(await page.$eval('#offer', (e) => e.hidden), true);
  assert.equal(await page.evaluate(() => window.amoba_debug.settings.controls), 'classic');
  await page.close();
  page = await open_game(browser, site.url, '?debug&offer');
  assert.equal(await page.$eval('#offer', (e) => e.hidden), true, 'not offered again');
  await page.evaluate(() => localStorage.clear());
  await page.close();

  // The back gesture while the game runs asks first: staying keeps the game, leaving leaves the page.
  page = await open_game(browser, site.url, '?debug');
  await settle(page);
  let asked = null;
  page.once('dialog', async (d) => {
    asked = d.message();
    await d.dismiss();
  });
  await page.evaluate(() => history.back());
  for (let i = 0; i < 100 && asked === null; ++i) await new Promise((r) => setTimeout(r, 50));
  assert.equal(asked, languages.hu.leave_game, 'asked before leaving');
  await settle(page);
  assert.equal(await page.evaluate(() => window.amoba_debug.finished), null, 'stayed: the game runs on');
  page.once('dialog', (d) => d.accept());
  await page.evaluate(() => history.back());
  for (let i = 0; i < 200 && page.url().startsWith(site.url); ++i) await new Promise((r) => setTimeout(r, 50));
  assert.ok(!page.url().startsWith(site.url), `left the page: ${page.url()}`);
  await page.close();

  // A recording that ends at the menu: its mark shows while it plays and goes when it has run out.
  const dir = mkdtempSync(join(tmpdir(), 'amoba-newcomer-'));
  try {
    writeFileSync(join(dir, 'menu.txt'), 'at 2500 key x\n');
    const link = share_link(join(dir, 'menu.txt'), site.url);
    page = await open_game(browser, site.url, '?debug' + link.slice(link.indexOf('#')));
    const mark = () => page.$eval('#replay-mark', (e) => getComputedStyle(e).display !== 'none');
    await page.waitForFunction(() => getComputedStyle(document.getElementById('replay-mark')).display !== 'none',
      { timeout: 60000 });
    await page.waitForFunction(() => getComputedStyle(document.getElementById('replay-mark')).display === 'none',
      { timeout: 60000 });
    assert.equal(await mark(), false);
    assert.equal(await page.evaluate(() => window.amoba_debug.finished), null, 'the game stands at the menu');
    await page.close();
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }

  // The farewell on a phone held upright: wrapped, nothing cut off at the right.
  page = await open_game(browser, site.url, '?debug', { width: 390, height: 844 });
  await settle(page);
  await play_input(page, { input: [{ key: 'x' }] });
  await settle(page);
  await play_input(page, { input: [{ key: 'esc' }] });
  await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 60000 });
  const text = await page.$eval('#text', (e) => ({ scroll: e.scrollWidth, client: e.clientWidth }));
  assert.ok(text.scroll <= text.client, `the farewell fits: ${text.scroll} > ${text.client}`);
  assert.deepEqual(page.errors, []);
  await page.close();
};
