// The screens, click by click: the marker moved by the mouse, a drop by the left button and the computer's
// reply; the demonstration, stopped by a key, back at the menu; a click on the menu's quit line.
// A click that changes the screen is left to the last step: whether the next screen still finds the button
// down depends on how long it takes to appear, which real time and the headless clock measure differently.
import assert from 'node:assert/strict';
import { compare_session, pointer_shown, page_texts } from '../harness.mjs';

// The pointer shows at the menu, where the game shows the mouse's cursor, and nowhere else.
const pointer = (shown) => async (page) => assert.equal(await pointer_shown(page), shown, 'the pointer shows');

// The menu's lines are bands of pixel rows: play 60..85, description 86..112, quit 113..139, demo 140..165.
const steps = [
  { name: 'opening', check: pointer(false) },
  { name: 'menu', input: [{ move: [320, 20] }, { key: 'x' }], check: pointer(true) },
  { name: 'board', input: [{ key: 'j' }], check: pointer(false) },
  { name: 'marker-moved', input: [{ move: [400, 20] }] },
  { name: 'marker-moved-again', input: [{ move: [460, 20] }] },
  { name: 'dropped', input: [{ click: [460, 20] }] },
  { name: 'marker-back', input: [{ move: [300, 20] }] },
  { name: 'dropped-again', input: [{ click: [300, 20] }] },
  { name: 'menu-after-game', input: [{ key: 'esc' }], check: pointer(true) },
  { name: 'demo-stopped', input: [{ key: 'd' }, { pause: 1500 }, { key: 'x' }], wait: 8000 },
  { input: [{ click: [320, 126] }], final: true },
];

export default async ({ browser, site }) => {
  const { page } = await compare_session(browser, site, steps);
  await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 60000 });
  assert.ok((await page.evaluate(() => window.amoba_debug.text())).includes(page_texts().languages.hu.farewell), 'the quit line was chosen');
};
