// Sound. The context is made once the first frame is up (suspended until the first key, click or touch, as
// browsers want), so that first input only resumes it; the synthesis module is fetched and compiled
// meanwhile.
// The speaker's changes go to the sound thread with their places on the stream, and the samples are
// synthesised there (speaker-worklet.js). `?audio=script` takes the ScriptProcessor as a page without an
// AudioWorklet does.
import { file_missing } from './loading.js';
import { probe } from './probe.js';
import { params, settings } from './settings.js';

let audio = null;
let last_sound = 0;

// The sound stream: its context, gain, node and state, or null before there is one.
export function audio_state() {
  return audio;
}

export function make_audio() {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context || audio) return;
  const ctx = new Context({ latencyHint: 'interactive' });
  const gain = ctx.createGain();
  gain.gain.value = settings.muted ? 0 : 1;
  gain.connect(ctx.destination);
  audio = { ctx, gain, ready: false, started: false, node: null, stream: null, late: 0, late_frames: 0 };
  const bytes = fetch('speaker-synth.wasm').then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.status))));
  bytes.catch(() => file_missing('speaker-synth.wasm'));
  if (ctx.audioWorklet && params.get('audio') !== 'script') {
    Promise.all([bytes, ctx.audioWorklet.addModule('speaker-worklet.js')]).then(([b]) => {
      const node = new AudioWorkletNode(ctx, 'amoba-speaker',
        { numberOfInputs: 0, outputChannelCount: [1], processorOptions: { bytes: b } });
      node.port.onmessage = (e) => {
        if (e.data.type === 'ready') {
          audio.ready = true;
        } else if (e.data.type === 'late') {
          audio.late = e.data.late;
          audio.late_frames = e.data.frames;
        }
      };
      node.connect(gain);
      audio.node = node;
      probe.worklet(audio);
    }, () => fallback_audio(bytes));
  } else {
    fallback_audio(bytes);
  }
}

function fallback_audio(bytes) {
  // Where there is no AudioWorklet (a page not served from a secure origin): the same synthesis on a
  // ScriptProcessor, on the page's thread.
  const ctx = audio.ctx;
  bytes.then((b) => self.make_speaker_stream(b, ctx.sampleRate)).then((stream) => {
    const node = ctx.createScriptProcessor(512, 0, 1);
    node.onaudioprocess = (e) => {
      stream.fill(e.outputBuffer.getChannelData(0), Math.round(e.playbackTime * ctx.sampleRate));
      audio.late = stream.late;
      audio.late_frames = stream.late_frames;
    };
    node.connect(audio.gain);
    audio.node = node;
    audio.stream = stream;
    audio.ready = true;
  });
}

function start_audio() {
  sounded();
  make_audio();
  if (!audio) return;
  audio.started = true;
  if (audio.ctx.state === 'suspended' && !document.hidden && !settings.muted) audio.ctx.resume();
}
for (const type of ['keydown', 'mousedown', 'touchstart', 'pointerdown']) {
  window.addEventListener(type, start_audio, { capture: true, passive: true });
}

// A stream long silent rests, so the page idles; the next tone, key or click takes it again.
const rest_after = 5000;
let rest_timer = 0;
function rest_check() {
  rest_timer = 0;
  if (!audio || audio.ctx.state !== 'running') return;
  const quiet = performance.now() - last_sound;
  if (quiet >= rest_after) {
    audio.ctx.suspend();
  } else {
    rest_timer = setTimeout(rest_check, rest_after - quiet + 50);
  }
}
function sounded() {
  last_sound = performance.now();
  if (!rest_timer) rest_timer = setTimeout(rest_check, rest_after + 50);
}
document.addEventListener('visibilitychange', () => {
  if (document.hidden && audio && audio.ctx.state === 'running') audio.ctx.suspend();
});

// Muted, the stream rests too, so that a muted page costs what a silent one does; with the sound on again the
// next tone takes it again.
export function set_gain(muted) {
  if (!audio) return;
  audio.gain.gain.value = muted ? 0 : 1;
  if (muted && audio.ctx.state === 'running') audio.ctx.suspend();
}

// The stream's frames played so far: -1 with no stream (before the first key or click, in the background,
// or muted); -2 while it wakes, or while its synthesis is still coming.
export function audio_frames() {
  if (!audio || !audio.started || document.hidden || settings.muted) return -1;
  if (!audio.ready || audio.ctx.state !== 'running') return -2;
  return Math.floor(audio.ctx.currentTime * audio.ctx.sampleRate);
}

export function audio_rate() {
  return audio ? audio.ctx.sampleRate : 48000;
}

// A tone is coming: a resting stream is taken again.
export function audio_wanted() {
  if (audio && audio.started && audio.ctx.state === 'suspended' && !document.hidden && !settings.muted) {
    audio.ctx.resume();
  }
  sounded();
}

// The speaker is silent (divisor 0) or sounds from stream frame `frame` on.
export function audio_change(frame, divisor) {
  if (!audio || !audio.ready) return;
  sounded();
  if (audio.stream) {
    audio.stream.change(frame, divisor, audio.ctx.currentTime * audio.ctx.sampleRate);
  } else {
    audio.node.port.postMessage([frame, divisor]);
  }
}
