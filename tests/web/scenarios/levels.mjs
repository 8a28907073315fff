// The computer's levels in the page: `?level=strong` plays the strong level's game, each screen as the
// headless runner shows it with `--level strong` on the same input; its link names the level and replays
// headless and in another page to the page's own trace; the settings panel's choice is stored and the next
// load plays at it; the address overrides it for one visit.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { compare_session, open_game, play_input, replay_headless, settle, sleep } from '../harness.mjs';

async function finished(page) {
  await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 120000 });
}

export default async ({ browser, site }) => {
  const steps = [
    { name: 'opening' },
    { name: 'menu', input: [{ key: 'x' }] },
    { name: 'board', input: [{ key: 'j' }] },
    { name: 'first', input: [{ key: 'space' }] },
    { name: 'second', input: [{ key: 'space' }] },
    { name: 'third', input: [{ key: 'space' }] },
    { input: [{ key: 'esc' }], final: true },
  ];
  const { page, trace } = await compare_session(browser, site, steps, { level: 'strong' });
  const choices = trace.filter((e) => e.ev === 'choice');
  assert.ok(choices.length >= 3, 'the strong level chose the computer\'s columns');
  assert.ok(choices.every((e) => e.level === 'strong'));
  assert.deepEqual(page.errors, []);
  await page.close();

  // A strong game shared at its farewell.
  const played = await open_game(browser, site.url, '?debug&level=strong');
  for (const step of [{ input: [{ key: 'x' }] }, { input: [{ key: 'j' }] }, { input: [{ key: 'space' }] },
    { input: [{ key: '+' }, { key: 'space' }] }, { input: [{ key: 'esc' }] }]) {
    await play_input(played, step);
    await settle(played);
  }
  await play_input(played, { input: [{ key: 'esc' }] });
  await finished(played);
  const own = await played.evaluate(() => window.amoba_debug.trace);
  assert.ok(own.some((l) => l.includes('"ev":"choice","level":"strong"')), own.join('\n'));
  await played.waitForSelector('#share', { visible: true, timeout: 30000 });
  await played.click('#share');
  await played.waitForFunction(() => window.amoba_debug.shared !== null, { timeout: 30000 });
  const link = await played.evaluate(() => window.amoba_debug.shared);
  const dir = mkdtempSync(join(tmpdir(), 'amoba-levels-'));
  try {
    const headless = replay_headless(link, dir);
    assert.equal(headless.code, 0, headless.err);
    assert.deepEqual(headless.trace, own, 'the link replays headless to the page\'s trace');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  const watcher = await open_game(browser, site.url, '?debug' + link.slice(link.indexOf('#')));
  await finished(watcher);
  await sleep(200);
  assert.deepEqual(await watcher.evaluate(() => window.amoba_debug.trace), own, 'and in another page');
  for (const p of [played, watcher]) {
    assert.deepEqual(p.errors, []);
    await p.close();
  }

  // The panel's choice is stored; the address's is for one visit.
  let p = await open_game(browser, site.url, '?debug');
  await settle(p);
  await p.click('#settings-open');
  assert.equal(await p.$eval('#settings select[name="level"]', (e) => e.value), 'classic');
  await p.select('#settings select[name="level"]', 'best');
  assert.equal(await p.evaluate(() => localStorage.getItem('amoba-level')), 'best');
  await p.close();
  p = await open_game(browser, site.url, '?debug');
  assert.equal(await p.evaluate(() => window.amoba_debug.settings.level), 'best');
  await p.close();
  p = await open_game(browser, site.url, '?debug&level=easy');
  assert.equal(await p.evaluate(() => window.amoba_debug.settings.level), 'easy');
  assert.equal(await p.evaluate(() => localStorage.getItem('amoba-level')), 'best');
  await p.evaluate(() => localStorage.clear());
  assert.deepEqual(p.errors, []);
  await p.close();
};
