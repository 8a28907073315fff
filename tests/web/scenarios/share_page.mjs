// A game played in the page with keys and taps, shared at its farewell: the link replays headless to the
// page's own trace, event for event, and opened in another page it replays there to the same trace.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { open_game, play_input, replay_headless, settle, sleep } from '../harness.mjs';

const steps = [
  { input: [{ key: 'x' }] },                      // the opening screen
  { input: [{ key: 'j' }] },                      // play
  { input: [{ key: '+' }, { key: 'space' }] },    // a drop by keys
  { input: [{ tap: [500, 20] }] },                // a drop by a tap
  { input: [{ pause: 700 }, { key: '-' }, { key: '-' }, { key: 'enter' }, { key: 'space' }] },
  { input: [{ drag: [[320, 20], [420, 20]] }, { tap: [420, 20] }] },
  { input: [{ key: 'esc' }] },                    // back to the menu
  { input: [{ key: 'esc' }] },                    // the farewell
];

async function finished(page) {
  await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 120000 });
}

export default async ({ browser, site }) => {
  const page = await open_game(browser, site.url, '?debug', { width: 960, height: 720, hasTouch: true });
  for (const step of steps.slice(0, -1)) {
    await play_input(page, step);
    await settle(page);
  }
  await play_input(page, steps[steps.length - 1]);
  await finished(page);
  const trace = await page.evaluate(() => window.amoba_debug.trace);
  assert.ok(trace.filter((l) => l.includes('"ev":"drop","side":"player"')).length >= 2, trace.join('\n'));
  assert.equal(trace[trace.length - 1], JSON.stringify({ t: JSON.parse(trace[trace.length - 1]).t, ev: 'exit', code: 0 }));

  // The farewell offers the share; its link goes to the clipboard, or is shown to copy.
  await page.waitForSelector('#share', { visible: true, timeout: 30000 });
  await page.click('#share');
  await page.waitForFunction(() => window.amoba_debug.shared !== null, { timeout: 30000 });
  const link = await page.evaluate(() => window.amoba_debug.shared);
  assert.ok(link.startsWith(site.url + 'index.html#r='), link);
  assert.match(await page.$eval('#share-text', (e) => e.textContent), /link/);
  // Copied, the box says so for a while and closes by itself.
  const box_shown = () => page.$eval('#share-box', (e) => getComputedStyle(e).display !== 'none');
  if (await page.$eval('#share-link', (e) => getComputedStyle(e).display === 'none')) {
    await page.waitForFunction(() => getComputedStyle(document.getElementById('share-box')).display === 'none',
      { timeout: 30000 });
  }
  // Where the browser has a share sheet (a phone's), the link goes there, and no box shows.
  await page.evaluate(() => {
    document.getElementById('share-box').style.display = 'none';
    window.amoba_sheet = null;
    navigator.share = async (data) => { window.amoba_sheet = data; };
  });
  await page.click('#share');
  await page.waitForFunction(() => window.amoba_sheet !== null, { timeout: 30000 });
  assert.equal(await page.evaluate(() => window.amoba_sheet.url), link);
  assert.equal(await box_shown(), false, 'the sheet, not the box');

  const dir = mkdtempSync(join(tmpdir(), 'amoba-share-page-'));
  try {
    const headless = replay_headless(link, dir);

    assert.equal(headless.code, 0, headless.err);
    assert.deepEqual(headless.trace, trace, 'the headless replay of the page\'s link gives the page\'s own trace');
    // The recording itself, as a file the runner reads.
    writeFileSync(join(dir, 'link.txt'), link + '\n');
    assert.deepEqual(replay_headless(join(dir, 'link.txt'), dir).trace, trace);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }

  // The link opened in another page replays the game there, to its farewell.
  const watcher = await open_game(browser, site.url, '?debug' + link.slice(link.indexOf('#')));
  await finished(watcher);
  await sleep(200);
  const watched = await watcher.evaluate(() => window.amoba_debug.trace);
  assert.deepEqual(watched, trace, 'the page replays the link to the trace of the page that made it');
  for (const p of [page, watcher]) {
    if (p.errors.length) throw new Error('the page reported errors: ' + p.errors.join('; '));
  }
};
