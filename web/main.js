// The page around the program: the picture's canvas, the text screen, sound, the page's own controls and
// settings, loading, sharing, and the program's waits, each a module of its own:
//   settings.js  the settings, the address's overrides and the page's language (its words: texts.js)
//   loading.js   the loading's progress and failures, the emscripten module's settings, the service worker
//   picture.js   the picture and the text screen
//   audio.js     the sound stream (its synthesis: speaker-worklet.js)
//   bar.js       the bar of the page's controls, the settings panel, "play again"
//   link.js      the links that carry a recording, read and made (their format's constants: link_format.js)
//   share.js     sharing a game and watching one, the messages about a link
//   bridge.js    `amoba_page`, what the web backend calls (src/backends/web/page_bridge.js)
//   gamepad.js   a game pad's buttons as keys
//   access.js    the live region that says the game's events, the picture's name, the board's column buttons
//   probe.js     where the tests' hooks look into the parts (they do nothing without them)
// and, with `?debug` only, debug.js: the tests' hooks, in place before the program starts. A part the page
// gains later (a new control in the bar, a panel) goes beside them the same way. Listeners of one event run
// in the order the modules are imported here: the sound starts on the first key, then the settings panel
// takes the keys typed in it before the rest of the page and the program do. Every module is imported here,
// those the others import too, and index.html preloads each, so that the browser fetches them all at once
// with main.js (cmake/web_site.cmake refuses a site whose index.html misses one).
import { params } from './settings.js';
import { hold_start } from './loading.js';
import './picture.js';
import './probe.js';
import './audio.js';
import './bar.js';
import './link_format.js';
import './link.js';
import './share.js';
import './bridge.js';
import './gamepad.js';
import './access.js';

if (params.has('debug')) {
  hold_start(import('./debug.js').catch((e) => console.warn('the tests\' hooks: ' + e)));
}
