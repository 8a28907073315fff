// The browser build's figures, printed by `make bench` (measured, never asserted):
//  - the site's transfer size with gzip (each file compressed at level 9, as a server would send it);
//  - the time from navigation to the first frame in headless chromium (the median of several loads);
//  - the CPU of the page's renderer process while the game idles at its menu for 20 s;
//  - the sound's latency over a game's first moves.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch_browser, open_game, serve_site, settle, site_dir, sleep } from './harness.mjs';

const loads = Number(process.env.AMOBA_BENCH_LOADS || 7);
const idle_seconds = Number(process.env.AMOBA_BENCH_IDLE_SECONDS || 20);

function transfer_size() {
  let total = 0, raw = 0;
  const rows = [];
  for (const name of readdirSync(site_dir).sort()) {
    const file = join(site_dir, name);
    if (!statSync(file).isFile()) continue;
    const bytes = readFileSync(file);
    const gz = gzipSync(bytes, { level: 9 }).length;
    rows.push(`    ${name.padEnd(20)} ${String(bytes.length).padStart(8)} B, gzip ${String(gz).padStart(8)} B`);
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

// The CPU the renderers that lived through a window used in it, in clock ticks.
function used_ticks(before, after) {
  let sum = 0;
  for (const [pid, t] of after) if (before.has(pid)) sum += t - before.get(pid);
  return sum;
}

const size = transfer_size();
console.log('Web: the site (build/web/site)');
for (const row of size.rows) console.log(row);
console.log(`  transfer size, gzip: ${(size.total / 1024).toFixed(1)} KiB in all (${(size.raw / 1024).toFixed(1)} KiB uncompressed; target 500 KB)`);

const site = await serve_site();
try {
  const times = [];
  {
    const { browser, close } = await launch_browser();
    for (let i = 0; i < loads; ++i) {
      const page = await open_game(browser, site.url, '');
      times.push(await page.evaluate(() => window.amoba_debug.first_frame_ms));
      await page.close();
    }
    await close();
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`  time from navigation to the first frame: median ${median.toFixed(0)} ms of ${loads} loads` +
    ` (fastest ${times[0].toFixed(0)}, slowest ${times[times.length - 1].toFixed(0)}; target 500 ms)`);

  const { browser, close } = await launch_browser();
  const page = await open_game(browser, site.url, '');
  await settle(page);
  await page.keyboard.press('x');  // the opening screen's key: the menu (and the sound stream starts)
  await settle(page);
  const hz = 100;  // clock ticks a second on Linux
  const pid = browser.process().pid;
  // Two windows one after the other: the first begins as the menu shows (the sound stream started by the key
  // still runs for its 5 s before it rests, the module's optimising compile may still run); the second is the
  // menu left alone.
  for (const label of ['from the moment the menu shows', 'the window after it']) {
    const before = renderer_ticks(pid);
    const started = Date.now();
    await sleep(idle_seconds * 1000);
    const seconds = (Date.now() - started) / 1000;
    const used = used_ticks(before, renderer_ticks(pid)) / hz;
    console.log(`  CPU of the renderer idling at the menu, ${label}: ${((100 * used) / seconds).toFixed(2)} % of a core` +
      ` over ${seconds.toFixed(0)} s (target 1 %)`);
  }
  // A game's tones: the latency of each speaker change, from the call to its sound leaving the stream.
  await page.keyboard.press('j');
  await settle(page);
  for (const key of ['+', ' ', '-', ' ', ' ']) {
    await page.keyboard.press(key === ' ' ? 'Space' : key);
    await settle(page);
  }
  const audio = await page.evaluate(() => window.amoba_debug.audio());
  const latencies = (await page.evaluate(() => window.amoba_debug.latencies)).sort((a, b) => a - b);
  const late = await page.evaluate(() => window.amoba_debug.late_frames);
  if (audio && latencies.length > 0) {
    const at = (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))].toFixed(1);
    console.log(`  sound latency (${audio.worklet ? 'AudioWorklet' : 'ScriptProcessor'}, ${audio.rate} Hz, of which the stream's` +
      ` own ${(1000 * (audio.base_latency + audio.output_latency)).toFixed(1)} ms): median ${at(0.5)} ms, 95th percentile` +
      ` ${at(0.95)} ms, largest ${latencies[latencies.length - 1].toFixed(1)} ms over ${latencies.length} changes (target 50 ms);` +
      ` ${late.toFixed(0)} frames came too late for the stream`);
  }
  await close();
} finally {
  await site.close();
}
