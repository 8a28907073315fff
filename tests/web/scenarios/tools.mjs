// The page's tools: the sound switch (pressed while the sound is on) silences the sound stream, whose context
// then rests, and is remembered; the fullscreen button and
// Alt+Enter go fullscreen and back; neither takes the game's keys.
import assert from 'node:assert/strict';
import { open_game, settle } from '../harness.mjs';

export default async ({ browser, site }) => {
  let page = await open_game(browser, site.url, '?debug');
  await settle(page);
  await page.keyboard.press('x');  // the first key: the sound stream starts, the menu shows
  await settle(page);
  await page.waitForFunction(() => window.amoba_debug.audio()?.ready, { timeout: 60000 });
  assert.equal((await page.evaluate(() => window.amoba_debug.audio())).gain, 1);

  assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'true', 'the sound is on');
  await page.click('#mute');
  assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'false');
  assert.equal((await page.evaluate(() => window.amoba_debug.audio())).gain, 0, 'muted');
  await page.waitForFunction(() => window.amoba_debug.audio().state === 'suspended', { timeout: 60000 });
  // A tone while muted leaves it resting: "j" starts a game, whose first drop sounds.
  await page.keyboard.press('j');
  await page.keyboard.press('Space');
  await new Promise((r) => setTimeout(r, 1500));
  assert.equal((await page.evaluate(() => window.amoba_debug.audio())).state, 'suspended', 'muted, it rests');
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => document.activeElement.id), '', 'the switch keeps no focus');

  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 60000 });
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 60000 });
  await settle(page);
  assert.equal(await page.evaluate(() => window.amoba_debug.finished), null, 'the game is still running');

  // The next visit remembers the switch.
  await page.close();
  page = await open_game(browser, site.url, '?debug');
  assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'false');
  await page.click('#mute');
  assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'true');
  assert.deepEqual(page.errors, []);
};
