// What the backend calls: `amoba_page`, which the web backend's library (src/backends/web/page_bridge.js)
// calls into, each call handed to the part of the page that it concerns; and the program's waits.
import * as access from './access.js';
import * as audio from './audio.js';
import * as bar from './bar.js';
import { program_shown } from './loading.js';
import * as picture from './picture.js';
import { language, settings } from './settings.js';
import * as share from './share.js';

// The waits of the program. One wake-up resumes one wait once: a wake-up from inside an event (the program's
// own callback is still on the stack) resumes it only once the event is over, and a second wake-up for the
// same wait does nothing (it never cuts the next wait short).
let waiting = null;
let timer = 0;
let wake_pending = false;
function resume() {
  const w = waiting;
  waiting = null;
  wake_pending = false;
  clearTimeout(timer);
  if (w) w();
}
const yielder = new MessageChannel();
yielder.port1.onmessage = () => {
  if (waiting && waiting.yielding) resume();
};

let shown_any = false;

window.amoba_page = {
  viewport: picture.viewport,
  place: picture.place,
  present(rgba, x, y, w, h) {
    picture.draw(rgba, x, y, w, h);
    if (!shown_any) {
      shown_any = true;
      program_shown();
      // The sound context once the first frame is up: making it costs the page's thread tens of
      // milliseconds, which neither the first frame nor the first input should wait for.
      setTimeout(audio.make_audio, 0);
    }
    this.copy(x, y, w, h);
  },
  copy: picture.copy,
  redraw() {
    this.copy(0, 0, 320, 200);
  },
  cursor(visible) {
    picture.pointer(visible);
    bar.pointer_shown(visible);
  },
  graphics(on) {
    picture.graphics(on);
    bar.graphics_shown(on);
  },
  text_line: picture.text_line,
  finished(/* code */) {
    program_shown();
    bar.run_ended();
  },
  wait_play(wake_up) {
    bar.offer_again(() => {
      share.offer_share(false);
      picture.clear_text();
      wake_up();
    });
  },
  wait(ms, wake_up) {
    waiting = wake_up;
    wake_pending = false;
    if (ms > 0) {
      timer = setTimeout(resume, ms);
    } else {
      // Only the browser's turn: a message comes back at once, where a timer nested this deep would wait
      // 4 ms.
      waiting.yielding = true;
      yielder.port2.postMessage(0);
    }
  },
  wake() {
    if (!waiting || wake_pending) return;
    wake_pending = true;
    const w = waiting;
    Promise.resolve().then(() => {
      if (waiting === w) resume();
    });
  },
  toggle_fullscreen: bar.toggle_fullscreen,
  audio_frames: audio.audio_frames,
  audio_rate: audio.audio_rate,
  audio_wanted: audio.audio_wanted,
  audio_change: audio.audio_change,
  time_of_day() {
    const d = new Date();
    return [d.getHours(), d.getMinutes(), d.getSeconds(), Math.floor(d.getMilliseconds() / 10)];
  },
  // A screen begins, as the backend names it: "opening", "menu", "board", "end" or "farewell". The page's
  // parts hear of it as the window's event `amoba-screen`, its kind in `detail.kind`.
  screen(kind) {
    window.dispatchEvent(new CustomEvent('amoba-screen', { detail: { kind } }));
  },
  // What the game says (the live region), and the board beside the picture (the column buttons).
  say: access.say,
  board: access.board,
  take_replay: share.take_replay,
  replay_refused: share.replay_refused,
  replaying: share.replaying,
  recording: share.recording,
  back_handle(handle) {
    bar.back_handle(handle);
    access.backend_handle(handle);
  },
  share_handle: share.share_handle,
  grey() {
    return settings.grey;
  },
  language() {
    return language;
  },
  level() {
    return settings.level;
  },
  controls() {
    return settings.controls;
  },
  pieces() {
    return settings.pieces;
  },
  // For the tests alone (debug.js takes their places with `?debug`): the pinned times of day, the run's
  // trace, the speaker's changes and where they were placed on the stream, and whether the program waits
  // with everything shown.
  pinned_time() {
    return null;
  },
  trace_line(/* line */) {},
  log_speaker(/* at_ms, divisor */) {},
  log_placed(/* frame */) {},
  state(/* settled, generation */) {},
};
