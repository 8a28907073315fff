// The picture fills the page at 4:3 with black borders, follows the page's size, and the mouse works on the
// letterboxed picture: the marker follows the mouse and a click on the menu's quit line chooses it, on a tall
// page with two device pixels a CSS pixel.
import assert from 'node:assert/strict';
import { compare_session, picture_rect, sleep, page_texts } from '../harness.mjs';

async function resized(page, width, height, ratio, want) {
  await page.setViewport({ width, height, deviceScaleFactor: ratio });
  const deadline = Date.now() + 60000;
  for (;;) {
    const r = await picture_rect(page);
    const near = (a, b) => Math.abs(a - b) < 1;
    if (near(r.x, want.x) && near(r.y, want.y) && near(r.w, want.w) && near(r.h, want.h)) {
      const device = await page.$eval('#screen', (c) => [c.width, c.height]);
      assert.deepEqual(device, [want.w * ratio, want.h * ratio], 'the canvas has the device pixels of its place');
      return;
    }
    if (Date.now() > deadline) assert.deepEqual(r, want, 'the picture follows the page');
    await sleep(100);
  }
}

const steps = [
  {
    name: 'opening',
    check: async (page) => assert.deepEqual(await picture_rect(page), { x: 240, y: 0, w: 800, h: 600 }),
  },
  { name: 'menu', input: [{ key: 'x' }], check: (page) => resized(page, 600, 900, 2, { x: 0, y: 225, w: 600, h: 450 }) },
  { name: 'board', input: [{ key: 'j' }] },
  { name: 'marker-moved', input: [{ move: [200, 20] }] },
  { name: 'dropped', input: [{ click: [200, 20] }] },
  { name: 'menu-after-game', input: [{ key: 'esc' }] },
  { input: [{ click: [320, 126] }], final: true },
];

export default async ({ browser, site }) => {
  const { page } = await compare_session(browser, site, steps, { viewport: { width: 1280, height: 600 } });
  await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 60000 });
  assert.ok((await page.evaluate(() => window.amoba_debug.text())).includes(page_texts().languages.hu.farewell), 'the quit line was chosen');
};
