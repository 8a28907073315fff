// The page from the keyboard alone: Tab reaches the board's seven column buttons in order and then every
// control of the bar, and goes on past them (nothing traps it); a control with the keyboard's focus shows it;
// Enter on a bar button is the button's, not the game's; the settings panel opens, is worked and closes by
// the keys, the focus going into it and back; the language's choice changes by the arrows.
import assert from 'node:assert/strict';
import { open_game, settle } from '../harness.mjs';

export default async ({ browser, site }) => {
  const page = await open_game(browser, site.url, '?debug');
  await settle(page);
  await page.keyboard.press('x');
  await settle(page);
  await page.keyboard.press('j');
  await settle(page);
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    if (!e || e === document.body) return null;
    return { id: e.id || e.parentElement.id + ':' + e.textContent, outline: getComputedStyle(e).outlineStyle };
  });
  const seen = [];
  for (let i = 0; i < 16; ++i) {
    await page.keyboard.press('Tab');
    const f = await focused();
    seen.push(f ? f.id : null);
    if (f) assert.notEqual(f.outline, 'none', `the focus shows on ${f.id}`);
  }
  const columns = ['1', '2', '3', '4', '5', '6', '7'].map((n) => 'columns:' + n);
  assert.deepEqual(seen.slice(0, 7), columns, `the column buttons in order: ${seen}`);
  for (const id of ['mute', 'settings-open', 'fullscreen', 'language']) assert.ok(seen.includes(id), `Tab reaches ${id}: ${seen}`);
  assert.ok(seen.includes(null) || seen.lastIndexOf('columns:1') > 6, `Tab goes on past the page's controls: ${seen}`);

  // Enter on the sound switch reached by the keyboard switches it.
  await page.focus('#mute');
  const before = await page.$eval('#mute', (b) => b.getAttribute('aria-pressed'));
  await page.keyboard.press('Enter');
  assert.notEqual(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), before, 'Enter switches the sound');

  // The settings panel opens from the keyboard, and Esc closes it.
  await page.focus('#settings-open');
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('#settings', (f) => f.hidden), false, 'the panel opens by Enter');
  assert.ok(await page.$eval('#settings', (f) => f.contains(document.activeElement)), 'the panel takes the focus');
  // Space chooses there: the grey palette, reached by Tab.
  for (let i = 0; i < 8 && (await page.evaluate(() => document.activeElement.name)) !== 'grey'; ++i) {
    await page.keyboard.press('Tab');
  }
  await page.keyboard.press('Space');
  assert.equal(await page.$eval('#settings input[name="grey"]', (e) => e.checked), true, 'Space chooses in the panel');
  await page.keyboard.press('Space');
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#settings', (f) => f.hidden), true, 'Esc closes the panel');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'settings-open', 'the focus goes back');

  // The language: the arrows choose another, which starts the page again in it.
  await page.evaluate(() => document.activeElement.blur());
  for (let i = 0; i < 20 && (await page.evaluate(() => document.activeElement.id)) !== 'language'; ++i) {
    await page.keyboard.press('Tab');
  }
  assert.equal(await page.evaluate(() => document.activeElement.id), 'language');
  await Promise.all([page.waitForNavigation({ timeout: 60000 }), page.keyboard.press('ArrowDown')]);
  // The choice is kept with the other settings, and the page starts again in it.
  await page.waitForFunction(() => document.documentElement.lang === 'en', { timeout: 60000 });
  if (page.errors.length) throw new Error('the page reported errors: ' + page.errors.join('; '));
  await page.close();
};
