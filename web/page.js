// The page around the program: the picture's canvas, the text screen, sound, the page's own controls and
// settings, loading, and the program's waits. The web backend calls into `amoba_page`
// (src/backends/web/page_bridge.js). Each part below is a section of its own; a part the page gains later
// (a new control in the bar, a panel) goes beside them the same way.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const debug = params.has('debug');
  const $ = (id) => document.getElementById(id);

  // ---- Settings: remembered between visits where the page may keep them; the address overrides them for
  // one visit (`?controls=comfort`, `?controls=classic`, `?m`).
  function stored(key) {
    try {
      return localStorage.getItem(key);
    } catch {
      return null;
    }
  }
  function store(key, value) {
    try {
      localStorage.setItem(key, value);
    } catch {
      // storage refused: the setting lasts for this page only
    }
  }
  const settings = {
    controls: params.get('controls') === 'comfort' || params.get('controls') === 'classic'
      ? params.get('controls') : (stored('amoba-controls') === 'comfort' ? 'comfort' : 'classic'),
    muted: stored('amoba-mute') === '1',
    grey: params.has('m') || stored('amoba-grey') === '1',
  };

  // ---- The page's words in the language the address asks for (`?lang=en`), else the game's own; every
  // element with data-text, data-title or data-label takes its words from the table of texts (texts.js),
  // and so does every message below (`say`). The bar's buttons show signs: their words are their titles
  // and labels.
  // Should texts.js not come, the page keeps the words its HTML is written with, and its message says only
  // which file is missing.
  const table = self.amoba_texts || { default: 'hu', languages: { hu: { name: 'hu' } } };
  const asked = params.get('lang');
  if (asked !== null && !table.languages[asked]) console.warn(`unknown language '${asked}': ${table.default}`);
  const language = table.languages[asked] ? asked : table.default;
  const words = table.languages[language];
  document.documentElement.lang = language;
  if (words.title !== undefined) document.title = words.title;
  const put = (selector, name, set) => {
    for (const e of document.querySelectorAll(selector)) if (words[e.dataset[name]] !== undefined) set(e, words[e.dataset[name]]);
  };
  put('[data-text]', 'text', (e, w) => { e.textContent = w; });
  put('[data-title]', 'title', (e, w) => { e.title = w; });
  put('[data-label]', 'label', (e, w) => e.setAttribute('aria-label', w));
  // A text of the table with what the page puts in its places ("{file}"); without the table, only those.
  const say = (name, values = {}) => (words[name] === undefined ? Object.values(values).join(' ')
    : words[name].replace(/\{(\w+)\}/g, (m, k) => (k in values ? String(values[k]) : m)));
  // The language's choice: another one starts the page again in it.
  const chooser = $('language');
  for (const [code, t] of Object.entries(table.languages)) chooser.add(new Option(t.name, code, false, code === language));
  // The game's keys never move the choice: a key that comes to it goes to the game instead.
  chooser.addEventListener('keydown', (e) => {
    e.preventDefault();
    chooser.blur();
  });
  chooser.addEventListener('change', () => {
    const url = new URL(location.href);
    if (chooser.value === table.default) url.searchParams.delete('lang');
    else url.searchParams.set('lang', chooser.value);
    location.replace(url);
  });

  // ---- Status: loading progress, and a clear message with a retry when a file does not come.
  const status = $('status');
  const status_text = $('status-text');
  const progress = $('progress');
  let failed = false;
  function show_progress(done, total) {
    if (failed) return;
    progress.max = total > 0 ? total : 1;
    progress.value = total > 0 ? done : 0;
    status_text.textContent = total > 0 ? `${say('loading')} ${Math.floor((100 * done) / total)}%` : say('loading');
  }
  function fail(what) {
    if (failed) return;
    failed = true;
    status.style.display = 'block';
    progress.style.display = 'none';
    status_text.textContent = say('load_failed', { what });
    const retry = document.createElement('button');
    retry.type = 'button';
    retry.id = 'retry';
    retry.textContent = say('retry') || '\u21bb';
    retry.addEventListener('click', () => location.reload());
    status.appendChild(document.createElement('br'));
    status.appendChild(retry);
  }
  window.amoba_page_failed = (file) => fail(say('file_missing', { file }));
  if (!self.amoba_texts) window.amoba_page_failed('texts.js');

  // ---- The picture. The program's 320 x 200 frame goes to `source`; the changed part of it is copied,
  // nearest, to `screen` at whole multiples; the compositor scales `screen` smoothly to the picture's place.
  const stage = $('stage');
  const screen = $('screen');
  const source = $('source');
  const source_ctx = source.getContext('2d', { alpha: false });
  // `desynchronized`: the shown canvas's frames go to the display compositor as they are drawn, not through
  // the page's own compositing of the document each time; the picture is all that changes there.
  const screen_ctx = screen.getContext('2d', { alpha: false, desynchronized: true });
  const frame = source_ctx.createImageData(320, 200);
  let scale = { kx: 1, ky: 1 };

  // ---- The text screen: 25 rows of 80 columns.
  const text = $('text');
  let rows = [];
  function clear_text() {
    rows = Array.from({ length: 25 }, () => ' '.repeat(80));
    text.textContent = '';
  }
  clear_text();

  const debug_state = {
    settled: false,
    generation: 0,
    frames: 0,
    first_frame_ms: null,
    runs: 0,
    finished: null,
    speaker: [],
    // The run's trace lines, the last link shared, whether a replay runs, and the last message shown.
    trace: [],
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
      return text.textContent;
    },
    // Speaker changes sent to the sound thread.
    changes: 0,
    // Each speaker change's latency in milliseconds, from the change to its sound leaving the stream.
    latencies: [],
    // Input handling: for each key, click or touch, the milliseconds from the event to the end of its task.
    input_ms: [],
    // The sound stream: its state and latencies (seconds), or null before there is one.
    audio() {
      if (!audio) return null;
      return { state: audio.ctx.state, ready: audio.ready, worklet: !audio.stream, rate: audio.ctx.sampleRate,
        gain: audio.gain.gain.value, late: audio.late, late_frames: audio.late_frames,
        base_latency: audio.ctx.baseLatency || 0, output_latency: audio.ctx.outputLatency || 0 };
    },
    settings,
    // What the page played since the capture began (`?capture`), as 16-bit samples in base64.
    captured_pcm() {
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

  // ---- The waits of the program. One wake-up resumes one wait once: a wake-up from inside an event (the
  // program's own callback is still on the stack) resumes it only once the event is over, and a second
  // wake-up for the same wait does nothing (it never cuts the next wait short).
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
  let play_again = null;
  const yielder = new MessageChannel();
  yielder.port1.onmessage = () => {
    if (waiting && waiting.yielding) resume();
  };

  // ---- Sound. The context is made once the first frame is up (suspended until the first key, click or
  // touch, as browsers want), so that first input only resumes it; the synthesis module is fetched and
  // compiled meanwhile.
  // The speaker's changes go to the sound thread with their places on the stream, and the samples are
  // synthesised there (speaker-worklet.js). `?audio=script` takes the ScriptProcessor as a page without
  // an AudioWorklet does; `?capture` (with `?debug`) keeps what the page plays, for the tests.
  let audio = null;
  let last_sound = 0;
  function make_audio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || audio) return;
    const ctx = new Context({ latencyHint: 'interactive' });
    const gain = ctx.createGain();
    gain.gain.value = settings.muted ? 0 : 1;
    gain.connect(ctx.destination);
    audio = { ctx, gain, ready: false, started: false, node: null, stream: null, late: 0, late_frames: 0 };
    const bytes = fetch('speaker-synth.wasm').then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.status))));
    bytes.catch(() => fail(say('file_missing', { file: 'speaker-synth.wasm' })));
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
        if (debug && params.has('capture')) capture_audio();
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
  // The tests' tap on the end of the sound graph: blocks of what is played, with their first frames.
  function capture_audio() {
    const ctx = audio.ctx;
    const node = new AudioWorkletNode(ctx, 'amoba-capture', { numberOfInputs: 1, numberOfOutputs: 0 });
    debug_state.captured = [];
    node.port.onmessage = (e) => {
      if (debug_state.captured.length < 20000) debug_state.captured.push(e.data);
    };
    audio.gain.connect(node);
  }
  function start_audio() {
    sounded();
    make_audio();
    if (!audio) return;
    audio.started = true;
    if (audio.ctx.state === 'suspended' && !document.hidden) audio.ctx.resume();
  }
  for (const type of ['keydown', 'mousedown', 'touchstart', 'pointerdown']) {
    window.addEventListener(type, start_audio, { capture: true, passive: true });
  }
  // How long each input takes to handle, for the benchmark: from the event's time stamp to the end of the
  // task that handled it.
  for (const type of ['keydown', 'mousedown', 'touchend']) {
    window.addEventListener(type, (e) => {
      const stamp = e.timeStamp;
      setTimeout(() => {
        if (debug_state.input_ms.length < 1000) debug_state.input_ms.push(performance.now() - stamp);
      }, 0);
    }, { capture: true, passive: true });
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

  // ---- The bar: back to the menu, sound, settings, fullscreen. Its buttons never keep the focus, so the
  // game's keys (Space, Enter) never press them.
  const back = $('back');
  const mute_button = $('mute');
  function show_mute() {
    mute_button.setAttribute('aria-pressed', settings.muted ? 'true' : 'false');
    settings_form.elements.sound.checked = !settings.muted;
  }
  function set_muted(muted) {
    settings.muted = muted;
    store('amoba-mute', muted ? '1' : '0');
    if (audio) audio.gain.gain.value = muted ? 0 : 1;
    show_mute();
  }
  mute_button.addEventListener('click', () => set_muted(!settings.muted));
  function toggle_fullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }
  $('fullscreen').addEventListener('click', toggle_fullscreen);
  // The way back to the menu on a touch screen, where there is no Esc: shown once the screen is touched,
  // on every screen but the opening one and the menu (where Esc would end the program).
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
  back.addEventListener('click', () => {
    if (window.Module && Module._amoba_back) Module._amoba_back();
  });

  // ---- The settings panel.
  const settings_form = $('settings');
  function open_settings() {
    settings_form.elements.controls.value = settings.controls;
    settings_form.elements.sound.checked = !settings.muted;
    settings_form.elements.grey.checked = settings.grey;
    settings_form.hidden = false;
  }
  $('settings-open').addEventListener('click', () => {
    if (settings_form.hidden) open_settings();
    else settings_form.hidden = true;
  });
  $('settings-close').addEventListener('click', () => {
    settings_form.hidden = true;
  });
  $('settings-restart').addEventListener('click', () => {
    // A fresh load with the stored settings (the address's own settings would override them).
    const url = new URL(location.href);
    url.searchParams.delete('controls');
    url.searchParams.delete('m');
    location.replace(url.toString());
  });
  settings_form.addEventListener('change', (e) => {
    const f = settings_form.elements;
    if (e.target.name === 'controls') {
      settings.controls = f.controls.value === 'comfort' ? 'comfort' : 'classic';
      store('amoba-controls', settings.controls);
    } else if (e.target.name === 'sound') {
      set_muted(!f.sound.checked);
    } else if (e.target.name === 'grey') {
      settings.grey = f.grey.checked;
      store('amoba-grey', settings.grey ? '1' : '0');
    }
  });
  // Keys typed while the panel is open are the panel's, not the game's (this listener comes before the
  // program's); Esc closes it.
  window.addEventListener('keydown', (e) => {
    if (settings_form.hidden) return;
    e.stopImmediatePropagation();
    if (e.key === 'Escape') {
      e.preventDefault();
      settings_form.hidden = true;
    }
  }, { capture: true });
  show_mute();
  for (const b of document.querySelectorAll('#bar button, #again, #share, #replay-mark, #notice button')) b.addEventListener('focus', () => b.blur());

  // ---- Playing again after the end of a run.
  const again = $('again');
  function start_again() {
    again.style.display = 'none';
    offer_share(false);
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
  // The page itself does not scroll, zoom or open menus while playing.
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault());

  // ---- Sharing a game, and watching one.
  const share_button = $('share');
  const share_box = $('share-box');
  const share_text = $('share-text');
  const share_link = $('share-link');
  const notice_box = $('notice');
  const replay_mark = $('replay-mark');

  // Links that carry a recording (src/session/link.h holds the format): "#r=" and base64url of a header
  // (the version word, the packed length, the text's length, its CRC-32, all big-endian) and the text packed
  // as raw deflate.
  const link_version = 1;
  const max_recording = 1 << 20;
  const max_fragment = 3 << 19;
  const header_bytes = 14;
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
  // The bytes, or null when a character is outside the alphabet. A link cut inside a character keeps the
  // bytes before it.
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
    view.setUint16(0, link_version);
    view.setUint32(2, packed.length);
    view.setUint32(6, bytes.length);
    view.setUint32(10, crc32(bytes));
    out.set(packed, header_bytes);
    return 'r=' + base64url(out);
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
    if (bytes.length < 2) return no(truncated);
    const view = new DataView(bytes.buffer);
    const version = view.getUint16(0);
    if (version !== link_version) {
      return no(say('link_version', { version, known: link_version }));
    }
    if (bytes.length < header_bytes) return no(truncated);
    const packed_length = view.getUint32(2), length = view.getUint32(6), crc = view.getUint32(10);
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
    const value = new URLSearchParams(location.hash.slice(1)).get('r');
    if (value === null) return Promise.resolve({ text: null, problem: null });
    return read_link(value).catch(() => ({ text: null, problem: damaged }));
  })();

  // A message to the player, until a key, a click or its own close.
  function notice(message) {
    debug_state.notice = message;
    notice_box.querySelector('span').textContent = message;
    notice_box.style.display = 'block';
  }
  notice_box.querySelector('button').addEventListener('click', () => {
    notice_box.style.display = 'none';
  });

  // "Share this game": on an end screen and at the farewell, a link to the page with the session's
  // recording, copied to the clipboard or shown to copy.
  let recording_given = null;
  function offer_share(on) {
    share_button.style.display = on && window.Module && Module._amoba_share_recording ? 'block' : 'none';
    if (!on) share_box.style.display = 'none';
  }
  async function share() {
    recording_given = null;
    Module._amoba_share_recording();
    if (!recording_given) return;
    const { text: recorded, cut } = recording_given;
    const link = location.origin + location.pathname + '#' + (await link_fragment(recorded));
    debug_state.shared = link;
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
  // A game's end screen and the farewell may be shared; the offer goes with any other screen.
  window.addEventListener('amoba-screen', (e) => offer_share(e.detail.kind === 'end' || e.detail.kind === 'farewell'));
  // The link's box takes its own keys: they do not reach the game.
  share_link.addEventListener('keydown', (e) => e.stopPropagation());
  window.addEventListener('keydown', () => {
    notice_box.style.display = 'none';
  }, { capture: true });

  // ---- What the backend calls.
  window.amoba_page = {
    viewport() {
      const r = stage.getBoundingClientRect();
      return { width: r.width, height: r.height, ratio: window.devicePixelRatio || 1, left: r.left, top: r.top };
    },
    place(x, y, w, h, kx, ky) {
      const r = window.devicePixelRatio || 1;
      scale = { kx, ky };
      screen.width = 320 * kx;
      screen.height = 200 * ky;
      screen.style.left = x / r + 'px';
      screen.style.top = y / r + 'px';
      screen.style.width = w / r + 'px';
      screen.style.height = h / r + 'px';
    },
    present(rgba, x, y, w, h) {
      // Only the changed rows' part of the frame is copied and drawn.
      for (let row = y; row < y + h; ++row) {
        const at = (row * 320 + x) * 4;
        frame.data.set(rgba.subarray(at, at + w * 4), at);
      }
      source_ctx.putImageData(frame, 0, 0, x, y, w, h);
      debug_state.frames += 1;
      if (debug_state.first_frame_ms === null) {
        debug_state.first_frame_ms = performance.now();
        status.style.display = 'none';
        // The sound context once the first frame is up: making it costs the page's thread tens of
        // milliseconds, which neither the first frame nor the first input should wait for.
        setTimeout(make_audio, 0);
      }
      this.copy(x, y, w, h);
    },
    copy(x, y, w, h) {
      screen_ctx.imageSmoothingEnabled = false;
      screen_ctx.drawImage(source, x, y, w, h, x * scale.kx, y * scale.ky, w * scale.kx, h * scale.ky);
    },
    redraw() {
      this.copy(0, 0, 320, 200);
    },
    cursor(visible) {
      stage.classList.toggle('no-pointer', !visible);
      pointer_visible = visible;
      if (visible && graphics_on) menu_seen = true;
      show_back();
    },
    graphics(on) {
      screen.style.display = on ? 'block' : 'none';
      text.style.display = on ? 'none' : 'block';
      if (on) clear_text();
      graphics_on = on;
      show_back();
    },
    text_line(column, row, line) {
      if (row < 1 || row > 25) return;
      const cells = Array.from(rows[row - 1]);
      Array.from(line).forEach((c, i) => {
        if (column - 1 + i < 80) cells[column - 1 + i] = c;
      });
      rows[row - 1] = cells.join('');
      text.textContent = rows.map((r) => r.replace(/\s+$/, '')).join('\n').replace(/\n+$/, '\n');
    },
    finished(code) {
      debug_state.finished = code;
      debug_state.runs += 1;
      menu_seen = false;
      again.style.display = 'block';
    },
    wait_play(wake_up) {
      play_again = () => {
        debug_state.finished = null;
        clear_text();
        wake_up();
      };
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
    toggle_fullscreen,
    audio_frames() {
      // -1: no stream (before the first key or click, or in the background); -2: it wakes, or its synthesis
      // is still coming.
      if (!audio || !audio.started || document.hidden) return -1;
      if (!audio.ready || audio.ctx.state !== 'running') return -2;
      return Math.floor(audio.ctx.currentTime * audio.ctx.sampleRate);
    },
    audio_rate() {
      return audio ? audio.ctx.sampleRate : 48000;
    },
    audio_wanted() {
      if (audio && audio.started && audio.ctx.state === 'suspended' && !document.hidden) audio.ctx.resume();
      sounded();
    },
    audio_change(frame, divisor) {
      if (!audio || !audio.ready) return;
      sounded();
      debug_state.changes += 1;
      if (audio.stream) {
        audio.stream.change(frame, divisor, audio.ctx.currentTime * audio.ctx.sampleRate);
      } else {
        audio.node.port.postMessage([frame, divisor]);
      }
    },
    time_of_day() {
      const d = new Date();
      return [d.getHours(), d.getMinutes(), d.getSeconds(), Math.floor(d.getMilliseconds() / 10)];
    },
    pinned_time() {
      return pinned.length > 0 ? pinned.shift() : null;
    },
    // A screen begins, as the backend names it: "opening", "menu", "board", "end" or "farewell".
    screen(kind) {
      window.dispatchEvent(new CustomEvent('amoba-screen', { detail: { kind } }));
    },
    trace_line(line) {
      if (debug && debug_state.trace.length < 200000) debug_state.trace.push(line);
    },
    take_replay(done) {
      link_recording.then(({ text, problem }) => {
        if (problem) notice(problem);
        done(text, problem !== null);
      });
    },
    replay_refused(line, message) {
      console.warn('the link\'s recording: ' + message);
      notice(line > 0 ? say('link_bad_line', { line }) : say('link_bad'));
    },
    replaying(on) {
      debug_state.replaying = on;
      replay_mark.style.display = on ? 'block' : 'none';
      if (on) offer_share(false);
    },
    recording(recorded, cut) {
      recording_given = { text: recorded, cut };
    },
    grey() {
      return settings.grey;
    },
    language() {
      return language;
    },
    controls() {
      return settings.controls;
    },
    log_speaker(at_ms, divisor) {
      if (debug && debug_state.speaker.length < 100000) debug_state.speaker.push(divisor);
    },
    log_placed(frame) {
      // How far ahead of what the stream plays now the change was placed, plus the stream's own latencies.
      if (!audio || debug_state.latencies.length >= 10000) return;
      const ctx = audio.ctx;
      const ahead = frame / ctx.sampleRate - ctx.currentTime;
      debug_state.latencies.push(1000 * (ahead + (ctx.baseLatency || 0) + (ctx.outputLatency || 0)));
    },
    state(settled, generation) {
      debug_state.settled = settled;
      debug_state.generation = generation;
    },
  };

  // Pinned times of day for the tests (`?clock=HH:MM:SS.cc,...`): each of the program's readings of the
  // time of day takes the next (a run's start is the local time); after the last one, the start's time of
  // day plus the game's clock.
  const pinned = (params.get('clock') || '').split(',').filter((s) => s !== '').map((s) => {
    const m = /^(\d{1,2}):(\d{2}):(\d{2})(?:\.(\d{2}))?$/.exec(s);
    return m ? [+m[1], +m[2], +m[3], m[4] ? +m[4] : 0] : null;
  }).filter((t) => t !== null);

  // ---- Loading the program: its progress, and what fails.
  window.Module = {
    print: (s) => console.log(s),
    printErr: (s) => console.warn(s),
    setStatus: (s) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(s || '');
      if (m) show_progress(+m[1], +m[2]);
    },
    onAbort: (what) => fail(failed_file(String(what || '')) || say('program_stopped')),
  };
  // Which of the site's files a failure names, as the message says it.
  function failed_file(why) {
    const m = /(amoba\.(?:data|wasm|js)|speaker-synth\.wasm)/.exec(why);
    if (m) return say('file_missing', { file: m[1] });
    if (/fetching of the wasm|wasm streaming|WebAssembly/i.test(why)) return say('file_missing', { file: 'amoba.wasm' });
    return null;
  }
  window.addEventListener('unhandledrejection', (e) => {
    // A file the program fetches at start that does not come (the data package, the module).
    const file = failed_file(String((e.reason && e.reason.message) || e.reason || ''));
    if (debug_state.first_frame_ms === null && file) fail(file);
  });
  window.addEventListener('error', (e) => {
    const file = failed_file(String(e.message || ''));
    if (debug_state.first_frame_ms === null && file) fail(file);
  });

  // ---- Offline: the service worker keeps the site for the next visits.
  if ('serviceWorker' in navigator && !params.has('nosw')) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    });
  }
})();

// A game pad (the browser's Gamepad API) as keys the game knows, on its own: left and right (the pad or the
// left stick) as '-' and '+', A as Space, B and Back as Esc, Start as J, the menu's first line. The pads are
// looked at once a frame only while one is connected.
(function () {
  const buttons = [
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
})();
