import { launch_browser, open_game, serve_site, settle, sleep } from './harness.mjs';
const site = await serve_site();
const { browser, close } = await launch_browser();
const CL = process.env.CL;
try {
  const page = await open_game(browser, site.url, '?nosw&clock=' + CL, { width: 960, height: 720 });
  await settle(page); await page.keyboard.press('x'); await settle(page);
  await page.keyboard.press('d'); await sleep(1000);
  await page.tracing.start({ categories: ['toplevel', 'devtools.timeline', 'blink', 'cc', 'disabled-by-default-devtools.timeline'] });
  await sleep(6000);
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8'));
  const ev = trace.traceEvents || trace;
  const names = new Map(ev.filter((e) => e.name === 'thread_name').map((e) => [`${e.pid}:${e.tid}`, e.args.name]));
  const sum = new Map();
  // self time approximations: sum of durations of X events by (thread, name), only depth-1 under RunTask and RunTask itself
  for (const e of ev) {
    if (e.ph !== 'X' || !e.dur) continue;
    const t = names.get(`${e.pid}:${e.tid}`) || '?';
    const k = `${t} | ${e.name}`;
    const v = sum.get(k) || [0, 0]; v[0] += e.dur / 1000; v[1] += 1; sum.set(k, v);
  }
  for (const [k, [d, n]] of [...sum].sort((a, b) => b[1][0] - a[1][0]).slice(0, Number(process.env.TOP || 40))) console.log(d.toFixed(1).padStart(8), 'ms', String(n).padStart(6), k);
} finally { await close(); await site.close(); }
