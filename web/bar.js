// The page's own controls: the bar (back to the menu, sound, settings, fullscreen), the settings panel, and
// "play again" after the end of a run. The bar's buttons never keep the focus, so the game's keys (Space,
// Enter) never press them.
import { set_gain } from './audio.js';
import { levels, params, say, settings, store, stored } from './settings.js';

const $ = (id) => document.getElementById(id);
const back = $('back');
const mute_button = $('mute');
const settings_form = $('settings');

function show_mute() {
  // The switch is the sound's: pressed while the sound is on.
  mute_button.setAttribute('aria-pressed', settings.muted ? 'false' : 'true');
  settings_form.elements.sound.checked = !settings.muted;
}
function set_muted(muted) {
  settings.muted = muted;
  store('amoba-mute', muted ? '1' : '0');
  set_gain(muted);
  show_mute();
}
mute_button.addEventListener('click', () => set_muted(!settings.muted));

export function toggle_fullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(() => {});
  }
}
$('fullscreen').addEventListener('click', toggle_fullscreen);

// The way back to the menu on a touch screen, where there is no Esc: shown once the screen is touched, on
// every screen but the opening one and the menu (where Esc would end the program).
let touched = params.has('touch') || (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
let menu_seen = false;
let pointer_visible = false;
let graphics_on = false;
function show_back() {
  back.hidden = !(touched && graphics_on && menu_seen && !pointer_visible);
}
window.addEventListener('touchstart', () => {
  if (!touched) {
    touched = true;
    show_back();
  }
}, { capture: true, passive: true });
// What the program hands back when the back control calls it: the run's backend, 0 while there is none.
let backend_handle = 0;
export function back_handle(handle) {
  backend_handle = handle;
}
back.addEventListener('click', () => {
  if (backend_handle && window.Module && window.Module._amoba_back) window.Module._amoba_back(backend_handle);
});

// The program shows the pointer or hides it; graphics mode or the text screen.
export function pointer_shown(visible) {
  pointer_visible = visible;
  if (visible && graphics_on) menu_seen = true;
  show_back();
}
export function graphics_shown(on) {
  graphics_on = on;
  show_back();
}

// The settings panel. The controls, the colours, the pieces and the players are the program's from its start:
// "Done" after a change of any starts the page again with them (as "Restart" does), so that they take effect
// at once.
let opened_with = null;
const start_afresh = () => {
  // A fresh load with the stored settings (the address's own settings would override them).
  const url = new URL(location.href);
  url.searchParams.delete('controls');
  url.searchParams.delete('m');
  url.searchParams.delete('pieces');
  url.searchParams.delete('players');
  url.searchParams.delete('level');
  location.replace(url.toString());
};
function open_settings() {
  opened_with = {
    controls: settings.controls, grey: settings.grey, pieces: settings.pieces, players: settings.players,
    level: settings.level,
  };
  settings_form.elements.controls.value = settings.controls;
  settings_form.elements.level.value = settings.level;
  settings_form.elements.sound.checked = !settings.muted;
  settings_form.elements.grey.checked = settings.grey;
  settings_form.elements.pieces.checked = settings.pieces;
  settings_form.elements.players.checked = settings.players === 2;
  settings_form.hidden = false;
}
// A panel opened from the keyboard takes the focus, and gives it back to its button when it closes; one opened
// by a click leaves the focus where it was, so that the game's keys stay the game's.
let opened_by_keyboard = false;
function close_settings() {
  settings_form.hidden = true;
  if (opened_by_keyboard) $('settings-open').focus();
  if (opened_with && Object.keys(opened_with).some((k) => opened_with[k] !== settings[k])) start_afresh();
}
$('settings-open').addEventListener('click', (e) => {
  if (settings_form.hidden) {
    opened_by_keyboard = e.detail === 0;
    open_settings();
    if (opened_by_keyboard) settings_form.querySelector('input:checked, input').focus();
  } else {
    close_settings();
  }
});
$('settings-close').addEventListener('click', close_settings);
$('settings-restart').addEventListener('click', start_afresh);
settings_form.addEventListener('change', (e) => {
  const f = settings_form.elements;
  if (e.target.name === 'controls') {
    settings.controls = f.controls.value === 'comfort' ? 'comfort' : 'classic';
    store('amoba-controls', settings.controls);
  } else if (e.target.name === 'level') {
    settings.level = levels.includes(f.level.value) ? f.level.value : 'classic';
    store('amoba-level', settings.level);
  } else if (e.target.name === 'sound') {
    set_muted(!f.sound.checked);
  } else if (e.target.name === 'pieces') {
    settings.pieces = f.pieces.checked;
    store('amoba-pieces', settings.pieces ? '1' : '0');
  } else if (e.target.name === 'players') {
    settings.players = f.players.checked ? 2 : 1;
    store('amoba-players', String(settings.players));
  } else if (e.target.name === 'grey') {
    settings.grey = f.grey.checked;
    store('amoba-grey', settings.grey ? '1' : '0');
  }
});
// Keys typed while the panel is open are the panel's, not the game's (this listener comes before the
// program's, and before the message's of share.js, which main.js imports after this); Esc closes it.
window.addEventListener('keydown', (e) => {
  if (settings_form.hidden) return;
  e.stopImmediatePropagation();
  if (e.key === 'Escape') {
    e.preventDefault();
    close_settings();
  }
}, { capture: true });
show_mute();
// A button clicked keeps no focus, so that the game's Space never presses it again; one reached by the
// keyboard (Tab) keeps it, and access.js gives it its Enter and Space.
for (const b of document.querySelectorAll('#bar button, #again, #share, #replay-mark, #notice button')) {
  b.addEventListener('click', (e) => {
    if (e.detail !== 0) b.blur();
  });
}

// Playing again after the end of a run.
const again = $('again');
let play_again = null;
function start_again() {
  again.style.display = 'none';
  const p = play_again;
  play_again = null;
  if (p) p();
}
again.addEventListener('click', start_again);
// At the text screen Enter or Space plays again too.
window.addEventListener('keydown', (e) => {
  if (play_again && (e.key === 'Enter' || e.key === ' ') && !e.repeat) {
    e.preventDefault();
    start_again();
  }
});

// The run has ended: "play again" shows. The menu is to be seen again before the way back is offered.
export function run_ended() {
  menu_seen = false;
  again.style.display = 'block';
}
// What "play again" does, once.
export function offer_again(play) {
  play_again = play;
}

// The page itself does not scroll, zoom or open menus while playing.
document.addEventListener('contextmenu', (e) => e.preventDefault());
document.addEventListener('gesturestart', (e) => e.preventDefault());

// A newcomer learns that the comfort controls exist: on the first visit (where nothing chose the controls) a
// line after the bar offers them, one tap turns them on; a tap on either of its buttons puts it away for good.
// The page's tests see it only when they ask for it (`?offer`).
const offer = $('offer');
if ((params.has('offer') || !params.has('debug')) && stored('amoba-offer') === null && stored('amoba-controls') === null &&
    !params.has('controls')) {
  offer.hidden = false;
}
function offer_taken(comfort) {
  store('amoba-offer', comfort ? 'taken' : 'declined');
  offer.hidden = true;
  if (!comfort) return;
  settings.controls = 'comfort';
  store('amoba-controls', 'comfort');
  start_afresh();
}
$('offer-yes').addEventListener('click', () => offer_taken(true));
$('offer-no').addEventListener('click', () => offer_taken(false));
for (const b of offer.querySelectorAll('button')) b.addEventListener('focus', () => b.blur());

// The browser's back (a phone's back gesture) while the program runs would leave the page and lose the game:
// the page keeps an entry of its own in the history, and going back from it asks first. At the farewell, or
// once the player says so, back leaves as it always does.
let leaving = false;
history.pushState({ amoba: 'game' }, '');
window.addEventListener('popstate', () => {
  if (leaving) return;
  if (!graphics_on || window.confirm(say('leave_game'))) {
    leaving = true;
    history.back();
  } else {
    history.pushState({ amoba: 'game' }, '');
  }
});
