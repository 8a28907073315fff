// The screens, key by key, as the headless runner shows them: opening, menu, description, a game's first
// move pair, the demonstration played to its end screen, the menu again; then the tones of the whole run
// and the farewell after Esc. The page offers to share the game on the end screen only.
import assert from 'node:assert/strict';
import { compare_session, page_texts, share_offered, trace_divisors } from '../harness.mjs';

const offered = (on) => async (page) => assert.equal(await share_offered(page), on, `the share is offered: ${on}`);

export const steps = [
  { name: 'opening' },
  { name: 'menu', input: [{ key: 'x' }] },
  { name: 'description', input: [{ key: 'pgup' }] },
  { name: 'menu-again', input: [{ key: 'x' }] },
  { name: 'board', input: [{ key: 'j' }], check: offered(false) },
  { name: 'first-pair', input: [{ key: '+' }, { key: '+' }, { key: 'space' }] },
  { name: 'second-pair', input: [{ key: '-' }, { key: 'space' }] },
  { name: 'left-game', input: [{ key: 'esc' }] },
  { name: 'demo-end-screen', input: [{ key: 'f10' }], wait: 60000, check: offered(true) },
  { name: 'menu-after-demo', input: [{ key: 'x' }], wait: 6000, check: offered(false) },
  { input: [{ key: 'esc' }], final: true },
];

export async function keys_flow({ browser, site }, grey) {
  const { page, trace } = await compare_session(browser, site, steps, { grey });
  await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 60000 });
  const text = await page.evaluate(() => window.amoba_debug.text());
  assert.ok(text.startsWith('  ' + page_texts().languages.hu.farewell), text);
  const played = await page.evaluate(() => window.amoba_debug.speaker);
  assert.deepEqual(played, trace_divisors(trace), 'the speaker changes differ from the headless trace');
  // The first key started the sound stream, and the game's tones went to its sound thread.
  const audio = await page.evaluate(() => window.amoba_debug.audio());
  assert.ok(audio && audio.ready, 'the sound stream started with the first key');
  assert.ok((await page.evaluate(() => window.amoba_debug.changes)) > 0, 'changes went to the sound thread');
}

export default (ctx) => keys_flow(ctx, false);
