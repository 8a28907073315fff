// The page's hooks for its tests and benchmark (tests/web), loaded only with `?debug`, before the program
// starts: `amoba_debug`, what the tests read, kept by watching the backend's calls into `amoba_page` and the
// page's probes. `?capture` keeps what the page plays; `?clock=HH:MM:SS.cc,...` pins the times of day.
import { audio_state } from './audio.js';
import { source } from './picture.js';
import { probe } from './probe.js';
import { params, settings } from './settings.js';

const page = window.amoba_page;
const source_ctx = source.getContext('2d');

const debug_state = {
  settled: false,
  generation: 0,
  frames: 0,
  first_frame_ms: null,
  runs: 0,
  finished: null,
  speaker: [],
  // The run's trace lines, the screens the backend told of, the last link shared, whether a replay runs, and
  // the last message shown.
  trace: [],
  screens: [],
  // Each announcement as it was added to the page's live region.
  said: [],
  shared: null,
  replaying: false,
  notice: null,
  // The picture as shown, 320 x 200, RGB, base64.
  picture() {
    const d = source_ctx.getImageData(0, 0, 320, 200).data;
    let s = '';
    for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
    return btoa(s);
  },
  text() {
    return document.getElementById('text').textContent;
  },
  // Speaker changes sent to the sound thread.
  changes: 0,
  // Each speaker change's latency in milliseconds, from the change to its sound leaving the stream.
  latencies: [],
  // Input handling: for each key, click or touch, the milliseconds from the event to the end of its task.
  input_ms: [],
  // The sound stream: its state and latencies (seconds), or null before there is one.
  audio() {
    const audio = audio_state();
    if (!audio) return null;
    return { state: audio.ctx.state, ready: audio.ready, worklet: !audio.stream, rate: audio.ctx.sampleRate,
      gain: audio.gain.gain.value, late: audio.late, late_frames: audio.late_frames,
      base_latency: audio.ctx.baseLatency || 0, output_latency: audio.ctx.outputLatency || 0 };
  },
  settings,
  // What the page played since the capture began (`?capture`), as 16-bit samples in base64.
  captured_pcm() {
    const audio = audio_state();
    const blocks = debug_state.captured || [];
    if (blocks.length === 0) return { rate: audio ? audio.ctx.sampleRate : 48000, pcm: '' };
    const first = blocks[0].first;
    const last = blocks[blocks.length - 1];
    const pcm = new Int16Array(last.first + last.samples.length - first);
    for (const b of blocks) {
      for (let i = 0; i < b.samples.length; ++i) pcm[b.first - first + i] = Math.max(-32768, Math.min(32767, Math.round(b.samples[i] * 32768)));
    }
    const bytes = new Uint8Array(pcm.buffer);
    let s = '';
    for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return { rate: audio.ctx.sampleRate, pcm: btoa(s) };
  },
};
window.amoba_debug = debug_state;

// Each of the backend's calls named here goes to `amoba_page`'s own, then to `after` with its arguments.
function watch(name, after) {
  const own = page[name];
  page[name] = function (...args) {
    const result = own.apply(this, args);
    after(...args);
    return result;
  };
}
watch('present', () => {
  debug_state.frames += 1;
  if (debug_state.first_frame_ms === null) debug_state.first_frame_ms = performance.now();
});
watch('finished', (code) => {
  debug_state.finished = code;
  debug_state.runs += 1;
});
const wait_play = page.wait_play;
page.wait_play = function (wake_up) {
  wait_play.call(this, () => {
    debug_state.finished = null;
    wake_up();
  });
};
watch('screen', (kind) => {
  if (debug_state.screens.length < 10000) debug_state.screens.push(kind);
});
new MutationObserver((records) => {
  for (const r of records) {
    for (const n of r.addedNodes) if (debug_state.said.length < 10000) debug_state.said.push(n.textContent);
  }
}).observe(document.getElementById('said'), { childList: true });
watch('replaying', (on) => {
  debug_state.replaying = on;
});
const audio_change = page.audio_change;
page.audio_change = function (frame, divisor) {
  const audio = audio_state();
  if (audio && audio.ready) debug_state.changes += 1;
  return audio_change.call(this, frame, divisor);
};
page.trace_line = (line) => {
  if (debug_state.trace.length < 200000) debug_state.trace.push(line);
};
page.log_speaker = (at_ms, divisor) => {
  if (debug_state.speaker.length < 100000) debug_state.speaker.push(divisor);
};
page.log_placed = (frame) => {
  // How far ahead of what the stream plays now the change was placed, plus the stream's own latencies.
  const audio = audio_state();
  if (!audio || debug_state.latencies.length >= 10000) return;
  const ctx = audio.ctx;
  const ahead = frame / ctx.sampleRate - ctx.currentTime;
  debug_state.latencies.push(1000 * (ahead + (ctx.baseLatency || 0) + (ctx.outputLatency || 0)));
};
page.state = (settled, generation) => {
  debug_state.settled = settled;
  debug_state.generation = generation;
};

// Pinned times of day (`?clock=HH:MM:SS.cc,...`): each of the program's readings of the time of day takes the
// next (a run's start is the local time); after the last one, the start's time of day plus the game's clock.
const pinned = (params.get('clock') || '').split(',').filter((s) => s !== '').map((s) => {
  const m = /^(\d{1,2}):(\d{2}):(\d{2})(?:\.(\d{2}))?$/.exec(s);
  return m ? [+m[1], +m[2], +m[3], m[4] ? +m[4] : 0] : null;
}).filter((t) => t !== null);
page.pinned_time = () => (pinned.length > 0 ? pinned.shift() : null);

probe.shared = (link) => {
  debug_state.shared = link;
};
probe.notice = (message) => {
  debug_state.notice = message;
};
// The tap on the end of the sound graph (`?capture`): blocks of what is played, with their first frames.
probe.worklet = (audio) => {
  if (!params.has('capture')) return;
  const node = new AudioWorkletNode(audio.ctx, 'amoba-capture', { numberOfInputs: 1, numberOfOutputs: 0 });
  debug_state.captured = [];
  node.port.onmessage = (e) => {
    if (debug_state.captured.length < 20000) debug_state.captured.push(e.data);
  };
  audio.gain.connect(node);
};

// How long each input takes to handle, for the benchmark: from the event's time stamp to the end of the task
// that handled it.
for (const type of ['keydown', 'mousedown', 'touchend']) {
  window.addEventListener(type, (e) => {
    const stamp = e.timeStamp;
    setTimeout(() => {
      if (debug_state.input_ms.length < 1000) debug_state.input_ms.push(performance.now() - stamp);
    }, 0);
  }, { capture: true, passive: true });
}
