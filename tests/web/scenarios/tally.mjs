// The page's tally of games against the computer: each game that ends is counted in the page's storage, a
// game of two players is not, and a damaged tally is left as it is; the comfort controls' end screen shows
// it above the result picture.
import assert from 'node:assert/strict';
import { open_game, settle } from '../harness.mjs';

// Drops into the columns in turn (comfort keys: the digit, then Enter) until an end screen shows.
async function play_to_the_end(page) {
  for (let n = 0; n < 28; ++n) {
    if ((await page.evaluate(() => window.amoba_debug.screens)).includes('end')) return;
    for (let c = 1; c <= 7; ++c) {
      await page.keyboard.press(String(1 + ((n + c) % 7)));
      await page.keyboard.press('Enter');
    }
    await settle(page);
  }
  assert.ok((await page.evaluate(() => window.amoba_debug.screens)).includes('end'), 'the game ended');
}

const tally = (page) => page.evaluate(() => localStorage.getItem('amoba-tally'));

export default async ({ browser, site }) => {
  let page = await open_game(browser, site.url, '?debug&controls=comfort');
  await page.evaluate(() => localStorage.clear());
  await settle(page);
  await page.keyboard.press('x');
  await settle(page);
  await page.keyboard.press('j');
  await settle(page);
  await play_to_the_end(page);
  const kept = JSON.parse(await tally(page));
  const classic = kept.levels.classic;
  assert.equal(classic.wins + classic.draws + classic.losses, 1, JSON.stringify(kept));
  assert.equal(kept.last.length, 1);
  assert.equal(kept.streak, classic.wins);
  await page.close();

  // Two players count for nothing.
  page = await open_game(browser, site.url, '?debug&controls=comfort&players=2');
  await settle(page);
  await page.keyboard.press('x');
  await settle(page);
  await page.keyboard.press('j');
  await settle(page);
  await play_to_the_end(page);
  assert.deepEqual(JSON.parse(await tally(page)), kept, 'a game of two players is not counted');
  // A damaged tally stays as it is.
  await page.evaluate(() => localStorage.setItem('amoba-tally', '{"levels":'));
  await page.close();
  page = await open_game(browser, site.url, '?debug&controls=comfort');
  await settle(page);
  await page.keyboard.press('x');
  await settle(page);
  await page.keyboard.press('j');
  await settle(page);
  await play_to_the_end(page);
  assert.equal(await tally(page), '{"levels":', 'a damaged tally is never written over');
  await page.evaluate(() => localStorage.clear());
  assert.deepEqual(page.errors, []);
  await page.close();
};
