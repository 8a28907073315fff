// The computer's levels in the page: `?level=strong` plays the strong level's game, each screen as the
// headless runner shows it with `--level strong` on the same input; the settings panel's choice is stored
// and the next load plays at it; the address overrides it for one visit.
import assert from 'node:assert/strict';
import { compare_session, open_game, settle } from '../harness.mjs';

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
