// The screens, click by click: the menu's play line, the marker moved by the mouse, a drop by the left
// button and the computer's reply; then the demonstration, stopped by a key, back at the menu.
import { compare_session } from '../harness.mjs';

// The menu's lines are bands of pixel rows: play 60..85, description 86..112, quit 113..139, demo 140..165.
const steps = [
  { name: 'opening' },
  { name: 'menu', input: [{ move: [320, 20] }, { key: 'x' }] },
  { name: 'board', input: [{ click: [320, 72] }] },
  { name: 'marker-moved', input: [{ move: [400, 20] }] },
  { name: 'marker-moved-again', input: [{ move: [460, 20] }] },
  { name: 'dropped', input: [{ click: [460, 20] }] },
  { name: 'marker-back', input: [{ move: [300, 20] }] },
  { name: 'dropped-again', input: [{ click: [300, 20] }] },
  { name: 'menu-after-game', input: [{ key: 'esc' }] },
  { name: 'demo-stopped', input: [{ key: 'd' }, { pause: 1500 }, { key: 'x' }], wait: 8000 },
  { input: [{ key: 'esc' }], final: true },
];

export default async ({ browser, site }) => {
  const { page } = await compare_session(browser, site, steps);
  await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 60000 });
};
