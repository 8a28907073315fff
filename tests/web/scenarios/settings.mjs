// The settings panel: the controls, the sound, the grey palette and the marked pieces chosen there survive a
// reload, and the next load plays with them (the comfort controls' column keys, the grey palette, the marks,
// each screen as the headless runner shows it with the same choices); the address overrides them for one
// visit; keys typed while the panel is open are not the game's.
import assert from 'node:assert/strict';
import { compare_session, difference, open_game, picture, run_headless, settle } from '../harness.mjs';

const choose = (page, selector) => page.$eval(selector, (e) => e.click());

export default async ({ browser, site }) => {
  let page = await open_game(browser, site.url, '?debug');
  await settle(page);
  await page.click('#settings-open');
  assert.equal(await page.$eval('#settings', (f) => f.hidden), false, 'the panel opens');
  await choose(page, '#settings input[value="comfort"]');
  await choose(page, '#settings input[name="grey"]');
  await choose(page, '#settings input[name="sound"]');
  await choose(page, '#settings input[name="pieces"]');
  await page.keyboard.press('x');  // the panel's, not the game's
  await settle(page);
  const opening = run_headless([{ name: 'opening' }]).snaps.opening;
  assert.equal(difference(await picture(page), opening), null, 'a key typed at the panel stays there');
  assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'false', 'the sound switch follows');
  // "Done" after a change of the controls or the colours starts the game again with them, at once.
  await Promise.all([page.waitForNavigation({ timeout: 120000 }), page.click('#settings-close')]);
  await page.waitForFunction(() => window.amoba_debug && window.amoba_debug.frames > 0, { timeout: 120000 });
  assert.deepEqual(await page.evaluate(() => window.amoba_debug.settings), { controls: 'comfort', level: 'classic', muted: true, grey: true, pieces: true, players: 1 },
    'the settings take effect at once');
  await settle(page);
  assert.equal(difference(await picture(page), run_headless([{ name: 'opening' }], { grey: true }).snaps.opening), null,
    'grey at once');
  // "Done" with nothing changed that needs a start stays where the game is.
  await page.evaluate(() => { window.amoba_mark = 1; });
  await page.click('#settings-open');
  await choose(page, '#settings input[name="sound"]');
  await choose(page, '#settings input[name="sound"]');
  await page.click('#settings-close');
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await page.evaluate(() => window.amoba_mark), 1, 'no new start');

  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.amoba_debug && window.amoba_debug.frames > 0, { timeout: 120000 });
  assert.deepEqual(await page.evaluate(() => window.amoba_debug.settings), { controls: 'comfort', level: 'classic', players: 1, muted: true, grey: true, pieces: true },
    'the settings survive a reload');
  await page.click('#settings-open');
  assert.equal(await page.$eval('#settings input[value="comfort"]', (e) => e.checked), true);
  assert.equal(await page.$eval('#settings input[name="grey"]', (e) => e.checked), true);
  assert.equal(await page.$eval('#settings input[name="sound"]', (e) => e.checked), false);
  assert.equal(await page.$eval('#settings input[name="pieces"]', (e) => e.checked), true);
  await page.close();

  // The stored settings play: comfort controls (a column key puts the marker there, Enter drops) in grey,
  // with marked pieces.
  const steps = [
    { name: 'opening' },
    { name: 'menu', input: [{ key: 'x' }] },
    { name: 'board', input: [{ key: 'j' }] },
    { name: 'marker-on-5', input: [{ key: '5' }] },
    { name: 'dropped-5', input: [{ key: 'enter' }] },
    { input: [{ key: 'esc' }], final: true },
  ];
  const headless = run_headless(steps, { grey: true, controls: 'comfort', pieces: 'marked' });
  assert.equal(headless.trace.filter((e) => e.ev === 'drop' && e.side === 'player')[0].col, 5);
  ({ page } = await compare_session(browser, site, steps.map((s) => ({ ...s })), { grey: true, controls: 'comfort', pieces: 'marked' }));
  await page.close();
  // The same without the address's settings: the stored ones.
  page = await open_game(browser, site.url, '?debug');
  await settle(page);
  assert.equal(difference(await picture(page), headless.snaps.opening), null, 'the stored grey palette');
  await page.close();

  // The address overrides them for one visit, and stores nothing.
  page = await open_game(browser, site.url, '?debug&controls=classic');
  assert.equal(await page.evaluate(() => window.amoba_debug.settings.controls), 'classic');
  assert.equal(await page.evaluate(() => localStorage.getItem('amoba-controls')), 'comfort');
  await page.evaluate(() => localStorage.clear());
  assert.deepEqual(page.errors, []);
};
