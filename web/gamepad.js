// A game pad (the browser's Gamepad API) as keys the game knows, on its own: left and right (the pad or the
// left stick) as '-' and '+', A as Space, B and Back as Esc, Start as J, the menu's first line; with the
// comfort controls X as u (a move pair taken back) and Y as r (put back). The pads are looked at once a frame
// only while one is connected.
import { settings } from './settings.js';

const comfort_buttons = settings.controls === 'comfort' ? [[2, 'u', 'KeyU'], [3, 'r', 'KeyR']] : [];
const buttons = [
  ...comfort_buttons,
  [14, '-', 'Minus'],
  [15, '+', 'Equal'],
  [0, ' ', 'Space'],
  [1, 'Escape', 'Escape'],
  [8, 'Escape', 'Escape'],
  [9, 'j', 'KeyJ'],
];
const held = new Map();
const sticks = new Map();
let polling = false;
function press(key, code) {
  for (const type of ['keydown', 'keyup']) {
    window.dispatchEvent(new KeyboardEvent(type, { key, code, bubbles: true, cancelable: true }));
  }
}
function poll() {
  const pads = navigator.getGamepads ? Array.from(navigator.getGamepads()).filter((p) => p) : [];
  if (pads.length === 0) {
    polling = false;
    return;
  }
  for (const pad of pads) {
    for (const [b, key, code] of buttons) {
      const id = pad.index + ':' + b;
      const down = Boolean(pad.buttons[b] && pad.buttons[b].pressed);
      if (down && !held.get(id)) press(key, code);
      held.set(id, down);
    }
    // The stick counts once a push past half way, and again only after it came back near the middle.
    const x = pad.axes[0] || 0;
    const was = sticks.get(pad.index) || 0;
    if (was === 0 && Math.abs(x) >= 0.5) {
      sticks.set(pad.index, Math.sign(x));
      if (x < 0) press('-', 'Minus');
      else press('+', 'Equal');
    } else if (was !== 0 && Math.abs(x) < 0.25) {
      sticks.set(pad.index, 0);
    }
  }
  requestAnimationFrame(poll);
}
window.addEventListener('gamepadconnected', () => {
  if (polling) return;
  polling = true;
  requestAnimationFrame(poll);
});
