// The page around the program: the picture's canvas, the text screen, sound, the tools and the program's
// waits. The web backend calls into `amoba_page` (src/backends/web/page_bridge.js).
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const debug = params.has('debug');
  const stage = document.getElementById('stage');
  const screen = document.getElementById('screen');
  const source = document.getElementById('source');
  const text = document.getElementById('text');
  const again = document.getElementById('again');
  const status = document.getElementById('status');
  const mute_button = document.getElementById('mute');
  const source_ctx = source.getContext('2d', { alpha: false });
  const screen_ctx = screen.getContext('2d', { alpha: false });
  const prescaled = document.createElement('canvas');
  const prescaled_ctx = prescaled.getContext('2d', { alpha: false });
  const frame = source_ctx.createImageData(320, 200);

  // The page's words in the language the address asks for (`?lang=en`), else the game's own; every element
  // with data-text or data-title takes its words from the table of texts (texts.js).
  const table = self.amoba_texts;
  const asked = params.get('lang');
  if (asked !== null && !table.languages[asked]) console.warn(`unknown language '${asked}': ${table.default}`);
  const language = table.languages[asked] ? asked : table.default;
  const words = table.languages[language];
  document.documentElement.lang = language;
  document.title = words.title;
  for (const e of document.querySelectorAll('[data-text]')) e.textContent = words[e.dataset.text];
  for (const e of document.querySelectorAll('[data-title]')) e.title = words[e.dataset.title];
  // The language's choice: another one starts the page again in it.
  const chooser = document.getElementById('language');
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

  // Pinned times of day for the tests (`?clock=HH:MM:SS.cc,...`): each reading of the time of day takes the
  // next; after the last one, the browser's local time.
  const pinned = (params.get('clock') || '').split(',').filter((s) => s !== '').map((s) => {
    const m = /^(\d{1,2}):(\d{2}):(\d{2})(?:\.(\d{2}))?$/.exec(s);
    return m ? [+m[1], +m[2], +m[3], m[4] ? +m[4] : 0] : null;
  }).filter((t) => t !== null);

  const debug_state = {
    settled: false,
    generation: 0,
    frames: 0,
    first_frame_ms: null,
    runs: 0,
    finished: null,
    speaker: [],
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
    samples: 0,
    // Each speaker change's latency in milliseconds, from the change to its sound leaving the stream.
    latencies: [],
    late_frames: 0,
    // The sound stream: its state and latencies (seconds), or null before the first key or click.
    audio() {
      if (!audio) return null;
      return { state: audio.ctx.state, ready: audio.ready, worklet: !audio.queue, rate: audio.ctx.sampleRate,
        gain: audio.gain.gain.value,
        base_latency: audio.ctx.baseLatency || 0, output_latency: audio.ctx.outputLatency || 0 };
    },
  };
  window.amoba_debug = debug_state;

  // The text screen: 25 rows of 80 columns.
  let rows = [];
  function clear_text() {
    rows = Array.from({ length: 25 }, () => ' '.repeat(80));
    text.textContent = '';
  }
  clear_text();

  // The waits of the program. A wake-up from inside an event (the program's own callback is still on the
  // stack) resumes the program only once the event is over.
  let waiting = null;
  let timer = 0;
  function resume() {
    const w = waiting;
    waiting = null;
    clearTimeout(timer);
    if (w) w();
  }
  let play_again = null;
  const yielder = new MessageChannel();
  yielder.port1.onmessage = resume;

  // Sound: started by the first key, click or touch, as browsers want.
  let audio = null;
  // The mute switch is remembered where the page may keep it.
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
      // storage refused: the switch lasts for this page only
    }
  }
  let muted = stored('amoba-mute') === '1';
  let last_sound = 0;
  function show_mute() {
    mute_button.setAttribute('aria-pressed', muted ? 'true' : 'false');
  }
  show_mute();
  function start_audio() {
    sounded();
    if (audio) {
      if (audio.ctx.state === 'suspended' && !document.hidden) audio.ctx.resume();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    const ctx = new Context({ latencyHint: 'interactive' });
    const gain = ctx.createGain();
    gain.gain.value = muted ? 0 : 1;
    gain.connect(ctx.destination);
    audio = { ctx, gain, ready: false, node: null, queue: null };
    if (ctx.audioWorklet) {
      ctx.audioWorklet.addModule('speaker-worklet.js').then(() => {
        audio.node = new AudioWorkletNode(ctx, 'amoba-speaker', { numberOfInputs: 0, outputChannelCount: [1] });
        audio.node.connect(gain);
        audio.ready = true;
      }, () => fallback_audio());
    } else {
      fallback_audio();
    }
  }
  function fallback_audio() {
    // Where there is no AudioWorklet (a page not served from a secure origin): a ScriptProcessor.
    const ctx = audio.ctx;
    audio.queue = new self.SpeakerQueue();
    const node = ctx.createScriptProcessor(512, 0, 1);
    node.onaudioprocess = (e) => {
      audio.queue.fill(e.outputBuffer.getChannelData(0), Math.round(e.playbackTime * ctx.sampleRate));
    };
    node.connect(audio.gain);
    audio.node = node;
    audio.ready = true;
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

  mute_button.addEventListener('click', () => {
    muted = !muted;
    store('amoba-mute', muted ? '1' : '0');
    if (audio) audio.gain.gain.value = muted ? 0 : 1;
    show_mute();
  });
  function toggle_fullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }
  document.getElementById('fullscreen').addEventListener('click', toggle_fullscreen);
  // The tools never keep the focus, so the game's keys (Space, Enter) never press them.
  for (const b of document.querySelectorAll('button')) b.addEventListener('focus', () => b.blur());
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
  // The page itself does not scroll, zoom or open menus while playing.
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault());

  let place = { x: 0, y: 0, w: 320, h: 240 };
  window.amoba_page = {
    viewport() {
      return { width: window.innerWidth, height: window.innerHeight, ratio: window.devicePixelRatio || 1 };
    },
    place(x, y, w, h, kx, ky) {
      const r = window.devicePixelRatio || 1;
      place = { x, y, w, h };
      screen.width = w;
      screen.height = h;
      screen.style.left = x / r + 'px';
      screen.style.top = y / r + 'px';
      screen.style.width = w / r + 'px';
      screen.style.height = h / r + 'px';
      prescaled.width = 320 * kx;
      prescaled.height = 200 * ky;
    },
    present(rgba) {
      frame.data.set(rgba);
      source_ctx.putImageData(frame, 0, 0);
      debug_state.frames += 1;
      if (debug_state.first_frame_ms === null) {
        debug_state.first_frame_ms = performance.now();
        status.style.display = 'none';
      }
      this.redraw();
    },
    redraw() {
      // Sharp: whole multiples, nearest, then one smooth step to the picture's size.
      prescaled_ctx.imageSmoothingEnabled = false;
      prescaled_ctx.drawImage(source, 0, 0, prescaled.width, prescaled.height);
      screen_ctx.imageSmoothingEnabled = true;
      screen_ctx.imageSmoothingQuality = 'low';
      screen_ctx.drawImage(prescaled, 0, 0, place.w, place.h);
    },
    cursor(visible) {
      stage.classList.toggle('no-pointer', !visible);
    },
    graphics(on) {
      screen.style.display = on ? 'block' : 'none';
      text.style.display = on ? 'none' : 'block';
      if (on) clear_text();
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
      if (ms > 0) {
        timer = setTimeout(resume, ms);
      } else {
        // Only the browser's turn: a message comes back at once, where a timer nested this deep would wait
        // 4 ms.
        yielder.port2.postMessage(0);
      }
    },
    wake() {
      if (waiting) Promise.resolve().then(resume);
    },
    toggle_fullscreen,
    audio_frames() {
      if (!audio || !audio.ready || audio.ctx.state !== 'running') return -1;
      return Math.floor(audio.ctx.currentTime * audio.ctx.sampleRate);
    },
    audio_rate() {
      return audio ? audio.ctx.sampleRate : 48000;
    },
    audio_wanted() {
      if (audio && audio.ctx.state === 'suspended' && !document.hidden) audio.ctx.resume();
      sounded();
    },
    audio_push(samples, start) {
      if (!audio || !audio.ready) return;
      sounded();
      debug_state.samples += samples.length;
      // Frames of the block that the stream has already passed: they are lost.
      const now = audio.ctx.currentTime * audio.ctx.sampleRate;
      if (start < now) debug_state.late_frames += Math.min(samples.length, now - start);
      if (audio.queue) {
        audio.queue.push(start, samples);
      } else {
        audio.node.port.postMessage({ start, samples }, [samples.buffer]);
      }
    },
    time_of_day() {
      if (pinned.length > 0) return pinned.shift();
      const d = new Date();
      return [d.getHours(), d.getMinutes(), d.getSeconds(), Math.floor(d.getMilliseconds() / 10)];
    },
    grey() {
      return params.has('m');
    },
    language() {
      return language;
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

  window.Module = {
    print: (s) => console.log(s),
    printErr: (s) => console.warn(s),
    onAbort: (what) => {
      status.style.display = 'block';
      status.textContent = words.error + what;
    },
  };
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
