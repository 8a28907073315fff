// Sharing a game, and watching one: the links that carry a recording, the "share this game" offer, the
// replay's mark and the messages about a link.
import { link_version } from './link_format.js';
import { can_make_links, link_fragment, looks_like_link, read_link } from './link.js';
import { probe } from './probe.js';
import { say } from './settings.js';

const $ = (id) => document.getElementById(id);
const share_button = $('share');
const share_box = $('share-box');
const share_text = $('share-text');
const share_link = $('share-link');
const notice_box = $('notice');
const replay_mark = $('replay-mark');

// What is wrong with a link (link.js's LinkRefused), in words for the player.
function refusal_words(refused) {
  switch (refused && refused.kind) {
    case 'truncated': return say('link_truncated');
    case 'too_large': return say('link_too_large');
    case 'other_version': return say('link_version', { version: refused.version, known: link_version });
    case 'unsupported': return say('link_cannot');
    default: return say('link_damaged');
  }
}
// The recording of the address the page was opened with, read as the page loads: { text, problem }, the
// problem in words for the player.
const link_recording = !looks_like_link(location.hash) ? Promise.resolve({ text: null, problem: null })
  : read_link(location.hash).then((text) => ({ text, problem: null }), (refused) => {
    console.warn('the page\'s link: ' + refused.message);
    return { text: null, problem: refusal_words(refused) };
  });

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
// How long a clipboard's answer is waited for (a permission prompt may never be answered): then the link
// is shown to copy.
const clipboard_wait_ms = 1000;
function copied_to_clipboard(link) {
  const copy = Promise.resolve().then(() => navigator.clipboard.writeText(link)).then(() => true, () => false);
  return Promise.race([copy, new Promise((done) => setTimeout(() => done(false), clipboard_wait_ms))]);
}
async function share() {
  recording_given = null;
  window.Module._amoba_share_recording(share_state);
  if (!recording_given) return;
  if (!can_make_links) {
    share_text.textContent = say('share_cannot');
    share_link.style.display = 'none';
    share_box.style.display = 'block';
    return;
  }
  const { text: recorded, cut } = recording_given;
  const link = location.origin + location.pathname + '#' + (await link_fragment(recorded));
  share_link.value = link;
  const note = cut ? ' ' + say('share_cut') : '';
  if (await copied_to_clipboard(link)) {
    share_text.textContent = say('share_copied') + note;
    share_link.style.display = 'none';
  } else {
    share_text.textContent = say('share_copy') + note;
    share_link.style.display = 'block';
  }
  share_box.style.display = 'block';
  if (share_link.style.display === 'block') {
    share_link.focus();
    share_link.select();
  }
  probe.shared(link);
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
