// Touch on a phone (390 x 844, portrait): a tap on the opening screen goes on; a tap on the menu's play line
// chooses it and drops nothing; taps on columns 4, 2, 6 and 3 drop into those columns; a drag shows the
// marker over the column under the finger and drops on the lift; the back control leaves the game for the
// menu; a tap opens the description, which stays until the next tap; the demonstration, chosen by a tap, is
// left by the back control for the menu, where the control is not offered. Each screen is the headless
// runner's for the same finger's input, with the classic controls.
import assert from 'node:assert/strict';
import { compare_session, page_texts } from '../harness.mjs';

// The middle of column c in the mouse driver's units: columns are 18 pixels from x = 11, two units a pixel.
const column = (c) => 2 * (11 + 18 * (c - 1) + 9);
// The menu's lines are bands of pixel rows: play 60..85, description 86..112, quit 113..139, demo 140..165.
const line = { play: 72, description: 99, quit: 126, demo: 152 };
const back_shown = (shown) => async (page) =>
  assert.equal(await page.$eval('#back', (b) => !b.hidden), shown, 'the back control is offered');

// Portrait: the picture takes the full width and the bar's buttons sit below it, 44 pixels or more.
async function portrait_layout(page) {
  const layout = await page.evaluate(() => {
    const s = document.getElementById('screen').getBoundingClientRect();
    const bar = [...document.querySelectorAll('#bar button')].map((b) => b.getBoundingClientRect());
    return { s: { x: s.left, y: s.top, w: s.width, h: s.height }, bar: bar.map((b) => ({ y: b.top, w: b.width, h: b.height })) };
  });
  assert.ok(Math.abs(layout.s.w - 390) < 1, `the picture takes the full width (${layout.s.w})`);
  for (const b of layout.bar) {
    assert.ok(b.y >= layout.s.y + layout.s.h - 0.5, 'the buttons sit below the picture');
    assert.ok(b.w >= 44 && b.h >= 44, `the buttons are 44 pixels or more (${b.w} x ${b.h})`);
  }
}

const steps = [
  { name: 'opening', check: back_shown(false) },
  { name: 'menu', input: [{ tap: [500, 180] }], check: back_shown(false) },
  { name: 'board', input: [{ tap: [320, line.play] }],
    check: async (page) => (await back_shown(true)(page), await portrait_layout(page)) },
  { name: 'dropped-4', input: [{ tap: [column(4), 100] }] },
  { name: 'dropped-2', input: [{ tap: [column(2), 150] }] },
  { name: 'dropped-6', input: [{ tap: [column(6), 60] }] },
  { name: 'dropped-3', input: [{ tap: [column(3), 20] }] },
  { name: 'dragged-7', input: [{ drag: [[column(1), 40], [column(7), 40]] }] },
  { name: 'menu-after-game', input: [{ back: true }], check: back_shown(false) },
  { name: 'description', input: [{ tap: [320, line.description] }], check: back_shown(true) },
  { name: 'menu-after-description', input: [{ tap: [100, 100] }] },
  { name: 'demo-left', input: [{ tap: [320, line.demo] }, { pause: 1500 }, { back: true }], wait: 8000,
    check: back_shown(false) },
  { input: [{ tap: [320, line.quit] }], final: true },
];

export default async ({ browser, site }) => {
  const { page, trace } = await compare_session(browser, site, steps, { touch: true, viewport: { width: 390, height: 844 } });
  const drops = trace.filter((e) => e.ev === 'drop' && e.side === 'player').map((e) => e.col);
  assert.deepEqual(drops.slice(0, 4), [4, 2, 6, 3], 'each tap dropped into the tapped column; the menu tap dropped nothing');
  assert.equal(drops[4], 7, 'the drag dropped where the finger lifted');
  const menu = trace.filter((e) => e.ev === 'menu').map((e) => e.choice);
  assert.deepEqual(menu, ['play', 'description', 'demo', 'quit'], 'the back control never quit');
  await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 60000 });
  assert.ok((await page.evaluate(() => window.amoba_debug.text())).includes(page_texts().languages.hu.farewell), 'the tap chose the quit line');
};
