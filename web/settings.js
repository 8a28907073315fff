// The page's settings and its language.
//
// Settings: remembered between visits where the page may keep them; the address overrides them for one visit
// (`?controls=comfort`, `?controls=classic`, `?level=strong`, `?m`).
export const params = new URLSearchParams(location.search);

export function stored(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}
export function store(key, value) {
  try {
    localStorage.setItem(key, value);
  } catch {
    // storage refused: the setting lasts for this page only
  }
}
// The computer's levels; classic is the game's own.
export const levels = ['easy', 'classic', 'strong', 'best'];
export const settings = {
  controls: params.get('controls') === 'comfort' || params.get('controls') === 'classic'
    ? params.get('controls') : (stored('amoba-controls') === 'comfort' ? 'comfort' : 'classic'),
  players: params.get('players') === '1' || params.get('players') === '2'
    ? Number(params.get('players')) : (stored('amoba-players') === '2' ? 2 : 1),
  level: levels.includes(params.get('level')) ? params.get('level')
    : (levels.includes(stored('amoba-level')) ? stored('amoba-level') : 'classic'),
  muted: stored('amoba-mute') === '1',
  grey: params.has('m') || stored('amoba-grey') === '1',
  pieces: params.get('pieces') === 'marked' || stored('amoba-pieces') === '1',
};

// The page's words in the language the address asks for (`?lang=en`), else the game's own; every element
// with data-text, data-title or data-label takes its words from the table of texts (texts.js), and so does
// every message of the page (`say`). The bar's buttons show signs: their words are their titles and labels.
// Should texts.js not come, the page keeps the words its HTML is written with, and its message says only
// which file is missing.
const table = self.amoba_texts || { default: 'hu', languages: { hu: { name: 'hu' } } };
// The language chosen last is kept with the other settings; the address's wins for its visit.
const asked = params.get('lang');
// Only the table's own languages: a name of every object's (`constructor`, `__proto__`) is none of them.
const known = (code) => code !== null && Object.hasOwn(table.languages, code);
if (asked !== null && !known(asked)) console.warn(`unknown language '${asked}': ${table.default}`);
const kept = stored('amoba-lang');
export const language = known(asked) ? asked : (known(kept) ? kept : table.default);
const words = table.languages[language];
document.documentElement.lang = language;
if (words.title !== undefined) document.title = words.title;
const put = (selector, name, set) => {
  for (const e of document.querySelectorAll(selector)) if (words[e.dataset[name]] !== undefined) set(e, words[e.dataset[name]]);
};
put('[data-text]', 'text', (e, w) => { e.textContent = w; });
put('[data-title]', 'title', (e, w) => { e.title = w; });
put('[data-label]', 'label', (e, w) => e.setAttribute('aria-label', w));
// A text of the table with what the page puts in its places ("{file}"); without the table, only those.
export const say = (name, values = {}) => (words[name] === undefined ? Object.values(values).join(' ')
  : words[name].replace(/\{(\w+)\}/g, (m, k) => (k in values ? String(values[k]) : m)));

// The language's choice: another one starts the page again in it.
const chooser = document.getElementById('language');
for (const [code, t] of Object.entries(table.languages)) chooser.add(new Option(t.name, code, false, code === language));
// The game's keys never move the choice: a key that comes to it goes to the game instead.
chooser.addEventListener('keydown', (e) => {
  e.preventDefault();
  chooser.blur();
});
chooser.addEventListener('change', () => {
  store('amoba-lang', chooser.value);
  const url = new URL(location.href);
  url.searchParams.delete('lang');
  location.replace(url);
});
