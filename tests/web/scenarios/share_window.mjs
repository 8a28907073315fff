// A game recorded in the window (a real X window on a virtual display, real X keys, pointer motion and a
// click), turned into a link by --share and opened in the page: the page replays it to the headless
// replay's own trace and ends on the same screen, pixel for pixel, with the same speaker changes. A key
// then ends the replay and the page goes on to the menu.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { appendFileSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  difference, headless_binary, open_game, picture, read_png, replay_headless, run_headless, settle, share_link, sleep,
  source_dir, start_xvfb, trace_divisors,
} from '../harness.mjs';

// Waits (generously, the machine may be loaded) until `test` holds.
async function until(test, what, ms = 60000) {
  const deadline = Date.now() + ms;
  while (!(await test())) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// A short game in the window, recorded: the opening screen, play, two drops by keys, one by the mouse; the
// window is then killed on the board, so that the recording ends there.
async function record_in_window(dir) {
  const x = await start_xvfb();
  const env = { ...process.env, DISPLAY: x.display, SDL_VIDEODRIVER: 'x11', SDL_AUDIODRIVER: 'dummy' };
  const xdo = (...args) => spawnSync('xdotool', args, { env, encoding: 'utf8' });
  const recording = join(dir, 'rec.txt');
  let game = null;
  try {
    xdo('mousemove', '1200', '1000');
    game = spawn(headless_binary(), ['--scale', '2', '--no-aspect', '--filter', 'nearest', '--record', recording,
      '--data', join(source_dir, 'data')], { env, stdio: 'ignore' });
    let window = '';
    await until(() => {
      window = xdo('search', '--name', 'Dirmeg').stdout.trim().split('\n')[0] || '';
      return window !== '';
    }, 'the window');
    xdo('windowfocus', '--sync', window);
    const recorded = (text) => until(() => existsSync(recording) && readFileSync(recording, 'utf8').includes(text),
      `"${text}" in the recording`);
    const key = (k) => xdo('key', '--window', window, k);
    key('space');
    await recorded('key space');
    key('j');
    await recorded('key j');
    await sleep(1000);
    key('plus');
    key('plus');
    key('space');
    await recorded('key +');
    await sleep(1500);
    xdo('mousemove', '--window', window, '200', '100');
    await sleep(300);
    xdo('mousemove', '--window', window, '420', '100');
    await sleep(300);
    xdo('click', '1');
    await recorded('release left');
    await sleep(1500);
    key('minus');
    key('space');
    await recorded('key -');
    await sleep(2500);
  } finally {
    if (game) game.kill('SIGKILL');
    x.close();
  }
  return recording;
}

export default async ({ browser, site }) => {
  const dir = mkdtempSync(join(tmpdir(), 'amoba-share-window-'));
  try {
    const recording = await record_in_window(dir);
    const text = readFileSync(recording, 'utf8');
    assert.match(text, /\nclock /);
    assert.match(text, / press left\n/);

    // The headless replay, with a snapshot well after the recording's last event.
    const events = text.split('\n').filter((l) => l.startsWith('at '));
    const last = Number(events[events.length - 1].split(' ')[1].split('@')[0]);
    const snapped = join(dir, 'snapped.txt');
    appendFileSync(snapped, text + `at ${Math.ceil(last) + 5000} snap end\n`);
    const headless = replay_headless(snapped, dir);
    assert.equal(headless.code, 124, 'the recording ends while the game waits: the headless replay stalls');
    const drops = headless.trace.filter((l) => l.includes('"ev":"drop","side":"player"'));
    assert.ok(drops.length >= 2, 'the player\'s drops were recorded: ' + headless.trace.join('\n'));

    const link = share_link(recording, site.url);
    assert.ok(link.startsWith(site.url + '#r='), link);
    const page = await open_game(browser, site.url, '?debug' + link.slice(link.indexOf('#')));
    await until(() => page.evaluate(() => window.amoba_debug.replaying), 'the replay mark', 30000);
    assert.equal(await page.$eval('#replay-mark', (e) => getComputedStyle(e).display), 'block');
    // A click on the mark lets the page sound (a browser sounds only after a gesture) and does not end it.
    await page.click('#replay-mark');
    // The replay has played the whole recording once the program waits with nothing left to give it.
    await settle(page);
    const shown = await page.evaluate(() => ({ trace: window.amoba_debug.trace, speaker: window.amoba_debug.speaker }));
    const expected = headless.trace.filter((l) => !l.includes('"ev":"stall"') && !l.includes('"ev":"exit"'));
    assert.deepEqual(shown.trace, expected, 'the page replays to the headless replay\'s trace');
    const diff = difference(await picture(page), read_png(join(dir, 'end.png')).rgb);
    assert.equal(diff, null, 'the page ends on the headless replay\'s screen');
    const divisors = trace_divisors(headless.trace.map((l) => JSON.parse(l)));
    assert.ok(divisors.length > 10, 'the drops sounded');
    assert.deepEqual(shown.speaker, divisors, 'the page\'s speaker changes are the headless replay\'s');

    // A key ends the replay; the page goes on to the menu, where nothing has been chosen.
    await page.keyboard.press('KeyX');
    await until(() => page.evaluate(() => !window.amoba_debug.replaying), 'the end of the replay', 30000);
    await settle(page);
    assert.equal(await page.$eval('#replay-mark', (e) => getComputedStyle(e).display), 'none');
    const after = (await page.evaluate(() => window.amoba_debug.trace)).slice(shown.trace.length);
    const pictures = after.filter((l) => l.includes('"ev":"picture"'));
    assert.deepEqual(pictures.slice(-2).map((l) => JSON.parse(l).name), ['fokep.tom', 'menu.tom'], after.join('\n'));
    assert.ok(!after.some((l) => l.includes('"ev":"menu"')), 'the key reached no menu: ' + after.join('\n'));
    const menu = run_headless([{ name: 'menu', input: [{ key: 'space' }] }]);
    assert.equal(difference(await picture(page), menu.snaps.menu), null, 'the menu as the headless runner shows it');
    if (page.errors.length) throw new Error('the page reported errors: ' + page.errors.join('; '));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
};
