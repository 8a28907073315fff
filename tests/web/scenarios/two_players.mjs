// Two people on one screen in the page: a win for red with the classic keys and one for yellow with the
// comfort keys, each screen as the headless runner shows it with --players 2 (whose turn it is, the winner
// named, no result picture), and no computer move; the panel's choice is stored and plays on the next load.
import assert from 'node:assert/strict';
import { compare_session, difference, open_game, picture, run_headless, settle } from '../harness.mjs';

// The moves in turn, red first, each a step of its own with its snapshot; then Esc at the end screen, which
// the classic controls leave for the menu to quit on, and the comfort ones take there (a second one quits).
function game(moves, name, escapes) {
  const steps = [{ name: 'opening' }, { name: 'menu', input: [{ key: 'x' }] }, { name: 'board', input: [{ key: 'j' }] }];
  moves.forEach((input, n) => steps.push({ name: `${name}-${n + 1}`, input }));
  for (let k = 1; k < escapes; ++k) steps.push({ name: `${name}-menu`, input: [{ key: 'esc' }] });
  steps.push({ input: [{ key: 'esc' }], final: true });
  return steps;
}

export default async ({ browser, site }) => {
  // Classic keys: red 1, 2, 3, 4 along the bottom, yellow over each; each marker starts over its side's last
  // drop (yellow's first over red's).
  const space = [{ key: 'space' }];
  const plus = [{ key: '+' }, { key: 'space' }];
  const red = game([space, space, plus, plus, plus, plus, plus], 'red', 1);
  const red_run = run_headless(red, { players: 2 });
  assert.deepEqual(red_run.trace.filter((e) => e.ev === 'screen').map((e) => e.name), ['red-won']);
  assert.equal(red_run.trace.filter((e) => e.ev === 'pick' || e.ev === 'reseed').length, 0, 'no computer move');
  let { page } = await compare_session(browser, site, red, { players: 2 });
  await page.close();

  // Comfort keys, in English: yellow 2, 3, 4, 5 along the bottom.
  const at = (c) => [{ key: String(c) }, { key: 'enter' }];
  const yellow = game([1, 2, 1, 3, 1, 4, 6, 5].map(at), 'yellow', 2);
  const yellow_run = run_headless(yellow, { players: 2, controls: 'comfort', lang: 'en' });
  assert.deepEqual(yellow_run.trace.filter((e) => e.ev === 'screen').map((e) => e.name), ['yellow-won']);
  ({ page } = await compare_session(browser, site, yellow, { players: 2, controls: 'comfort', lang: 'en' }));
  await page.close();

  // The panel's choice is kept, and the next load plays two players.
  page = await open_game(browser, site.url, '?debug');
  await settle(page);
  await page.click('#settings-open');
  await page.$eval('#settings input[name="players"]', (e) => e.click());
  await page.click('#settings-close');
  assert.equal(await page.evaluate(() => localStorage.getItem('amoba-players')), '2');
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.amoba_debug && window.amoba_debug.frames > 0, { timeout: 120000 });
  assert.equal(await page.evaluate(() => window.amoba_debug.settings.players), 2);
  await page.keyboard.press('x');
  await settle(page);
  await page.keyboard.press('j');
  await settle(page);
  assert.equal(difference(await picture(page), red_run.snaps.board), null, 'the board names the two sides');
  await page.evaluate(() => localStorage.clear());
  assert.deepEqual(page.errors, []);
  await page.close();
};
