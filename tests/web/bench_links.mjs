// The length of the links that share a game, printed by `make bench` (measured, never asserted): sessions
// played in the page (a short game, a whole game to its end screen, a demonstration, and a session as long
// as the demonstration with the pointer moving all the time), and the largest recording a link carries.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  driver_point, launch_browser, open_game, play_input, serve_site, settle, share_link, sleep,
} from './harness.mjs';

// The player's column, chosen as a careful person would: a win, else a block of the computer's win, else a
// column that gives the computer no win on top of it, nearest the middle first.
function choose(drops) {
  const board = Array.from({ length: 8 }, () => Array(8).fill(null));
  for (const d of drops) board[d.col][d.row] = d.side;
  const top = (c) => { for (let r = 8; r >= 1; --r) if (!board[c][r]) return r; return 0; };
  const wins = (c, r, side) => {
    for (const [dc, dr] of [[1, 0], [0, 1], [1, 1], [1, -1]]) {
      let n = 1;
      for (const s of [1, -1]) {
        for (let k = 1; k < 4; ++k) {
          const cc = c + s * k * dc, rr = r + s * k * dr;
          if (cc < 1 || cc > 7 || rr < 1 || rr > 8 || board[cc][rr] !== side) break;
          ++n;
        }
      }
      if (n >= 4) return true;
    }
    return false;
  };
  const open = [4, 3, 5, 2, 6, 1, 7].filter((c) => top(c) > 0);
  for (const side of ['player', 'computer']) {
    const c = open.find((col) => wins(col, top(col), side));
    if (c) return c;
  }
  const safe = open.find((c) => {
    const r = top(c);
    board[c][r] = 'player';
    const bad = r > 1 && wins(c, r - 1, 'computer');
    board[c][r] = null;
    return !bad;
  });
  return safe || open[0] || 1;
}

const site = await serve_site();
const { browser, close } = await launch_browser();

// Shares the page's session: the link, and the recording's length in bytes.
async function shared(page) {
  await page.waitForSelector('#share', { visible: true, timeout: 180000 });
  await page.evaluate(() => { window.amoba_debug.shared = null; });
  await page.click('#share');
  await page.waitForFunction(() => window.amoba_debug.shared !== null, { timeout: 30000 });
  const link = await page.evaluate(() => window.amoba_debug.shared);
  const value = link.slice(link.indexOf('#r=') + 3);
  const bytes = Buffer.from(value, 'base64url');
  return { link, fragment: value.length + 3, text: bytes.readUInt32BE(6) };
}

function report(what, s, seconds) {
  console.log(`  ${what}: a link of ${s.link.length} characters (fragment ${s.fragment}), for ${s.text} bytes of` +
    ` recording${seconds ? `, ${seconds.toFixed(1)} s of play` : ''}`);
}

async function steps(page, list) {
  for (const step of list) {
    await play_input(page, step);
    await settle(page);
  }
}

console.log('Web: links that share a game (their length as the page makes them)');
try {
  {
    const page = await open_game(browser, site.url, '?debug', { width: 960, height: 720, hasTouch: true });
    const start = Date.now();
    await steps(page, [{ input: [{ key: 'x' }] }, { input: [{ key: 'j' }] }, { input: [{ key: '+' }, { key: 'space' }] },
      { input: [{ tap: [500, 20] }] }, { input: [{ key: '-' }, { key: 'space' }] }, { input: [{ key: 'esc' }] }]);
    await play_input(page, { input: [{ key: 'esc' }] });
    report('a short game (three moves by keys and a tap, then the farewell)', await shared(page), (Date.now() - start) / 1000);
    await page.close();
  }
  {
    // A long game by keys, as a careful person plays it (choose()); until an end screen offers the share.
    const page = await open_game(browser, site.url, '?debug');
    const start = Date.now();
    await steps(page, [{ input: [{ key: 'x' }] }, { input: [{ key: 'j' }] }]);
    let marker = 1;
    let moves = 0;
    for (let tries = 0; tries < 40; ++tries) {
      if (await page.$eval('#share', (e) => getComputedStyle(e).display !== 'none')) break;
      const drops = (await page.evaluate(() => window.amoba_debug.trace))
        .filter((l) => l.includes('"ev":"drop"')).map((l) => JSON.parse(l));
      moves = drops.filter((d) => d.side === 'player').length;
      const target = choose(drops);
      await sleep(400);
      await play_input(page, { input: [...Array((target - marker + 7) % 7).fill({ key: '+' }), { key: 'space' }] });
      marker = target;
      await settle(page);
    }
    report(`a long game by keys, ${moves} moves to its end screen`, await shared(page), (Date.now() - start) / 1000);
    await page.close();
  }
  {
    const page = await open_game(browser, site.url, '?debug');
    const start = Date.now();
    await steps(page, [{ input: [{ key: 'x' }] }]);
    await play_input(page, { input: [{ key: 'f10' }] });
    await page.waitForFunction(() => window.amoba_debug.trace.some((l) => l.includes('"ev":"screen"')), { timeout: 180000 });
    const seconds = (Date.now() - start) / 1000;
    report('a demonstration, to its end screen', await shared(page), seconds);
    await page.close();

    // As long a session as the demonstration, the pointer moving over the board all the time, then its end.
    const moving = await open_game(browser, site.url, '?debug');
    const begun = Date.now();
    await steps(moving, [{ input: [{ key: 'x' }] }, { input: [{ key: 'j' }] }]);
    for (let i = 0; Date.now() - begun < seconds * 1000; ++i) {
      const p = await driver_point(moving, 40 + ((i * 7) % 560), 20 + ((i * 3) % 150));
      await moving.mouse.move(p.x, p.y);
      await sleep(16);
    }
    await play_input(moving, { input: [{ key: 'esc' }] });
    await settle(moving);
    await play_input(moving, { input: [{ key: 'esc' }] });
    report('a session as long as the demonstration, the pointer moving all the time', await shared(moving),
      (Date.now() - begun) / 1000);
    await moving.close();
  }
  {
    // The largest recording a link carries (1 MiB), made of pointer motion as a page records it.
    const dir = mkdtempSync(join(tmpdir(), 'amoba-bench-links-'));
    try {
      const lines = ['# a recorded session', 'clock 12:00:00.00', 'controls classic'];
      let size = lines.join('\n').length + 1;
      for (let i = 0, t = 1000; ; ++i, t += 16.7) {
        const line = `at ${t.toFixed(3).replace(/\.?0+$/, '')} mouse ${40 + ((i * 37) % 560)} ${20 + ((i * 11) % 170)}`;
        if (size + line.length + 1 > 1 << 20) break;
        lines.push(line);
        size += line.length + 1;
      }
      const file = join(dir, 'largest.txt');
      writeFileSync(file, lines.join('\n') + '\n');
      const link = share_link(file, site.url);
      console.log(`  the largest recording a link carries, ${size} bytes of pointer motion (${lines.length} lines):` +
        ` a link of ${link.length} characters`);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }
} finally {
  await close();
  await site.close();
}
