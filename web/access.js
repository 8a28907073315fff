// The page for a screen reader and the keyboard: the live region that says what the game says (the backend's
// `say`), the picture's name, and the board's seven column buttons, which play by the keys the game takes in
// a move ('+', '-' and space), as the keyboard would.
import { say as words } from './settings.js';

const said = document.getElementById('said');
const screen = document.getElementById('screen');
const columns = document.getElementById('columns');
const buttons = [...columns.querySelectorAll('button')];

// The live region keeps the last few announcements, each a paragraph of its own, so that one that comes
// while the one before is being read is read after it rather than in its place.
const kKept = 12;
export function say(text) {
  const p = document.createElement('p');
  p.textContent = text;
  said.append(p);
  while (said.childElementCount > kKept) said.firstElementChild.remove();
}

// The picture is named by the screen it shows.
function name_picture(kind) {
  const what = words('picture_' + kind);
  screen.setAttribute('aria-label', words('picture', { what: what === '' ? kind : what }));
}
name_picture('opening');

// The board as the backend last told it: cells[(column - 1) * 8 + row - 1], rows from the bottom; the marker's
// column while the player is to move, else 0.
let cells = new Uint8Array(56);
let marker = 0;

const owner_word = ['cell_empty', 'cell_player', 'cell_computer'];
function column_cells(c) {
  return cells.subarray((c - 1) * 8, c * 8);
}
function label(c) {
  const column = column_cells(c);
  const pieces = column.filter((o) => o !== 0).length;
  const top = pieces === 0 ? 'column_top_none' : column[pieces - 1] === 1 ? 'column_top_player' : 'column_top_computer';
  return words('column', { n: c, pieces, top: words(top) });
}
function show() {
  buttons.forEach((b, i) => {
    b.setAttribute('aria-label', label(i + 1));
    b.setAttribute('aria-disabled', marker === 0 ? 'true' : 'false');
    b.classList.toggle('marked', marker === i + 1);
  });
}

export function board(new_cells, new_marker) {
  cells = new_cells;
  marker = new_marker;
  show();
}

window.addEventListener('amoba-screen', (e) => {
  name_picture(e.detail.kind);
  if (e.detail.kind !== 'board') {
    marker = 0;
    show();
  }
  columns.hidden = e.detail.kind !== 'board';
});

// A column's button: the marker goes the shorter way round to it (the keys wrap from 7 to 1), then the piece
// drops. The keys go to the program as the keyboard's would.
let backend = 0;
export function backend_handle(handle) {
  backend = handle;
}
function key(ch) {
  if (backend && window.Module && window.Module._amoba_key) window.Module._amoba_key(backend, ch.charCodeAt(0));
}
function drop_into(c) {
  if (marker === 0) {
    say(words('not_your_move'));
    return;
  }
  const right = (c - marker + 7) % 7;
  const steps = right <= 7 - right ? Array(right).fill('+') : Array(7 - right).fill('-');
  for (const k of steps) key(k);
  key(' ');
  // The marker stands there now; the next move starts from it.
  marker = 0;
  show();
}
function say_column(c) {
  const list = [...column_cells(c)].map((o) => words(owner_word[o])).join(', ');
  say(words('column_cells', { n: c, cells: list }));
}

buttons.forEach((b, i) => b.addEventListener('click', () => drop_into(i + 1)));

// The keys of a column button are its own, not the game's (this listener comes before the program's): arrows
// and Home/End move between the buttons, Enter and Space drop, C says the column. Tab leaves them as ever.
window.addEventListener('keydown', (e) => {
  const at = buttons.indexOf(document.activeElement);
  if (at < 0 || e.altKey || e.ctrlKey || e.metaKey) return;
  const to = { ArrowLeft: at - 1, ArrowUp: at - 1, ArrowRight: at + 1, ArrowDown: at + 1, Home: 0, End: 6 }[e.key];
  if (to !== undefined) {
    buttons[Math.max(0, Math.min(6, to))].focus();
  } else if (e.key === 'Enter' || e.key === ' ') {
    if (!e.repeat) drop_into(at + 1);
  } else if (e.key === 'c' || e.key === 'C') {
    say_column(at + 1);
  } else {
    return;
  }
  e.preventDefault();
  e.stopImmediatePropagation();
}, { capture: true });

// Enter and Space on another control reached by the keyboard (the bar's buttons, the panel's) are that
// control's: the game does not take them too. The language's choice reached by the keyboard takes every key
// but Tab (a click leaves it to the game's keys, as ever).
window.addEventListener('keydown', (e) => {
  const t = document.activeElement;
  if (!t || t === document.body || buttons.includes(t) || !t.matches('button, select, input')) return;
  if (t.matches('select:focus-visible') && e.key !== 'Tab') e.stopImmediatePropagation();
  else if (e.key === 'Enter' || e.key === ' ') e.stopImmediatePropagation();
}, { capture: true });
show();
