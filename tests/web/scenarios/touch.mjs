// Touch, as on a phone: a tap on a menu line chooses it, a drag moves the marker, a hold drops; each screen
// as the headless runner shows the same mouse input.
import assert from 'node:assert/strict';
import { compare_session } from '../harness.mjs';

const steps = [
  { name: 'opening' },
  { name: 'menu', input: [{ key: 'x' }] },
  { name: 'tapped-play', input: [{ tap: [320, 72] }] },
  { name: 'dragged-right', input: [{ drag: [[200, 20], [300, 20]] }] },
  { name: 'dragged-right-again', input: [{ drag: [[300, 20], [400, 20]] }] },
  { name: 'held-dropped', input: [{ hold: [400, 20], ms: 900 }] },
  { name: 'menu-after-game', input: [{ key: 'esc' }] },
  { input: [{ key: 'esc' }], final: true },
];

export default async ({ browser, site }) => {
  const { page, trace } = await compare_session(browser, site, steps, { touch: true });
  // The tap's press is still seen by the board as it comes up (a drop in column 1, as with a click); the
  // hold's drop comes after the drags.
  const drops = trace.filter((e) => e.ev === 'drop' && e.side === 'player');
  assert.ok(drops.length >= 2, 'the headless run drops for the hold');
  assert.ok(drops[drops.length - 1].col > 1, 'the drags moved the marker before the hold dropped');
  await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 60000 });
};
