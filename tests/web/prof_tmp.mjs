import { readdirSync, readFileSync } from 'node:fs';
import { launch_browser, open_game, serve_site, settle, sleep } from './harness.mjs';
const secs = Number(process.env.SECS || 10);
const query = process.env.Q || '?nosw';
const [W, H] = (process.env.SIZE || '960x720').split('x').map(Number);
function threads(browser_pid) {
  const procs = new Map();
  for (const e of readdirSync('/proc')) {
    if (!/^\d+$/.test(e)) continue;
    try {
      const st = readFileSync(`/proc/${e}/stat`, 'utf8');
      const f = st.slice(st.lastIndexOf(')') + 2).split(' ');
      procs.set(+e, { ppid: +f[1], cmd: readFileSync(`/proc/${e}/cmdline`, 'utf8') });
    } catch {}
  }
  const out = new Map();
  for (const [pid, p] of procs) {
    let q = pid, n = 0, ok = false;
    for (; q > 1 && n < 10; q = procs.get(q)?.ppid ?? 0, ++n) if (q === browser_pid) { ok = true; break; }
    if (!ok) continue;
    const m = /--type=([a-z-]+)/.exec(p.cmd); const type = m ? m[1] : 'browser';
    try {
      for (const t of readdirSync(`/proc/${pid}/task`)) {
        const st = readFileSync(`/proc/${pid}/task/${t}/stat`, 'utf8');
        const name = st.slice(st.indexOf('(') + 1, st.lastIndexOf(')'));
        const f = st.slice(st.lastIndexOf(')') + 2).split(' ');
        out.set(`${pid}/${t}`, { key: `${type}:${name}`, ticks: +f[11] + +f[12] });
      }
    } catch {}
  }
  return out;
}
const site = await serve_site();
const { browser, close } = await launch_browser((process.env.ARGS || '').split(' ').filter(Boolean));
try {
  const page = await open_game(browser, site.url, query, { width: W, height: H });
  await settle(page);
  await page.keyboard.press('x');
  await settle(page);
  if (process.env.NODEMO !== '1') await page.keyboard.press('d');
  await sleep(1000);
  if (process.env.PRE) await page.evaluate(process.env.PRE);
  const pid = browser.process().pid;
  const f0 = await page.evaluate(() => window.amoba_debug.frames);
  const a = threads(pid); const t0 = Date.now();
  await sleep(secs * 1000);
  const b = threads(pid); const el = (Date.now() - t0) / 1000;
  const f1 = await page.evaluate(() => window.amoba_debug.frames);
  const sums = new Map(); let total = 0, rtotal = 0;
  for (const [k, v] of b) if (a.has(k)) { const d = v.ticks - a.get(k).ticks; sums.set(v.key, (sums.get(v.key) || 0) + d); total += d; if (v.key.startsWith('renderer')) rtotal += d; }
  console.log(`${W}x${H} ${process.env.ARGS||''}: renderer ${(rtotal / el).toFixed(1)} %, all ${(total/el).toFixed(1)} %, frames/s ${((f1 - f0) / el).toFixed(1)}`);
  for (const [k, v] of [...sums].sort((x, y) => y[1] - x[1])) if (v > 0) console.log(`   ${k.padEnd(40)} ${(v / el).toFixed(1)} %`);
  if (process.env.POST) console.log(await page.evaluate(process.env.POST));
} finally { await close(); await site.close(); }
