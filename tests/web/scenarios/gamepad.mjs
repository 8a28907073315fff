// A game pad through the browser's Gamepad API, with a stand-in pad: A goes on from the opening screen, B at
// the menu quits, as Space and Esc do.
import assert from 'node:assert/strict';
import { open_game, page_texts, settle, sleep } from '../harness.mjs';

export default async ({ browser, site }) => {
  const page = await open_game(browser, site.url, '?debug');
  await settle(page);
  await page.evaluate(() => {
    const pad = {
      index: 0,
      id: 'stand-in pad',
      connected: true,
      mapping: 'standard',
      axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
    };
    window.stand_in_pad = pad;
    Object.defineProperty(navigator, 'getGamepads', { value: () => [pad], configurable: true });
    window.dispatchEvent(new Event('gamepadconnected'));
  });
  const press = async (button) => {
    await page.evaluate((b) => {
      window.stand_in_pad.buttons[b] = { pressed: true, value: 1 };
    }, button);
    await sleep(300);
    await page.evaluate((b) => {
      window.stand_in_pad.buttons[b] = { pressed: false, value: 0 };
    }, button);
    await sleep(300);
  };
  await press(0);  // A: the opening screen goes on to the menu
  await settle(page);
  assert.equal(await page.evaluate(() => window.amoba_debug.finished), null, 'A alone does not quit');
  await press(1);  // B: Esc at the menu quits
  await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 60000 });
  const text = await page.evaluate(() => window.amoba_debug.text());
  assert.ok(text.startsWith('  ' + page_texts().languages.hu.farewell), text);
  assert.deepEqual(page.errors, []);
};
