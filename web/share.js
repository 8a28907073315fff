// Sharing a game, and watching one: the links that carry a recording, the "share this game" offer, the
// replay's mark and the messages about a link.
import {
  crc_at, header_bytes, link_parameter, link_version, max_fragment, max_recording, packed_length_at, text_length_at,
  version_at, version_end,
} from './link_format.js';
import { probe } from './probe.js';
import { say } from './settings.js';

const $ = (id) => document.getElementById(id);
const share_button = $('share');
const share_box = $('share-box');
const share_text = $('share-text');
const share_link = $('share-link');
const notice_box = $('notice');
const replay_mark = $('replay-mark');

// Links that carry a recording (src/session/link.h holds the format, link_format.js its constants): "#r="
// and base64url of a header (the version word, the packed length, the text's length, its CRC-32, all
// big-endian) and the text packed as raw deflate.
const crc_table = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();
function crc32(bytes) {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; ++i) c = crc_table[(c ^ bytes[i]) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function base64url(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}
// The bytes, or null when a character is outside the alphabet. A link cut inside a character keeps the bytes
// before it.
function from_base64url(text) {
  let t = text.replace(/=+$/, '');
  if (!/^[A-Za-z0-9_-]*$/.test(t)) return null;
  if (t.length % 4 === 1) t = t.slice(0, -1);
  const s = atob(t.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - (t.length % 4)) % 4));
  const out = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) out[i] = s.charCodeAt(i);
  return out;
}
async function through(bytes, transform) {
  const stream = new Blob([bytes]).stream().pipeThrough(transform);
  return new Uint8Array(await new Response(stream).arrayBuffer());
}
async function link_fragment(text) {
  const bytes = new TextEncoder().encode(text);
  const packed = await through(bytes, new CompressionStream('deflate-raw'));
  const out = new Uint8Array(header_bytes + packed.length);
  const view = new DataView(out.buffer);
  view.setUint16(version_at, link_version);
  view.setUint32(packed_length_at, packed.length);
  view.setUint32(text_length_at, bytes.length);
  view.setUint32(crc_at, crc32(bytes));
  out.set(packed, header_bytes);
  return link_parameter + '=' + base64url(out);
}
const damaged = say('link_damaged');
const truncated = say('link_truncated');
const too_large = say('link_too_large');
// The recording the fragment's "r=" carries: { text, problem }, the problem in words for the player.
async function read_link(value) {
  const no = (problem) => ({ text: null, problem });
  if (value.length > max_fragment) return no(too_large);
  const bytes = from_base64url(value);
  if (bytes === null) return no(damaged);
  if (bytes.length < version_end) return no(truncated);
  const view = new DataView(bytes.buffer);
  const version = view.getUint16(version_at);
  if (version !== link_version) {
    return no(say('link_version', { version, known: link_version }));
  }
  if (bytes.length < header_bytes) return no(truncated);
  const packed_length = view.getUint32(packed_length_at);
  const length = view.getUint32(text_length_at);
  const crc = view.getUint32(crc_at);
  if (length > max_recording) return no(too_large);
  const have = bytes.length - header_bytes;
  if (have < packed_length) return no(truncated);
  if (have > packed_length) return no(damaged);
  let text;
  try {
    text = await through(bytes.subarray(header_bytes), new DecompressionStream('deflate-raw'));
  } catch {
    return no(damaged);
  }
  if (text.length !== length || crc32(text) !== crc) return no(damaged);
  return { text: new TextDecoder().decode(text), problem: null };
}
// The recording of the address the page was opened with, read as the page loads.
const link_recording = (() => {
  const value = new URLSearchParams(location.hash.slice(1)).get(link_parameter);
  if (value === null) return Promise.resolve({ text: null, problem: null });
  return read_link(value).catch(() => ({ text: null, problem: damaged }));
})();

// A message to the player, until a key, a click or its own close.
function notice(message) {
  probe.notice(message);
  notice_box.querySelector('span').textContent = message;
  notice_box.style.display = 'block';
}
notice_box.querySelector('button').addEventListener('click', () => {
  notice_box.style.display = 'none';
});

// "Share this game": on an end screen and at the farewell, a link to the page with the session's recording,
// copied to the clipboard or shown to copy.
let recording_given = null;
// What the program hands back when the share control asks it for the recording.
let share_state = 0;
export function share_handle(handle) {
  share_state = handle;
}
export function offer_share(on) {
  share_button.style.display =
    on && share_state && window.Module && window.Module._amoba_share_recording ? 'block' : 'none';
  if (!on) share_box.style.display = 'none';
}
async function share() {
  recording_given = null;
  window.Module._amoba_share_recording(share_state);
  if (!recording_given) return;
  const { text: recorded, cut } = recording_given;
  const link = location.origin + location.pathname + '#' + (await link_fragment(recorded));
  probe.shared(link);
  share_link.value = link;
  const note = cut ? ' ' + say('share_cut') : '';
  try {
    await navigator.clipboard.writeText(link);
    share_text.textContent = say('share_copied') + note;
    share_link.style.display = 'none';
  } catch {
    share_text.textContent = say('share_copy') + note;
    share_link.style.display = 'block';
  }
  share_box.style.display = 'block';
  if (share_link.style.display === 'block') {
    share_link.focus();
    share_link.select();
  }
}
share_button.addEventListener('click', () => {
  share().catch((e) => console.warn('share: ' + e));
});
// A game's end screen and the farewell may be shared; the offer goes with any other screen (bridge.js tells
// of them as the backend names them).
window.addEventListener('amoba-screen', (e) => offer_share(e.detail.kind === 'end' || e.detail.kind === 'farewell'));
// The link's box takes its own keys: they do not reach the game.
share_link.addEventListener('keydown', (e) => e.stopPropagation());
window.addEventListener('keydown', () => {
  notice_box.style.display = 'none';
}, { capture: true });

// The recording the page's address carries, unpacked, to `done(text, refused)`: null when there is none or
// the link is no good (then refused, and the page has said why).
export function take_replay(done) {
  link_recording.then(({ text, problem }) => {
    if (problem) notice(problem);
    done(text, problem !== null);
  });
}

// The link's recording is no script (line 0 when no line is at fault).
export function replay_refused(line, message) {
  console.warn('the link\'s recording: ' + message);
  notice(line > 0 ? say('link_bad_line', { line }) : say('link_bad'));
}

// A replay runs, or has ended: its mark.
export function replaying(on) {
  replay_mark.style.display = on ? 'block' : 'none';
  if (on) offer_share(false);
}

// The program's answer to share(): the recording of the session so far; `cut`, it holds only its start.
export function recording(recorded, cut) {
  recording_given = { text: recorded, cut };
}
