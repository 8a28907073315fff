// Esc at the menu: the page shows the 80 x 25 text screen with the farewell line, and a way to play again,
// by button or by Enter, which is a fresh run: the opening screen as at the start, the menu, the same tones.
import assert from 'node:assert/strict';
import { difference, open_game, page_texts, picture, play_input, run_headless, settle, trace_divisors } from '../harness.mjs';

const steps = [
  { name: 'opening' },
  { name: 'menu', input: [{ key: 'x' }] },
  { input: [{ key: 'esc' }], final: true },
];

async function one_run(page, headless) {
  await settle(page);
  assert.equal(difference(await picture(page), headless.snaps.opening), null, 'the opening screen');
  await play_input(page, steps[1]);
  await settle(page);
  assert.equal(difference(await picture(page), headless.snaps.menu), null, 'the menu');
  await play_input(page, steps[2]);
  await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 60000 });
  assert.equal(await page.evaluate(() => window.amoba_debug.finished), 0, 'the exit code');
  const text = await page.evaluate(() => window.amoba_debug.text());
  assert.equal(text.split('\n')[0], '  ' + page_texts().languages.hu.farewell);
  assert.ok(await page.$eval('#text', (e) => getComputedStyle(e).display !== 'none'), 'the text screen shows');
  assert.ok(await page.$eval('#again', (e) => getComputedStyle(e).display !== 'none'), 'play again is offered');
}

export default async ({ browser, site }) => {
  const headless = run_headless(steps);
  const page = await open_game(browser, site.url, '?debug');
  await one_run(page, headless);
  const tones = await page.evaluate(() => window.amoba_debug.speaker.length);
  await page.click('#again');
  await page.waitForFunction(() => window.amoba_debug.finished === null, { timeout: 60000 });
  await one_run(page, headless);
  const all = await page.evaluate(() => window.amoba_debug.speaker);
  assert.deepEqual(all.slice(tones), trace_divisors(headless.trace), 'the second run plays the same tones');
  assert.equal(await page.evaluate(() => window.amoba_debug.runs), 2);
  // And a third run from the keyboard.
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.amoba_debug.finished === null, { timeout: 60000 });
  await one_run(page, headless);
  assert.equal(await page.evaluate(() => window.amoba_debug.runs), 3);
  assert.deepEqual(page.errors, []);
};
