// `?lang=en`: the English screens, key by key, equal pixel for pixel to the headless runner's with --lang en
// (opening, menu, the instructions, a game started with P, the demonstration to its end screen), the page's
// words and title in English, and the English farewell; then the language's choice in the page's tools.
import assert from 'node:assert/strict';
import { compare_session, open_game, page_texts, settle, trace_divisors } from '../harness.mjs';

const steps = [
  { name: 'opening' },
  { name: 'menu', input: [{ key: 'x' }] },
  { name: 'instructions', input: [{ key: 'i' }] },
  { name: 'menu-again', input: [{ key: 'x' }] },
  { name: 'board', input: [{ key: 'p' }] },
  { name: 'first-pair', input: [{ key: '+' }, { key: '+' }, { key: 'space' }] },
  { name: 'left-game', input: [{ key: 'esc' }] },
  { name: 'demo-end-screen', input: [{ key: 'd' }], wait: 60000 },
  { name: 'menu-after-demo', input: [{ key: 'x' }], wait: 6000 },
  { input: [{ key: 'esc' }], final: true },
];

export default async ({ browser, site }) => {
  const { languages } = page_texts();
  const en = languages.en;
  const { page, trace } = await compare_session(browser, site, steps, { lang: 'en' });
  await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 60000 });
  const text = await page.evaluate(() => window.amoba_debug.text());
  assert.ok(text.startsWith('  ' + en.farewell), text);
  assert.deepEqual(await page.evaluate(() => window.amoba_debug.speaker), trace_divisors(trace), 'the tones');

  // The page's own words.
  assert.equal(await page.title(), en.title);
  assert.equal(await page.$eval('html', (e) => e.lang), 'en');
  // The bar's buttons show signs: their words are their labels and titles.
  assert.equal(await page.$eval('#mute', (e) => e.getAttribute('aria-label')), en.sound);
  assert.equal(await page.$eval('#mute', (e) => e.title), en.sound_title);
  assert.equal(await page.$eval('#fullscreen', (e) => e.getAttribute('aria-label')), en.fullscreen);
  assert.equal(await page.$eval('#again', (e) => e.textContent), en.play_again);
  assert.equal(await page.$eval('#language', (e) => e.value), 'en');
  assert.deepEqual(await page.$$eval('#language option', (o) => o.map((e) => [e.value, e.textContent])),
    Object.entries(languages).map(([code, t]) => [code, t.name]));

  // Choosing Hungarian starts the page again in the game's own language, without ?lang.
  await Promise.all([page.waitForNavigation({ timeout: 120000 }), page.select('#language', 'hu')]);
  await page.waitForFunction(() => window.amoba_debug && window.amoba_debug.frames > 0, { timeout: 120000 });
  assert.ok(!new URL(page.url()).searchParams.has('lang'), page.url());
  assert.equal(await page.title(), languages.hu.title);
  assert.equal(await page.$eval('#again', (e) => e.textContent), languages.hu.play_again);
  await page.close();

  // An unknown language is the game's own.
  const other = await open_game(browser, site.url, '?debug&lang=xx');
  await settle(other);
  assert.equal(await other.title(), languages.hu.title);
  assert.equal(await other.$eval('#language', (e) => e.value), 'hu');

  // The language chosen is kept with the other settings: the next visit without ?lang (an installed app's)
  // is in it.
  await Promise.all([other.waitForNavigation({ timeout: 120000 }), other.select('#language', 'en')]);
  await other.waitForFunction(() => window.amoba_debug && window.amoba_debug.frames > 0, { timeout: 120000 });
  assert.ok(!new URL(other.url()).searchParams.has('lang'), other.url());
  assert.equal(await other.title(), en.title);
  await other.close();
  const kept = await open_game(browser, site.url, '?debug');
  await settle(kept);
  assert.equal(await kept.title(), en.title, 'the language is kept');
  assert.equal(await kept.$eval('#language', (e) => e.value), 'en');
  // The address's language wins for its visit, and changes nothing kept.
  const asked = await open_game(browser, site.url, '?debug&lang=hu');
  assert.equal(await asked.title(), languages.hu.title);
  assert.equal(await asked.evaluate(() => localStorage.getItem('amoba-lang')), 'en');
  await asked.evaluate(() => localStorage.clear());
  await asked.close();
  await kept.close();
};
