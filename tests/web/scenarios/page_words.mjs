// The page's own words (its controls, the settings panel, the load failure, the sharing, the replay mark,
// the messages about a link) all come from the table of texts: in English not one Hungarian word is left in
// them, and the Hungarian page shows exactly the words its HTML is written with.
import assert from 'node:assert/strict';
import { open_game, page_texts, serve_site, settle } from '../harness.mjs';

// Every word the page shows or names outside the program's text screen and the picture: each element's own
// text, its title, aria-label, alt and placeholder, keyed by where it is; and the document's title. The
// language choice's options are the languages' own names.
function page_words() {
  const out = { 'document title': document.title };
  const where = (e) => {
    const path = [];
    for (; e && e !== document.body; e = e.parentElement) {
      if (e.id) {
        path.unshift('#' + e.id);
        break;
      }
      path.unshift(e.tagName.toLowerCase() + ':' + Array.prototype.indexOf.call(e.parentElement.children, e));
    }
    return path.join(' > ');
  };
  const skip = 'script, style, canvas, option, #text, #text *';
  for (const e of document.body.querySelectorAll('*')) {
    if (e.matches(skip)) continue;
    const own = Array.from(e.childNodes).filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent)
      .join('').trim();
    if (own) out[where(e)] = own;
    for (const a of ['title', 'aria-label', 'alt', 'placeholder']) {
      if (e.hasAttribute(a)) out[`${where(e)} [${a}]`] = e.getAttribute(a);
    }
  }
  return out;
}

// The words of the Hungarian texts that no English text has too (the game's name, "link", "Esc" are both).
function hungarian_only(languages) {
  const split = (t) => t.toLowerCase().split(/[^\p{L}]+/u).filter((w) => w);
  const english = new Set(Object.values(languages.en).flatMap(split));
  return new Set(Object.values(languages.hu).flatMap(split).filter((w) => !english.has(w)));
}

// A text of the table with its places filled in, as the page fills them.
const say = (text, values = {}) => text.replace(/\{(\w+)\}/g, (m, k) => String(values[k]));

export default async ({ browser, site }) => {
  const { languages } = page_texts();
  const hu = languages.hu;
  const en = languages.en;
  const hungarian = hungarian_only(languages);
  const no_hungarian = (words, what) => {
    for (const [key, text] of Object.entries(words)) {
      const left = text.toLowerCase().split(/[^\p{L}]+/u).filter((w) => hungarian.has(w));
      assert.deepEqual(left, [], `${what}: Hungarian in ${key}: "${text}"`);
    }
  };

  // The HTML as written, before any script runs: the Hungarian page's words.
  const bare = await browser.newPage();
  await bare.setJavaScriptEnabled(false);
  await bare.goto(site.url + 'index.html?nosw', { waitUntil: 'load', timeout: 120000 });
  const written = await bare.evaluate(page_words);
  await bare.close();
  assert.ok(Object.keys(written).length >= 20, JSON.stringify(written));

  // The Hungarian page keeps them word for word (the loading line only gains its percentage).
  const page_hu = await open_game(browser, site.url, '?debug&touch');
  await settle(page_hu);
  const shown_hu = await page_hu.evaluate(page_words);
  await page_hu.close();
  for (const [key, text] of Object.entries(written)) {
    if (key === '#status-text') assert.ok(shown_hu[key].startsWith(hu.loading), shown_hu[key]);
    else assert.equal(shown_hu[key], text, `the Hungarian page's ${key}`);
  }
  const words_of = (o) => Object.entries(o).filter(([, text]) => /\p{L}/u.test(text));
  const hu_values = new Set(Object.values(hu));
  for (const [key, text] of words_of(written)) assert.ok(hu_values.has(text), `${key}: "${text}" is the table's`);

  // The English page: every one of those words is the table's English, the signs of the bar aside.
  const page = await open_game(browser, site.url, '?debug&touch&lang=en');
  await settle(page);
  await page.click('#settings-open');
  const shown = await page.evaluate(page_words);
  no_hungarian(shown, 'the English page');
  const en_values = new Set(Object.values(en));
  for (const [key] of words_of(written)) {
    const text = shown[key];
    if (key === '#status-text') assert.ok(text.startsWith(en.loading), text);
    else assert.ok(en_values.has(text), `the English page's ${key}: "${text}"`);
  }
  assert.equal(shown['#settings-title'], en.settings);
  assert.equal(shown['#share'], en.share);
  assert.equal(shown['#replay-mark'], en.replay);
  assert.equal(shown['#fullscreen [title]'], en.fullscreen_title);

  // The farewell's share, in English.
  await page.keyboard.press('Escape');  // the panel closes
  await page.keyboard.press('x');       // the menu
  await settle(page);
  await page.keyboard.press('Escape');  // the farewell
  await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 60000 });
  await page.waitForSelector('#share', { visible: true, timeout: 30000 });
  await page.click('#share');
  await page.waitForFunction(() => window.amoba_debug.shared !== null, { timeout: 30000 });
  const share_text = await page.$eval('#share-text', (e) => e.textContent);
  assert.ok([en.share_copied, en.share_copy].includes(share_text), share_text);
  no_hungarian(await page.evaluate(page_words), 'the English farewell');
  if (page.errors.length) throw new Error('the page reported errors: ' + page.errors.join('; '));
  await page.close();

  // A link that is no good says so in English.
  for (const c of [{ value: 'AAEA!!', says: en.link_damaged }, { value: 'AAEA', says: en.link_truncated }]) {
    const bad = await open_game(browser, site.url, '?debug&lang=en#r=' + c.value);
    await bad.waitForFunction(() => window.amoba_debug.notice, { timeout: 60000 });
    assert.equal(await bad.evaluate(() => window.amoba_debug.notice), c.says, c.value);
    assert.equal(await bad.$eval('#notice button', (e) => e.textContent), en.ok);
    no_hungarian(await bad.evaluate(page_words), `the link ${c.value}`);
    await bad.close();
  }

  // A file that does not come: the message and its retry in English, though the program never ran.
  const broken = await serve_site(undefined, { missing: ['amoba.js'] });
  const failed = await browser.newPage();
  try {
    await failed.goto(broken.url + 'index.html?nosw&lang=en', { waitUntil: 'load', timeout: 120000 });
    await failed.waitForSelector('#retry', { timeout: 60000 });
    assert.equal(await failed.$eval('#status-text', (e) => e.textContent),
      say(en.load_failed, { what: say(en.file_missing, { file: 'amoba.js' }) }));
    assert.equal(await failed.$eval('#retry', (e) => e.textContent), en.retry);
    no_hungarian(await failed.evaluate(page_words), 'the load failure');
  } finally {
    await failed.close();
    await broken.close();
  }

  // A language the table lacks, though every object has the name (`?lang=constructor`): the Hungarian
  // page, its words all there (the message about a link too).
  for (const name of ['constructor', '__proto__', 'toString', 'hasOwnProperty']) {
    const odd = await open_game(browser, site.url, `?debug&lang=${name}#r=AAEA!!`);
    assert.equal(await odd.evaluate(() => document.documentElement.lang), 'hu', name);
    assert.equal(await odd.evaluate(() => document.title), hu.title, name);
    await odd.waitForFunction(() => window.amoba_debug.notice !== null, { timeout: 60000 });
    assert.equal(await odd.evaluate(() => window.amoba_debug.notice), hu.link_damaged, name);
    assert.equal(await odd.$eval('#language', (e) => e.value), 'hu', name);
    await settle(odd);
    assert.equal(await odd.evaluate(() => window.amoba_page.language()), 'hu', name);
    await odd.close();
  }
};
