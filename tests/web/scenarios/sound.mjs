// What the page actually plays, taken from the end of its sound graph, against the headless runner's WAV of
// the same input: a game with pauses longer than the 5 s after which the stream rests (the first tone after
// each is heard whole), then the demonstration; once on an idle machine and once with every core loaded.
// Every tone (a stretch of sound between silences) is there, in order, with its length within 2 ms of the
// headless one and the same pitch all along (no gap inside it would keep the count and the lengths); where
// other work on the machine held the page up until its clock jumped, the length is the one on its clock.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { availableParallelism } from 'node:os';
import { open_game, play_input, reseed_times, run_headless, settle, sleep } from '../harness.mjs';

const steps = [
  { name: 'opening' },
  { name: 'menu', input: [{ key: 'x' }] },
  { name: 'board', input: [{ key: 'j' }] },
  { name: 'first', input: [{ key: '+' }, { pause: 5500 }, { key: 'space' }], wait: 9000 },
  { name: 'second', input: [{ pause: 5500 }, { key: 'space' }], wait: 9000 },
  { name: 'third', input: [{ pause: 5500 }, { key: '-' }, { key: 'space' }], wait: 9000 },
  { name: 'left', input: [{ key: 'esc' }] },
  { name: 'demo', input: [{ key: 'd' }, { pause: 6000 }, { key: 'x' }], wait: 9000 },
];

// The stretches of sound: [start, end) in seconds, split where the signal stays below the threshold for
// longer than 3 ms, with the rate of zero crossings of each 10 ms of it.
function tones({ rate, samples }) {
  const threshold = 2e-3;
  const quiet = Math.round(0.003 * rate);
  const out = [];
  let start = -1, last = -1;
  for (let i = 0; i <= samples.length; ++i) {
    const loud = i < samples.length && Math.abs(samples[i]) > threshold;
    if (loud) {
      if (start < 0) start = i;
      last = i;
    } else if (start >= 0 && (i - last > quiet || i === samples.length)) {
      out.push({ start, end: last + 1 });
      start = -1;
    }
  }
  const window = Math.round(0.01 * rate);
  return out.map(({ start, end }) => {
    const pitch = [];
    for (let w = start; w + window <= end; w += window) {
      let crossings = 0;
      for (let i = w + 1; i < w + window; ++i) if ((samples[i - 1] < 0) !== (samples[i] < 0)) ++crossings;
      pitch.push((crossings / 2) * (rate / window));  // Hz
    }
    return { start: start / rate, length: (end - start) / rate, pitch };
  });
}

// What the page captured, as samples -1..1.
async function captured(page) {
  const { rate, pcm } = await page.evaluate(() => window.amoba_debug.captured_pcm());
  const bytes = Buffer.from(pcm, 'base64');
  const samples = new Float32Array(bytes.length / 2);
  for (let i = 0; i < samples.length; ++i) samples[i] = bytes.readInt16LE(2 * i) / 32768;
  return { rate, samples };
}

// The pitches a tone holds for two windows or more, in order.
function steps_of(pitch) {
  const out = [];
  let run = [];
  const flush = () => {
    if (run.length >= 2) out.push(run.reduce((a, b) => a + b, 0) / run.length);
    run = [];
  };
  for (const f of pitch) {
    if (run.length && Math.abs(f - run[run.length - 1]) > 0.05 * f + 60) flush();
    run.push(f);
  }
  flush();
  // Two runs of one pitch split by a window across a step are one.
  return out.filter((f, k) => k === 0 || Math.abs(f - out[k - 1]) > 0.05 * f + 60);
}

// How far a tone's length may differ, idle or with every core loaded: measured 0.1 to 0.2 ms in 4 sessions
// of each (before the changes kept one offset to the stream with a 50 ms lead: 2 to 5 ms idle, up to 13 ms
// on the shared machine, as a stretch of the page's thread longer than the lead made a change late).
const tolerance = Number(process.env.AMOBA_TONE_TOLERANCE_MS || 2) / 1000;

// The page's clock keeps the headless one's pace unless the page falls behind real time by more than it
// lets itself (its thread held up by other work on the machine): then it jumps to real time, as it is made
// to, and its trace shows where. A jump while a tone sounds lengthens it by the jump; one in a silence
// inside a tone (between the player's fall and the computer's) parts it by the jump. So each headless tone
// is expected as the page's own clock has it: `length` with the jumps while it sounded, `gap` the silence
// inside it that the jumps made. Everything else is the headless run's, to the tolerance.
function on_the_pages_clock(headless_tones, headless_trace, page_trace) {
  const changes = (trace) => trace.filter((e) => e.ev === 'sound' || e.ev === 'nosound');
  const h = changes(headless_trace);
  const p = changes(page_trace);
  const same = (i) => i < h.length && i < p.length && h[i].ev === p[i].ev && h[i].hz === p[i].hz;
  return headless_tones.map((tone) => {
    const start = Math.floor(1000 * tone.start) - 1;
    const end = 1000 * (tone.start + tone.length);
    const a = h.findIndex((e) => e.t >= start && e.ev === 'sound');
    let b = a;
    while (b + 1 < h.length && h[b + 1].t <= end) ++b;
    let sounding = 0, silent = 0;
    for (let i = a; a >= 0 && i < b; ++i) {
      if (!same(i) || !same(i + 1)) return { ...tone, jumped: 0, gap: 0.05 };
      // A millisecond either way is the traces' rounding of the same time, not a jump.
      const jump = (p[i + 1].t - p[i].t) - (h[i + 1].t - h[i].t);
      if (Math.abs(jump) <= 1) continue;
      if (h[i].ev === 'sound') sounding += jump; else silent += jump;
    }
    return { ...tone, length: tone.length + sounding / 1000, jumped: Math.abs(sounding) + Math.abs(silent),
      gap: 0.05 + Math.max(0, silent) / 1000 };
  });
}

// A tone that the headless run plays whole may come in two on the page, with a short silence between: the
// computer's move between the player's fall and its own takes no time on the virtual clock but some on the
// page, and a change that comes after its place is heard late (a silence, never a gap inside a sound). The
// two are one tone here, its length what sounded.
function joined(page_tones, headless_tones) {
  const out = [];
  let h = 0;
  for (let i = 0; i < page_tones.length; ++i) {
    const t = { ...page_tones[i] };
    const want = headless_tones[h];
    while (want && i + 1 < page_tones.length && t.length < want.length - 0.01 &&
           page_tones[i + 1].start - (t.start + t.span) < (want.gap ?? 0.05)) {
      const next = page_tones[++i];
      t.pitch = [...t.pitch, ...next.pitch];
      t.length += next.length;
      t.span = next.start + next.length - t.start;
    }
    out.push(t);
    ++h;
  }
  return out;
}

function compare(page_tones_as_heard, headless_tones, label) {
  const page_tones = joined(page_tones_as_heard.map((t) => ({ ...t, span: t.length })), headless_tones);
  // The demonstration may play one move more or less in real time than on the virtual clock.
  assert.ok(Math.abs(page_tones.length - headless_tones.length) <= 1 && page_tones.length >= headless_tones.length - 1,
    `${label}: ${page_tones.length} tones heard, the headless run has ${headless_tones.length}`);
  // The last tone, as the demonstration stops, may be cut at another point of it.
  const n = Math.min(page_tones.length, headless_tones.length) - 1;
  for (let i = 0; i < n; ++i) {
    const p = page_tones[i], h = headless_tones[i];
    // Where the page's clock jumped, its trace's milliseconds place the jump to within one at each end.
    const within = tolerance + (h.jumped ? 0.002 : 0);
    const jumped = h.jumped ? ` (with the page's clock, which jumped ${h.jumped} ms in it)` : '';
    assert.ok(Math.abs(p.length - h.length) <= within,
      `${label}: tone ${i} lasts ${(1000 * p.length).toFixed(1)} ms, the headless one ${(1000 * h.length).toFixed(1)} ms${jumped}`);
    // The pitches it holds, in order (each for 20 ms or more), are the headless tone's.
    const ps = steps_of(p.pitch), hs = steps_of(h.pitch);
    const show = (xs) => xs.map((f) => f.toFixed(0)).join(' ');
    assert.equal(ps.length, hs.length, `${label}: tone ${i} holds the pitches ${show(ps)}, the headless one ${show(hs)}`);
    ps.forEach((f, k) => assert.ok(Math.abs(f - hs[k]) <= 0.05 * hs[k] + 60,
      `${label}: tone ${i} holds the pitches ${show(ps)}, the headless one ${show(hs)}`));
  }
}

async function session(browser, site, headless, label) {
  const clock = reseed_times(headless.trace).join(',');
  const page = await open_game(browser, site.url, `?debug&capture&nosw&clock=${clock}`);
  for (const step of steps) {
    await play_input(page, step);
    await settle(page);
  }
  await sleep(500);  // the last tone leaves the stream
  const audio = await page.evaluate(() => window.amoba_debug.audio());
  assert.ok(audio.worklet && audio.ready, `${label}: the AudioWorklet played`);
  const heard = tones(await captured(page));
  const page_trace = (await page.evaluate(() => window.amoba_debug.trace)).map((l) => JSON.parse(l));
  const ht = on_the_pages_clock(tones(headless.sound), headless.trace, page_trace);
  compare(heard, ht, label);
  const jumped = ht.filter((t) => t.jumped).map((t) => t.jumped);
  if (jumped.length) {
    console.log(`${label}: the page's clock jumped to real time in ${jumped.length} of the tones, by ${jumped.join(' ')} ms`);
  }
  const joined_heard = joined(heard.map((t) => ({ ...t, span: t.length })), ht);
  const errors = joined_heard.slice(0, ht.length - 1).map((t, i) => Math.abs(t.length - ht[i].length))
    .sort((a, b) => b - a);
  const ms = (xs) => xs.map((x) => (1000 * x).toFixed(1)).join(' ');
  console.log(`${label}: ${heard.length} tones heard (headless ${ht.length}), the largest differences of length ${ms(errors.slice(0, 5))} ms`);
  assert.deepEqual(page.errors, []);
  await page.close();
  return heard.length;
}

export default async ({ browser, site }) => {
  const headless = run_headless(steps, { wav: true });
  const count = tones(headless.sound).length;
  assert.ok(count >= 6, `the headless run has tones to compare (${count})`);
  await session(browser, site, headless, 'idle');
  // Every core busy: one spinning process a core for as long as the session lasts.
  const loaders = Array.from({ length: availableParallelism() }, () =>
    spawn(process.execPath, ['-e', 'for (;;) {}'], { stdio: 'ignore' }));
  try {
    await session(browser, site, headless, 'loaded');
  } finally {
    for (const l of loaders) l.kill('SIGKILL');
  }
};
