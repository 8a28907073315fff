// What the browser tests and the web benchmark share: the site served on 127.0.0.1 (a free port), Debian's
// chromium driven through puppeteer-core, and the page's hooks for its tests (`amoba_debug`, web/debug.js,
// which the page loads with `?debug`).
import { spawn, spawnSync } from 'node:child_process';
import {
  createReadStream, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync,
} from 'node:fs';
import { inflateSync } from 'node:zlib';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const source_dir = resolve(fileURLToPath(new URL('../..', import.meta.url)));
export const site_dir = resolve(process.env.AMOBA_SITE || join(source_dir, 'build/web/site'));

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// A static server for the site on 127.0.0.1 and a port the system picks, as `make serve` serves it: the
// precompressed copy (FILE.gz) where the browser takes gzip. `missing`: files it answers 404 for. `sent`
// counts the bytes of the bodies sent. `last_modified` (a Date): as a plain static host serves, each file with
// that Last-Modified and no Cache-Control, which lets the browser's HTTP cache keep it for a while.
export async function serve_site(dir = site_dir, { missing = [], port = 0, last_modified = null } = {}) {
  if (!existsSync(join(dir, 'index.html'))) {
    throw new Error(`no site in ${dir}: build it with make web`);
  }
  const counters = { sent: 0, requests: [] };
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(dir, path.endsWith('/') ? path + 'index.html' : path));
    counters.requests.push(path);
    if (!file.startsWith(dir + sep) || !existsSync(file) || !statSync(file).isFile() ||
        missing.some((m) => file.endsWith(sep + m))) {
      res.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream' };
    if (last_modified) headers['Last-Modified'] = last_modified.toUTCString();
    else headers['Cache-Control'] = 'no-store';
    let body = file;
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && existsSync(file + '.gz')) {
      body = file + '.gz';
      headers['Content-Encoding'] = 'gzip';
      headers['Vary'] = 'Accept-Encoding';
    }
    headers['Content-Length'] = statSync(body).size;
    counters.sent += statSync(body).size;
    res.writeHead(200, headers);
    createReadStream(body).pipe(res);
  });
  await new Promise((ok) => server.listen(port, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const close = () => new Promise((ok) => {
    server.close(ok);
    server.closeAllConnections();
  });
  return { url, close, counters };
}

// Debian's chromium: AMOBA_CHROMIUM, else `chromium` on PATH.
export function chromium_path() {
  if (process.env.AMOBA_CHROMIUM) return process.env.AMOBA_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = join(dir, name);
      if (dir && existsSync(p)) return p;
    }
  }
  throw new Error('chromium was not found on PATH (scripts/install-deps.sh web installs it; AMOBA_CHROMIUM names another)');
}

export async function launch_browser(extra_args = []) {
  const profile = mkdtempSync(join(tmpdir(), 'amoba-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, ...extra_args];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium_path(), headless: true, args, protocolTimeout: 180000,
    defaultViewport: null, ignoreDefaultArgs: ['--enable-automation'],
  });
  const close = async () => {
    await browser.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// A page of the site at 960 x 720 CSS pixels (the picture fills it, 4:3), the query appended to the address:
// it asks for the tests' hooks (`?debug`), which the page has once its first frame is up.
export async function open_game(browser, base_url, query = '?debug', viewport = { width: 960, height: 720 }) {
  if (!/^\?(.*&)?debug(&|#|$)/.test(query)) throw new Error(`open_game: the query ${query} does not ask for the tests' hooks (?debug)`);
  const page = await browser.newPage();
  await page.setViewport({ deviceScaleFactor: 1, ...viewport });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.errors = errors;
  await page.goto(base_url + 'index.html' + query, { waitUntil: 'load', timeout: 120000 });
  await page.waitForFunction(() => window.amoba_debug && window.amoba_debug.frames > 0, { timeout: 120000 });
  return page;
}

// Waits until the program waits for input with every input taken and the last frame shown, and stays so.
export async function settle(page, timeout = 120000) {
  const deadline = Date.now() + timeout;
  let last = null;
  for (;;) {
    const s = await page.evaluate(() => ({ settled: window.amoba_debug.settled, generation: window.amoba_debug.generation }));
    if (s.settled && last && last.settled && last.generation === s.generation) return;
    if (Date.now() > deadline) throw new Error('the page did not settle');
    last = s;
    await new Promise((ok) => setTimeout(ok, 150));
  }
}

// The 320 x 200 picture as shown, RGB.
export async function picture(page) {
  const b64 = await page.evaluate(() => window.amoba_debug.picture());
  return Buffer.from(b64, 'base64');
}

// The picture's rectangle on the page, in CSS pixels.
export async function picture_rect(page) {
  return page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { x: b.left, y: b.top, w: b.width, h: b.height };
  });
}

// Whether the page shows the pointer over the picture.
export async function pointer_shown(page) {
  return page.$eval('#stage', (e) => getComputedStyle(e).cursor !== 'none');
}

// Whether the page offers to share the game (its "share" button shows).
export async function share_offered(page) {
  return page.$eval('#share', (e) => getComputedStyle(e).display !== 'none');
}

// The page point at the centre of the screen pixel that the mouse driver's (x, y) names.
export async function driver_point(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { x: b.left, y: b.top, w: b.width, h: b.height };
  });
  return { x: r.x + (Math.floor(x / 2) + 0.5) * r.w / 320, y: r.y + (y + 0.5) * r.h / 200 };
}

export function run(cmd, args, opts = {}) {
  const r = spawnSync(cmd, args, { encoding: 'utf8', ...opts });
  if (r.status !== 0) throw new Error(`${cmd} ${args.join(' ')} failed (${r.status}): ${r.stderr}`);
  return r;
}

// An 8-bit RGB or RGBA PNG file (as the headless runner writes them), decoded to RGB.
export function read_png(path) {
  const data = readFileSync(path);
  let pos = 8;
  let width = 0, height = 0, channels = 3;
  const idat = [];
  while (pos < data.length) {
    const len = data.readUInt32BE(pos);
    const type = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) throw new Error(`${path}: not an 8-bit RGB PNG`);
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) out[(y * width + x) * 3 + k] = line[x * channels + k];
    }
    prev = line;
  }
  return { width, height, rgb: out };
}

// A 16-bit PCM WAV file, its first channel as samples -1..1, and its rate.
export function read_wav(path) {
  const data = readFileSync(path);
  let pos = 12, rate = 0, channels = 1;
  while (pos + 8 <= data.length) {
    const id = data.toString('latin1', pos, pos + 4);
    const len = data.readUInt32LE(pos + 4);
    if (id === 'fmt ') {
      channels = data.readUInt16LE(pos + 10);
      rate = data.readUInt32LE(pos + 12);
      if (data.readUInt16LE(pos + 22) !== 16) throw new Error(`${path}: not 16-bit PCM`);
    } else if (id === 'data') {
      const frames = Math.floor(len / (2 * channels));
      const samples = new Float32Array(frames);
      for (let i = 0; i < frames; ++i) samples[i] = data.readInt16LE(pos + 8 + 2 * channels * i) / 32768;
      return { rate, samples };
    }
    pos += 8 + len + (len & 1);
  }
  throw new Error(`${path}: no data`);
}

// The headless runner (the native build's program), for the snapshots and the trace of the same input.
export function headless_binary() {
  const p = process.env.AMOBA_BINARY || join(source_dir, 'build/dev/amoba');
  if (!existsSync(p)) throw new Error(`no headless runner at ${p}: build it with make build`);
  return p;
}

// The times of day of a trace's reseeds, in order, as the page's `clock` parameter takes them: each seed
// holds the time of day it came from (low word hours * 256 + minutes, high word seconds * 256 + hundredths).
export function reseed_times(trace) {
  const two = (n) => String(n).padStart(2, '0');
  return trace.filter((e) => e.ev === 'reseed').map((e) => {
    const low = e.seed & 0xffff, high = e.seed >>> 16;
    return `${two(low >> 8)}:${two(low & 255)}:${two(high >> 8)}.${two(high & 255)}`;
  });
}

// The speaker's divisors a trace's `sound` and `nosound` events set, in order.
export function trace_divisors(trace) {
  return trace.filter((e) => e.ev === 'sound' || e.ev === 'nosound').map((e) => (e.ev === 'sound' ? Math.floor(1193181 / e.hz) : 0));
}

const key_names = { esc: 'Escape', enter: 'Enter', backspace: 'Backspace', tab: 'Tab', space: 'Space', up: 'ArrowUp',
  down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight', home: 'Home', end: 'End', pgup: 'PageUp', pgdn: 'PageDown',
  ins: 'Insert', del: 'Delete' };
function browser_key(k) {
  if (key_names[k.toLowerCase()] && k.length > 1) return key_names[k.toLowerCase()];
  if (/^f\d+$/i.test(k)) return k.toUpperCase();
  return k;
}

// The steps of a session, each some input and then the picture once the program waits again:
//   { name, input: [action...], wait: ms }   (wait: how long the headless run gives the step, 4 s unless told)
// with actions { key }, { move: [x, y] }, { click: [x, y] }, { tap: [x, y] }, { drag: [[x, y], [x, y]] },
// { hold: [x, y], ms }, { pause: ms } (between actions, in both runs), in the mouse driver's units,
// { back: true } (the page's "back to the menu" control), { column, keys, with } (the page's column button, from
// the keyboard, pressed with `with`, Enter unless told; the headless run gets the keys it gives), and { away: ms } (the page in a background tab
// for that long; nothing in the headless run). A touch is a finger's: the pointer follows it, and its lift
// presses and releases the left button where it was. A step's `check` (page => promise) looks at the page
// once its picture has been compared.
export function headless_script(steps) {
  const lines = [];
  let t = 0;
  let pointer = [320, 100];
  // The lift presses where the finger went: the page gives the press once the program has seen the finger's
  // motion, as the headless run does 20 ms after it.
  const lift = (at) => lines.push(`at ${at + 20} press left finger`, `at ${at + 21} release left finger`);
  for (const step of steps) {
    let at = t;
    for (const a of step.input || []) {
      if (a.key !== undefined) lines.push(`at ${at} key ${a.key}`);
      else if (a.column) {
        for (const k of a.keys) lines.push(`at ${at} key ${k}`);
      } else if (a.move) {
        lines.push(`at ${at} mouse ${a.move[0]} ${a.move[1]}`);
        pointer = a.move;
      } else if (a.click) {
        lines.push(`at ${at} mouse ${a.click[0]} ${a.click[1]}`, `at ${at} press left`, `at ${at + 100} release left`);
        pointer = a.click;
        at += 100;
      } else if (a.tap) {
        // A tap's release comes as soon as the program has looked at its press.
        lines.push(`at ${at} mouse ${a.tap[0]} ${a.tap[1]} finger`);
        lift(at);
        pointer = a.tap;
        at += 21;
      } else if (a.drag) {
        lines.push(`at ${at} mouse ${a.drag[0][0]} ${a.drag[0][1]} finger`,
          `at ${at + 50} mouse ${a.drag[1][0]} ${a.drag[1][1]} finger`);
        lift(at + 50);
        pointer = a.drag[1];
        at += 71;
      } else if (a.hold) {
        lines.push(`at ${at} mouse ${a.hold[0]} ${a.hold[1]} finger`);
        lift(at + a.ms);
        pointer = a.hold;
        at += a.ms + 21;
      } else if (a.back) {
        lines.push(`at ${at} mouse ${pointer[0]} ${pointer[1]} finger`, `at ${at} key esc`);
      } else if (a.pause) at += a.pause;
    }
    t += step.wait || 4000;
    if (step.name) lines.push(`at ${t - 10} snap ${step.name}`);
  }
  return lines.join('\n') + '\n';
}

// The table of texts as the page has it (web/texts.js): each language's page words, title and farewell.
export function page_texts() {
  const text = readFileSync(join(source_dir, 'web/texts.js'), 'utf8');
  return JSON.parse(text.slice(text.indexOf('{'), text.lastIndexOf('}') + 1));
}

// The headless run of the same steps: its trace, its snapshots, and with `wav` what its speaker played
// (mono samples, -1..1, and their rate).
export function run_headless(steps, { grey = false, clock = '12:00:00.00', controls = null, wav = false, lang = null,
  announce = false, pieces = null, players = null, level = null } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'amoba-headless-'));
  try {
    writeFileSync(join(dir, 'script'), headless_script(steps));
    const args = [...(grey ? ['m'] : []), '--headless', '--script', join(dir, 'script'), '--snap-dir', dir, '--clock', clock,
      '--data', join(source_dir, 'data'), '--trace', join(dir, 'trace'), ...(controls ? ['--controls', controls] : []),
      ...(wav ? ['--wav', join(dir, 'sound.wav')] : []), ...(lang ? ['--lang', lang] : []),
      ...(announce ? ['--announce'] : []), ...(pieces ? ['--pieces', pieces] : []),
      ...(players ? ['--players', String(players)] : []), ...(level ? ['--level', level] : [])];
    spawnSync(headless_binary(), args, { encoding: 'utf8' });
    const trace = readFileSync(join(dir, 'trace'), 'utf8').split('\n').filter((l) => l).map((l) => JSON.parse(l));
    const snaps = {};
    for (const step of steps) if (step.name) snaps[step.name] = read_png(join(dir, step.name + '.png')).rgb;
    return { trace, snaps, sound: wav ? read_wav(join(dir, 'sound.wav')) : null };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Plays one step's input on the page, as a person would.
export async function play_input(page, step) {
  for (const a of step.input || []) {
    if (a.key !== undefined) {
      await page.keyboard.press(browser_key(a.key));
    } else if (a.column) {
      await press_column(page, a.column, a.with || 'Enter');
    } else if (a.move) {
      const p = await driver_point(page, ...a.move);
      await page.mouse.move(p.x, p.y);
    } else if (a.click) {
      const p = await driver_point(page, ...a.click);
      await page.mouse.move(p.x, p.y);
      await page.mouse.down();
      await sleep(100);
      await page.mouse.up();
    } else if (a.tap) {
      // A tap and a drag come as touch events in one go, so that a loaded machine cannot make a hold of them.
      await touches(page, [['touchstart', await driver_point(page, ...a.tap)], ['touchend', null]]);
    } else if (a.drag) {
      const p = await driver_point(page, ...a.drag[0]);
      const q = await driver_point(page, ...a.drag[1]);
      await touches(page, [['touchstart', p], ['touchmove', q], ['touchend', null]]);
    } else if (a.hold) {
      const p = await driver_point(page, ...a.hold);
      await page.touchscreen.touchStart(p.x, p.y);
      await sleep(a.ms);
      await page.touchscreen.touchEnd();
    } else if (a.back) {
      await page.waitForFunction(() => !document.getElementById('back').hidden, { timeout: 60000 });
      await page.tap('#back');
    } else if (a.pause) {
      await sleep(a.pause);
    } else if (a.away) {
      await away(page, a.away);
    }
  }
}

// A column's button pressed from the keyboard: the arrows go from the button that has the focus (the first
// when none has) to the column's, then `key` (Enter or Space) drops.
async function press_column(page, column, key) {
  await page.waitForFunction(() => !document.getElementById('columns').hidden, { timeout: 60000 });
  let at = await page.evaluate(() => [...document.querySelectorAll('#columns button')].indexOf(document.activeElement) + 1);
  if (at === 0) {
    await page.focus('#columns button');
    at = 1;
  }
  for (; at < column; ++at) await page.keyboard.press('ArrowRight');
  for (; at > column; --at) await page.keyboard.press('ArrowLeft');
  await page.keyboard.press(key);
}

// Another tab comes to the front for `ms`: the page, now hidden, shows no new frame all that time; then it is
// brought back.
async function away(page, ms) {
  const other = await page.browser().newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden, { timeout: 60000 });
  const frames = await page.evaluate(() => window.amoba_debug.frames);
  await sleep(ms);
  const later = await page.evaluate(() => window.amoba_debug.frames);
  if (later !== frames) throw new Error(`the hidden page showed ${later - frames} frames`);
  await page.bringToFront();
  await other.close();
  await page.waitForFunction(() => !document.hidden, { timeout: 60000 });
}

// Touch events on the page's stage, one after the other in one task: [type, point or null (the last point)].
async function touches(page, events) {
  await page.evaluate((events) => {
    const stage = document.getElementById('stage');
    let last = null;
    for (const [type, point] of events) {
      const p = point || last;
      last = p;
      const t = new Touch({ identifier: 1, target: stage, clientX: p.x, clientY: p.y, pageX: p.x, pageY: p.y,
        screenX: p.x, screenY: p.y });
      const on = type === 'touchend' ? [] : [t];
      stage.dispatchEvent(new TouchEvent(type, { touches: on, targetTouches: on, changedTouches: [t], bubbles: true,
        cancelable: true }));
    }
  }, events);
}

export function sleep(ms) {
  return new Promise((ok) => setTimeout(ok, ms));
}

// Where two pictures differ: the first differing pixel and how many differ, or null when they are equal.
export function difference(a, b) {
  let first = -1, count = 0;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
      if (first < 0) first = i / 3;
      ++count;
    }
  }
  if (a.length !== b.length) return `sizes differ: ${a.length / 3} and ${b.length / 3} pixels`;
  return count === 0 ? null : `${count} pixels differ, the first at (${first % 320}, ${Math.floor(first / 320)})`;
}

// A session on the page against the headless run of the same steps: every step's picture is compared
// pixel for pixel. Returns the page (still open) and the headless trace.
export async function compare_session(browser, site, steps,
  { grey = false, touch = false, controls = null, viewport = { width: 960, height: 720 }, lang = null, pieces = null,
    players = null, level = null } = {}) {
  const headless = run_headless(steps, { grey, controls, lang, pieces, players, level });
  const clock = reseed_times(headless.trace).join(',');
  const query = `?debug${grey ? '&m' : ''}${controls ? '&controls=' + controls : ''}${lang ? '&lang=' + lang : ''}` +
    `${pieces ? '&pieces=' + pieces : ''}${level ? '&level=' + level : ''}` +
    `${players ? '&players=' + players : ''}` +
    `${clock ? '&clock=' + clock : ''}`;
  const page = await open_game(browser, site.url, query, { ...viewport, hasTouch: touch });
  for (const step of steps) {
    await play_input(page, step);
    if (step.final) break;
    await settle(page);
    if (!step.name) continue;
    const diff = difference(await picture(page), headless.snaps[step.name]);
    if (diff) {
      writeFileSync(join(tmpdir(), `amoba-web-${step.name}.rgb`), await picture(page));
      throw new Error(`the picture after step "${step.name}" differs from the headless runner's: ${diff}`);
    }
    if (step.check) await step.check(page);
  }
  if (page.errors.length) throw new Error('the page reported errors: ' + page.errors.join('; '));
  return { page, trace: headless.trace };
}

// A virtual X display for a window session: Xvfb on a display it picks itself. Its name and a way to stop it.
export async function start_xvfb() {
  const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((ok, fail) => {
    let number = '';
    const timer = setTimeout(() => fail(new Error('Xvfb did not start within 30 s')), 30000);
    child.on('error', (e) => fail(new Error(`Xvfb could not be started (scripts/install-deps.sh test installs it): ${e.message}`)));
    child.on('exit', () => fail(new Error('Xvfb ended before it took a display')));
    child.stdio[3].on('data', (d) => {
      number += d;
      if (number.includes('\n')) {
        clearTimeout(timer);
        ok(':' + number.trim());
      }
    });
  });
  return { display, close: () => child.kill('SIGTERM') };
}

// The headless runner on a script (a file, a link or its fragment); its trace and exit code, and the
// snapshots named in `snaps` from `dir`.
export function replay_headless(script, dir, extra = []) {
  const r = spawnSync(headless_binary(), ['--headless', '--script', script, '--trace', join(dir, 'headless.jsonl'),
    '--snap-dir', dir, '--data', join(source_dir, 'data'), ...extra], { encoding: 'utf8' });
  if (r.status === 64) throw new Error(`the headless runner refused the script: ${r.stderr}`);
  const trace = readFileSync(join(dir, 'headless.jsonl'), 'utf8').split('\n').filter((l) => l);
  return { code: r.status, trace, err: r.stderr };
}

// The program's --share: the link to `site` that carries the recording.
export function share_link(recording, site) {
  return run(headless_binary(), ['--share', recording, '--site', site], { maxBuffer: 1 << 24 }).stdout.trim();
}

// The value of a link's "r=" whose packed text unpacks to `bytes` zero bytes while its header says
// `said` bytes (and a CRC-32 of nothing): a link made to exhaust whoever unpacks all of it. Packed a piece at
// a time, so that the zeros are never all in memory.
export async function zeros_link_value(bytes, said = 1000) {
  const { createDeflateRaw, constants } = await import('node:zlib');
  const deflate = createDeflateRaw({ level: constants.Z_BEST_COMPRESSION });
  const parts = [];
  deflate.on('data', (c) => parts.push(c));
  const ended = new Promise((done, failed) => {
    deflate.on('end', done);
    deflate.on('error', failed);
  });
  const piece = Buffer.alloc(1 << 24);
  for (let left = bytes; left > 0; left -= piece.length) {
    if (!deflate.write(left >= piece.length ? piece : piece.subarray(0, left))) {
      await new Promise((done) => deflate.once('drain', done));
    }
  }
  deflate.end();
  await ended;
  const packed = Buffer.concat(parts);
  const header = Buffer.alloc(14);
  header.writeUInt16BE(1, 0);
  header.writeUInt32BE(packed.length, 2);
  header.writeUInt32BE(said, 6);
  header.writeUInt32BE(0, 10);
  return Buffer.concat([header, packed]).toString('base64url');
}

// The most memory any renderer of `browser` has held (its peak resident set, /proc's VmHWM), in bytes; null
// where /proc does not tell.
export function renderers_peak(browser) {
  const root = browser.process()?.pid;
  if (!root || !existsSync('/proc/self/status')) return null;
  const parent = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // gone meanwhile
    }
  }
  const of_browser = (pid) => {
    for (let p = pid; p > 1; p = parent.get(p)) if (p === root) return true;
    return false;
  };
  let peak = 0;
  for (const pid of parent.keys()) {
    if (!of_browser(pid)) continue;
    try {
      if (!readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      const m = /VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (m) peak = Math.max(peak, Number(m[1]) * 1024);
    } catch {
      // gone meanwhile
    }
  }
  return peak;
}

// Watches the page's thread from the page's start: `amoba_stalls.longest` is the longest time in ms that it
// went without a turn (a timer every 10 ms).
export async function watch_stalls(page) {
  await page.evaluateOnNewDocument(() => {
    const stalls = { longest: 0 };
    window.amoba_stalls = stalls;
    let last = performance.now();
    setInterval(() => {
      const now = performance.now();
      stalls.longest = Math.max(stalls.longest, now - last);
      last = now;
    }, 10);
  });
}
