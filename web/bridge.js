// What the backend calls: `amoba_page`, which the web backend's library (src/backends/web/page_bridge.js)
// calls into, each call handed to the part of the page that it concerns; and the program's waits.
import * as access from './access.js';
import * as audio from './audio.js';
import * as bar from './bar.js';
import { program_shown } from './loading.js';
import * as picture from './picture.js';
import { language, settings, store, stored } from './settings.js';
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

// The tally of games against the computer, in the page's storage (`amoba-tally`) as the window keeps it in
// its file: for each level the wins, draws and losses, the current and the best streak of wins, the last ten
// results (W, D, L, oldest first). A damaged one is reported once and never written over.
// The tally counts a game at the level the page plays (the settings' choice, read as the run started).
const tally_level = () => settings.level || 'classic';
function read_tally() {
  const text = stored('amoba-tally');
  const fresh = { levels: {}, streak: 0, best: 0, last: '' };
  if (text === null) return { tally: fresh, damaged: false };
  try {
    const t = JSON.parse(text);
    const count = (n) => Number.isInteger(n) && n >= 0;
    const ok = t && typeof t === 'object' && t.levels && typeof t.levels === 'object' && count(t.streak) &&
      count(t.best) && t.streak <= t.best && typeof t.last === 'string' && /^[WDL]{0,10}$/.test(t.last) &&
      Object.values(t.levels).every((c) => c && count(c.wins) && count(c.draws) && count(c.losses));
    if (ok) return { tally: t, damaged: false };
  } catch {
    // not JSON: damaged, as below
  }
  console.warn('amoba: the tally in the page\'s storage is damaged; it is not kept in this visit and stays as it is');
  return { tally: fresh, damaged: true };
}
const kept = read_tally();
function record_result(result) {
  const t = kept.tally;
  const c = t.levels[tally_level()] || (t.levels[tally_level()] = { wins: 0, draws: 0, losses: 0 });
  if (result === 0) {
    ++c.wins;
    t.streak += 1;
    t.best = Math.max(t.best, t.streak);
  } else {
    if (result === 1) ++c.losses;
    else ++c.draws;
    t.streak = 0;
  }
  t.last = (t.last + ['W', 'L', 'D'][result]).slice(-10);
  if (!kept.damaged) store('amoba-tally', JSON.stringify(t));
}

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
  players() {
    return settings.players;
  },
  // A game against the computer ended: 0 won, 1 lost, 2 a draw.
  result: record_result,
  // The wins, draws and losses at the level played, and the streak of wins.
  tally() {
    const c = kept.tally.levels[tally_level()] || { wins: 0, draws: 0, losses: 0 };
    return [c.wins, c.draws, c.losses, kept.tally.streak];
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
