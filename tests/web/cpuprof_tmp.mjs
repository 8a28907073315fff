import { launch_browser, open_game, serve_site, settle, sleep } from './harness.mjs';
const site = await serve_site();
const { browser, close } = await launch_browser();
const CL = process.env.CL;
try {
  const page = await open_game(browser, site.url, '?nosw&clock=' + CL, { width: 960, height: 720 });
  await settle(page); await page.keyboard.press('x'); await settle(page);
  await page.keyboard.press('d'); await sleep(1000);
  const s = await page.createCDPSession();
  await s.send('Profiler.enable'); await s.send('Profiler.setSamplingInterval', { interval: 200 });
  await s.send('Profiler.start'); await sleep(10000);
  const { profile } = await s.send('Profiler.stop');
  const self = new Map(); const dt = profile.timeDeltas; const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const count = new Map(); for (const id of profile.samples) count.set(id, (count.get(id) || 0) + 1);
  let total = 0;
  for (const [id, c] of count) { const n = byId.get(id); const k = `${n.callFrame.functionName || '(anon)'} ${n.callFrame.url.split('/').pop()}:${n.callFrame.lineNumber}`; self.set(k, (self.get(k) || 0) + c); total += c; }
  const ms = (c) => (c * 0.2).toFixed(0);
  console.log('samples', total);
  for (const [k, c] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 25)) console.log(ms(c).padStart(6), 'ms', k);
} finally { await close(); await site.close(); }
