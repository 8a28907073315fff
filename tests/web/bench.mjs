// The browser build's figures, printed by `make bench` (measured, never asserted):
//  - the site's size: each file, with gzip, and the bytes a first load transfers as `make serve` sends them
//    (the gzip copies), without and with the service worker's own copies;
//  - the time from navigation to the first frame in headless chromium (the median of several loads), and the
//    first input's handling time (from the key's event to the end of its handlers);
//  - the CPU of the page's renderer processes while the game idles at its menu, and while the
//    demonstration plays at 960 x 720 and at 3840 x 2160 (and how it divides among the renderer's threads);
//  - the longest task of the page's thread while the demonstration plays and over a game's first moves;
//  - the sound's latency over a game's first moves, and the changes that came late for the stream.
// AMOBA_SITE names another site to measure (an older build, for a comparison).
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch_browser, open_game, serve_site, settle, site_dir, sleep } from './harness.mjs';

const loads = Number(process.env.AMOBA_BENCH_LOADS || 7);
const idle_seconds = Number(process.env.AMOBA_BENCH_IDLE_SECONDS || 20);
const demo_seconds = Number(process.env.AMOBA_BENCH_DEMO_SECONDS || 15);

function transfer_size() {
  let total = 0, raw = 0;
  const rows = [];
  const files = [];
  const walk = (dir, prefix) => {
    for (const name of readdirSync(dir).sort()) {
      const file = join(dir, name);
      if (statSync(file).isDirectory()) walk(file, prefix + name + '/');
      else if (!name.endsWith('.gz')) files.push([prefix + name, file]);
    }
  };
  walk(site_dir, '');
  for (const [name, file] of files) {
    const bytes = readFileSync(file);
    const gz = gzipSync(bytes, { level: 9 }).length;
    rows.push(`    ${name.padEnd(28)} ${String(bytes.length).padStart(8)} B, gzip ${String(gz).padStart(8)} B`);
    total += gz;
    raw += bytes.length;
  }
  return { total, raw, rows };
}

// CPU time (user + system, in clock ticks) of each of the browser's renderer processes, by process id.
function renderer_ticks(browser_pid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      children.set(Number(entry), { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]), cmdline });
    } catch {
      // a process that ended meanwhile
    }
  }
  const descends = (pid) => {
    for (let p = pid, n = 0; p > 1 && n < 10; p = children.get(p)?.ppid ?? 0, ++n) if (p === browser_pid) return true;
    return false;
  };
  const ticks = new Map();
  for (const [pid, info] of children) {
    if (info.cmdline.includes('--type=renderer') && descends(pid)) ticks.set(pid, info.ticks);
  }
  return ticks;
}

// CPU ticks of each thread of the browser's renderer processes, by the thread's name (its main thread bears
// the program's name), summed over the processes.
function renderer_thread_ticks(browser_pid) {
  const by_name = new Map();
  for (const pid of renderer_ticks(browser_pid).keys()) {
    let tasks;
    try {
      tasks = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;  // a process that ended meanwhile
    }
    for (const tid of tasks) {
      try {
        const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        const key = `${pid}/${tid}`;
        by_name.set(key, { name, ticks: Number(fields[11]) + Number(fields[12]) });
      } catch {
        // a thread that ended meanwhile
      }
    }
  }
  return by_name;
}

// Where the renderer's CPU went between two readings of renderer_thread_ticks, in % of a core: the page's
// thread, the compositor, the sound threads and the rest.
function thread_shares(before, after, seconds) {
  const groups = new Map();
  for (const [key, t] of after) {
    if (!before.has(key)) continue;
    const name = t.name;
    const group = name === 'Compositor' ? 'compositor'
      : /^(Realtime AudioW|AudioOutputDevi|AudioWorklet)/.test(name) ? 'sound'
        : /^(chromium|CrRendererMain)/.test(name) ? 'the page\'s thread' : 'other';
    groups.set(group, (groups.get(group) || 0) + t.ticks - before.get(key).ticks);
  }
  return ['the page\'s thread', 'compositor', 'sound', 'other']
    .map((g) => `${g} ${fixed((100 * (groups.get(g) || 0)) / hz / seconds)}`).join(', ');
}

// The CPU the renderers that lived through a window used in it, in clock ticks.
function used_ticks(before, after) {
  let sum = 0;
  for (const [pid, t] of after) if (before.has(pid)) sum += t - before.get(pid);
  return sum;
}

const hz = 100;  // clock ticks a second on Linux
// The renderer's CPU over `seconds`, in % of a core.
async function renderer_cpu(browser, seconds) {
  const pid = browser.process().pid;
  const before = renderer_ticks(pid);
  const threads_before = renderer_thread_ticks(pid);
  const started = Date.now();
  await sleep(seconds * 1000);
  const elapsed = (Date.now() - started) / 1000;
  return { percent: (100 * used_ticks(before, renderer_ticks(pid))) / hz / elapsed, seconds: elapsed,
    shares: thread_shares(threads_before, renderer_thread_ticks(pid), elapsed) };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fixed = (x, n = 1) => (x === null || x === undefined || Number.isNaN(x) ? 'n/a' : x.toFixed(n));

// The tasks of the page's main thread in a trace of `body`: the longest one, in ms.
async function longest_task(page, body) {
  await page.tracing.start({ categories: ['disabled-by-default-devtools.timeline', 'devtools.timeline'] });
  await body();
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
  const events = trace.traceEvents || trace;
  const main = new Set(events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
  let longest = 0;
  for (const e of events) {
    if (e.name === 'RunTask' && e.ph === 'X' && main.has(`${e.pid}:${e.tid}`)) longest = Math.max(longest, e.dur / 1000);
  }
  return longest;
}

const size = transfer_size();
console.log(`Web: the site (${site_dir})`);
for (const row of size.rows) console.log(row);
console.log(`  size, gzip: ${(size.total / 1024).toFixed(1)} KiB in all (${(size.raw / 1024).toFixed(1)} KiB uncompressed; target 500 KB)`);

const site = await serve_site();
try {
  {
    const { browser, close } = await launch_browser();
    // What a first load transfers as served, without the service worker and then with it (its own copies).
    for (const [label, query] of [['without the service worker', '?nosw'], ['with the service worker\'s copies', '']]) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      site.counters.sent = 0;
      // Without the tests' hooks, which are no part of a load: the loading line goes with the first frame.
      await page.goto(site.url + 'index.html' + query, { waitUntil: 'load', timeout: 120000 });
      await page.waitForFunction(() => document.getElementById('status').style.display === 'none', { timeout: 120000 });
      if (!query) await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready).catch(() => {});
      await sleep(1000);
      console.log(`  transfer size of a first load as served, ${label}: ${(site.counters.sent / 1024).toFixed(1)} KiB`);
      await context.close();
    }
    const times = [];
    const inputs = [];
    for (let i = 0; i < loads; ++i) {
      const page = await open_game(browser, site.url, '?nosw&debug');
      times.push(await page.evaluate(() => window.amoba_debug.first_frame_ms));
      await settle(page);
      await page.keyboard.press('x');
      await settle(page);
      const first = await page.evaluate(() => {
        const e = performance.getEntriesByType('first-input')[0];
        return e ? { handling: e.processingEnd - e.startTime, delay: e.processingStart - e.startTime } : null;
      });
      if (first) inputs.push(first.handling);
      await page.close();
    }
    console.log(`  time from navigation to the first frame: median ${fixed(median(times), 0)} ms of ${loads} loads` +
      ` (fastest ${fixed(Math.min(...times), 0)}, slowest ${fixed(Math.max(...times), 0)}; target 500 ms)`);
    if (inputs.length) {
      console.log(`  the first input's handling (its event to the end of its handlers): median ${fixed(median(inputs))} ms` +
        ` of ${inputs.length} loads (fastest ${fixed(Math.min(...inputs))}, slowest ${fixed(Math.max(...inputs))}; target 16 ms)`);
    }
    await close();
  }

  // The menu, left alone: two windows one after the other; the first begins as the menu shows (the sound
  // stream started by the key still runs for its 5 s before it rests), the second is the menu left alone.
  {
    const { browser, close } = await launch_browser();
    const page = await open_game(browser, site.url, '?nosw&debug');
    await settle(page);
    await page.keyboard.press('x');
    await settle(page);
    for (const label of ['from the moment the menu shows', 'the window after it']) {
      const cpu = await renderer_cpu(browser, idle_seconds);
      console.log(`  CPU of the renderer idling at the menu, ${label}: ${fixed(cpu.percent, 2)} % of a core` +
        ` over ${fixed(cpu.seconds, 0)} s (target 1 %)`);
    }
    await close();
  }

  // The demonstration, at two sizes of the page, beside the figures when the goal was set and the last ones
  // before the shown canvas drew desynchronized.
  for (const [width, height, target, at_goal, last] of [[960, 720, 3, '23-25', '14.7'], [3840, 2160, 6, '54-66', '21.7']]) {
    const { browser, close } = await launch_browser();
    const page = await open_game(browser, site.url, '?nosw&debug', { width, height });
    await settle(page);
    await page.keyboard.press('x');
    await settle(page);
    await page.keyboard.press('d');
    await sleep(1000);
    const cpu = await renderer_cpu(browser, demo_seconds);
    const frames = await page.evaluate(() => window.amoba_debug.frames);
    console.log(`  CPU of the renderer while the demonstration plays at ${width} x ${height}: ${fixed(cpu.percent, 1)} % of a core` +
      ` over ${fixed(cpu.seconds, 0)} s (target ${target} %; when the goal was set ${at_goal} %, last ${last} %;` +
      ` ${frames} frames since the load)`);
    console.log(`    of which, % of a core: ${cpu.shares}`);
    await close();
  }

  // The longest task of the page's thread: over a game's first moves (the first computer move of the load
  // among them) and while the demonstration plays.
  {
    const { browser, close } = await launch_browser();
    const page = await open_game(browser, site.url, '?nosw&debug');
    await settle(page);
    await page.keyboard.press('x');
    await settle(page);
    await page.keyboard.press('j');
    await settle(page);
    const first_moves = await longest_task(page, async () => {
      for (const key of [' ', '+', ' ', '-', ' ']) {
        await page.keyboard.press(key === ' ' ? 'Space' : key);
        await settle(page);
      }
    });
    console.log(`  the longest task of the page's thread over a game's first three moves: ${fixed(first_moves)} ms` +
      ' (the sound thread renders 15 ms ahead)');
    const audio = await page.evaluate(() => window.amoba_debug.audio());
    const latencies = (await page.evaluate(() => window.amoba_debug.latencies)).sort((a, b) => a - b);
    const late_blocks = await page.evaluate(() => window.amoba_debug.late_frames);
    if (audio && latencies.length > 0) {
      const at = (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))].toFixed(1);
      const late = audio.late !== undefined
        ? `${audio.late} changes came late for the stream (by ${fixed(audio.late_frames, 0)} frames in all)`
        : `${fixed(late_blocks, 0)} rendered frames came too late for the stream`;
      console.log(`  sound latency (${audio.worklet ? 'AudioWorklet' : 'ScriptProcessor'}, ${audio.rate} Hz, of which the stream's` +
        ` own ${(1000 * (audio.base_latency + audio.output_latency)).toFixed(1)} ms): median ${at(0.5)} ms, 95th percentile` +
        ` ${at(0.95)} ms, largest ${latencies[latencies.length - 1].toFixed(1)} ms over ${latencies.length} changes (target 50 ms);` +
        ` ${late}`);
    }
    await page.keyboard.press('Escape');
    await settle(page);
    const demo = await longest_task(page, async () => {
      await page.keyboard.press('d');
      await sleep(demo_seconds * 1000);
    });
    console.log(`  the longest task of the page's thread while the demonstration plays: ${fixed(demo)} ms over ${demo_seconds} s`);
    await close();
  }
} finally {
  await site.close();
}
