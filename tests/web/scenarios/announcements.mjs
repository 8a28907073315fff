// A whole game played by the keyboard alone, on the board's column buttons, in each language: after every
// step the page's live region has said exactly what the headless runner's trace says (its `say` lines up to
// the step's end), and the buttons' labels and the picture's name follow the game. A column's own key says
// the whole column, on the page alone.
import assert from 'node:assert/strict';
import { open_game, page_texts, play_input, reseed_times, run_headless, settle } from '../harness.mjs';

const kOrder = [4, 3, 5, 2, 6, 1, 7];

// The keys that take the marker the shorter way round from `from` to `to` (they wrap from 7 to 1), then drop.
function keys_to(from, to) {
  const right = (to - from + 7) % 7;
  const steps = right <= 7 - right ? Array(right).fill('+') : Array(7 - right).fill('-');
  return [...steps, 'space'];
}

// The steps: the menu, a game of drops into the columns in turn (Enter and Space in turn), the end screen's
// key, the menu's quit. `drops` of them at most.
function game_steps(drops) {
  const steps = [{ name: 'opening' }, { name: 'menu', input: [{ key: 'x' }] }, { name: 'board', input: [{ key: 'j' }] }];
  let marker = 1;
  for (let i = 0; i < drops; ++i) {
    const column = kOrder[i % kOrder.length];
    steps.push({ name: `drop-${i + 1}`, input: [{ column, keys: keys_to(marker, column), with: i % 2 ? 'Space' : 'Enter' }] });
    marker = column;
  }
  steps.push({ name: 'menu-again', input: [{ key: 'x' }], wait: 6000 });
  steps.push({ input: [{ key: 'esc' }], farewell: true });
  return steps;
}

const said = (trace, until) => trace.filter((e) => e.ev === 'say' && e.t < until).map((e) => e.text);

async function play_in(browser, site, lang) {
  // How many drops the game takes: the headless run of a long game, cut after the step its end screen began in.
  const long = game_steps(28);
  const probe = run_headless(long, { lang, announce: true });
  const end = probe.trace.find((e) => e.ev === 'screen');
  assert.ok(end, 'the game came to an end screen');
  let t = 0, drops = 0;
  for (const step of long) {
    t += step.wait || 4000;
    if (step.name && step.name.startsWith('drop-')) ++drops;
    if (t > end.t) break;
  }
  const steps = game_steps(drops);
  const headless = run_headless(steps, { lang, announce: true });
  const clock = reseed_times(headless.trace).join(',');
  const page = await open_game(browser, site.url, `?debug&lang=${lang}${clock ? '&clock=' + clock : ''}`);
  const words = page_texts().languages[lang];
  t = 0;
  for (const step of steps) {
    await play_input(page, step);
    t += step.wait || 4000;
    if (step.farewell) {
      await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 60000 });
    } else {
      await settle(page);
    }
    const on_page = await page.evaluate(() => window.amoba_debug.said);
    assert.deepEqual(on_page, said(headless.trace, t), `${lang}: what the page said after step "${step.name || 'farewell'}"`);
    if (step.name === 'board') {
      const label = await page.$eval('#columns button', (b) => b.getAttribute('aria-label'));
      assert.equal(label, words.column.replace('{n}', 1).replace('{pieces}', 0).replace('{top}', words.column_top_none));
      const name = await page.$eval('#screen', (c) => c.getAttribute('aria-label'));
      assert.equal(name, words.picture.replace('{what}', words.picture_board));
    }
    if (step.name === 'drop-1') {
      // The column's key says it whole, from the bottom, and drops nothing; the page alone says it.
      const column = kOrder[0];
      await page.keyboard.press('c');
      const last = await page.evaluate(() => window.amoba_debug.said.pop());
      assert.ok(last.startsWith(words.column_cells.replace('{n}', column).split('{cells}')[0]), last);
      assert.equal(last.split(', ').length, 8, last);
      const label = await page.$eval(`#columns button:nth-child(${column})`, (b) => b.getAttribute('aria-label'));
      assert.ok(label.startsWith(words.column.replace('{n}', column).split('{pieces}')[0]), label);
    }
  }
  // The end screen's result was said as it began.
  const result = headless.trace.find((e) => e.ev === 'screen');
  const at_end = headless.trace.slice(headless.trace.indexOf(result) + 1).find((e) => e.ev === 'say');
  assert.ok(at_end && at_end.t === result.t, 'the result was said');
  console.log(`${lang}: ${at_end.text}`);
  if (page.errors.length) throw new Error('the page reported errors: ' + page.errors.join('; '));
  await page.close();
}

export default async ({ browser, site }) => {
  for (const lang of ['hu', 'en']) await play_in(browser, site, lang);
};
