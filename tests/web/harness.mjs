// What the browser tests and the web benchmark share: the site served on 127.0.0.1 (a free port), Debian's
// chromium driven through puppeteer-core, and the page's debug hooks.
import { spawnSync } from 'node:child_process';
import { createReadStream, existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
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
};

// A static server for the site on 127.0.0.1 and a port the system picks.
export async function serve_site(dir = site_dir) {
  if (!existsSync(join(dir, 'index.html'))) {
    throw new Error(`no site in ${dir}: build it with make web`);
  }
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(dir, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(dir + sep) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/`, close: () => new Promise((ok) => server.close(ok)) };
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
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    '--autoplay-policy=no-user-gesture-required', ...extra_args];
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

// A page of the site at 960 x 720 CSS pixels (the picture fills it, 4:3), the query appended to the address.
export async function open_game(browser, base_url, query = '', viewport = { width: 960, height: 720 }) {
  const page = await browser.newPage();
  await page.setViewport({ ...viewport, deviceScaleFactor: 1 });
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
