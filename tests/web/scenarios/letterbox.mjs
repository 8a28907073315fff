// The picture fills the page's stage at 4:3 with black borders, follows the page's size, and the mouse works
// on the letterboxed picture: the marker follows the mouse and a click on the menu's quit line chooses it, on
// a tall page with two device pixels a CSS pixel. The bar of the page's controls sits beside the picture on a
// wide page and below it on a tall one, never over it.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { compare_session, picture, picture_rect, read_png, sleep, page_texts } from '../harness.mjs';

// What the page shows is the picture: read back from a screenshot at the centre of each screen pixel whose
// neighbours all have its colour (there the scale's smoothing changes nothing), it is the program's picture.
// The shown canvas's frames reach the display on their own way (`desynchronized`), so this is checked apart
// from the picture the program drew.
async function shown_is_picture(page) {
  const want = await picture(page);
  const r = await picture_rect(page);
  const ratio = await page.evaluate(() => window.devicePixelRatio || 1);
  const dir = mkdtempSync(join(tmpdir(), 'amoba-shown-'));
  let shot;
  try {
    const file = join(dir, 'shown.png');
    writeFileSync(file, await page.screenshot({ type: 'png' }));
    shot = read_png(file);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  const source = (x, y, k) => want[(y * 320 + x) * 3 + k];
  let checked = 0;
  const wrong = [];
  for (let y = 1; y < 199; ++y) {
    for (let x = 1; x < 319; ++x) {
      let even = true;
      for (let dy = -1; dy <= 1 && even; ++dy) {
        for (let dx = -1; dx <= 1 && even; ++dx) {
          for (let k = 0; k < 3; ++k) if (source(x + dx, y + dy, k) !== source(x, y, k)) even = false;
        }
      }
      if (!even) continue;
      const px = Math.floor(ratio * (r.x + ((x + 0.5) * r.w) / 320));
      const py = Math.floor(ratio * (r.y + ((y + 0.5) * r.h) / 200));
      ++checked;
      for (let k = 0; k < 3; ++k) {
        if (Math.abs(shot.rgb[(py * shot.width + px) * 3 + k] - source(x, y, k)) > 8) {
          if (wrong.length < 5) wrong.push(`(${x}, ${y}) ${shot.rgb[(py * shot.width + px) * 3 + k]} for ${source(x, y, k)}`);
          wrong.count = (wrong.count || 0) + 1;
          break;
        }
      }
    }
  }
  assert.ok(checked > 5000, `only ${checked} even pixels to look at`);
  assert.deepEqual(wrong, [], `the page shows the picture (${wrong.count} of ${checked} pixels differ)`);
}

// Where the picture should be: the stage's rectangle, letterboxed at 4:3.
async function wanted(page) {
  const st = await page.evaluate(() => {
    const b = document.getElementById('stage').getBoundingClientRect();
    return { x: b.left, y: b.top, w: b.width, h: b.height };
  });
  const w = Math.min(st.w, (st.h * 4) / 3);
  const h = (w * 3) / 4;
  return { x: st.x + (st.w - w) / 2, y: st.y + (st.h - h) / 2, w, h };
}

// The picture stays clear of the bar's buttons.
async function clear_of_bar(page) {
  const r = await picture_rect(page);
  const buttons = await page.evaluate(() => [...document.querySelectorAll('#bar button')].map((e) => {
    const b = e.getBoundingClientRect();
    return { x: b.left, y: b.top, w: b.width, h: b.height };
  }));
  for (const b of buttons) {
    const apart = b.x >= r.x + r.w - 0.5 || b.x + b.w <= r.x + 0.5 || b.y >= r.y + r.h - 0.5 || b.y + b.h <= r.y + 0.5;
    assert.ok(apart, `a button (${JSON.stringify(b)}) lies over the picture (${JSON.stringify(r)})`);
  }
}

async function placed(page, ratio) {
  const deadline = Date.now() + 60000;
  for (;;) {
    const r = await picture_rect(page);
    const want = await wanted(page);
    const near = (a, b) => Math.abs(a - b) < 1.5;
    if (near(r.x, want.x) && near(r.y, want.y) && near(r.w, want.w) && near(r.h, want.h)) {
      // The canvas holds whole multiples of the picture, up to its place's device pixels; the compositor
      // scales it the rest of the way.
      const [cw, ch] = await page.$eval('#screen', (c) => [c.width, c.height]);
      assert.ok(cw % 320 === 0 && ch % 200 === 0 && cw <= r.w * ratio + 1 && ch <= r.h * ratio + 1 &&
        cw + 320 > r.w * ratio && ch + 200 > r.h * ratio, `the canvas is ${cw} x ${ch} for ${r.w * ratio} x ${r.h * ratio}`);
      await clear_of_bar(page);
      return;
    }
    if (Date.now() > deadline) assert.deepEqual(r, want, 'the picture follows the page');
    await sleep(100);
  }
}

async function resized(page, width, height, ratio) {
  await page.setViewport({ width, height, deviceScaleFactor: ratio });
  await placed(page, ratio);
}

const steps = [
  {
    name: 'opening',
    check: async (page) => {
      await placed(page, 1);
      await shown_is_picture(page);
    },
  },
  { name: 'menu', input: [{ key: 'x' }], check: (page) => resized(page, 600, 900, 2) },
  { name: 'board', input: [{ key: 'j' }] },
  { name: 'marker-moved', input: [{ move: [200, 20] }] },
  { name: 'dropped', input: [{ click: [200, 20] }], check: shown_is_picture },
  { name: 'menu-after-game', input: [{ key: 'esc' }] },
  { input: [{ click: [320, 126] }], final: true },
];

export default async ({ browser, site }) => {
  const { page } = await compare_session(browser, site, steps, { viewport: { width: 1280, height: 600 } });
  await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 60000 });
  assert.ok((await page.evaluate(() => window.amoba_debug.text())).includes(page_texts().languages.hu.farewell), 'the quit line was chosen');
};
