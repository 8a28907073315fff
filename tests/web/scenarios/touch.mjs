// Touch, as on a phone: a drag moves the marker, a hold drops, each screen as the headless runner shows the
// same mouse input; a tap on the menu's quit line chooses it (the last step, see mouse_flow.mjs).
import assert from 'node:assert/strict';
import { compare_session, page_texts } from '../harness.mjs';

const steps = [
  { name: 'opening' },
  { name: 'menu', input: [{ key: 'x' }] },
  { name: 'board', input: [{ key: 'j' }] },
  // Each drag starts where the pointer is (it rests at the middle, 320); each moves it by more than ten pixels, a column.
  { name: 'dragged-right', input: [{ drag: [[320, 20], [420, 20]] }] },
  { name: 'dragged-right-again', input: [{ drag: [[420, 20], [520, 20]] }] },
  { name: 'held-dropped', input: [{ hold: [520, 20], ms: 900 }] },
  { name: 'menu-after-game', input: [{ key: 'esc' }] },
  { input: [{ tap: [320, 126] }], final: true },
];

export default async ({ browser, site }) => {
  const { page, trace } = await compare_session(browser, site, steps, { touch: true });
  const drops = trace.filter((e) => e.ev === 'drop' && e.side === 'player');
  assert.equal(drops.length, 1, 'the headless run drops once, for the hold');
  assert.equal(drops[0].col, 3, 'the two drags moved the marker two columns before the hold dropped');
  await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 60000 });
  assert.ok((await page.evaluate(() => window.amoba_debug.text())).includes(page_texts().languages.hu.farewell), 'the tap chose the quit line');
};
