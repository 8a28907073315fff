// Links that are no good: damaged (a percent-encoded character too), cut short, of another format version,
// too large, or carrying a recording with a bad line. Each shows its Hungarian message and the menu, as the
// headless runner shows it, and never a replay, a hang or a blank page.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { crc32, deflateRawSync } from 'node:zlib';
import { difference, open_game, picture, run_headless, settle, share_link } from '../harness.mjs';

// A link's fragment value, made here as the format says: version, packed length, length, CRC-32, packed text.
function value_of(text, { version = 1, length = null } = {}) {
  const bytes = Buffer.from(text, 'utf8');
  const packed = deflateRawSync(bytes);
  const header = Buffer.alloc(14);
  header.writeUInt16BE(version, 0);
  header.writeUInt32BE(packed.length, 2);
  header.writeUInt32BE(length ?? bytes.length, 6);
  header.writeUInt32BE(crc32(bytes), 10);
  return Buffer.concat([header, packed]).toString('base64url');
}

export default async ({ browser, site }) => {
  const dir = mkdtempSync(join(tmpdir(), 'amoba-bad-links-'));
  let good;
  try {
    const recording = join(dir, 'rec.txt');
    writeFileSync(recording, 'clock 10:00:00.00\nat 500 key space\nat 1500 key j\nat 600000 key esc\n');
    good = share_link(recording, site.url);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  const value = good.slice(good.indexOf('#r=') + 3);
  const middle = Math.floor(value.length / 2) + 5;
  const changed = value.slice(0, middle) + (value[middle] === 'A' ? 'B' : 'A') + value.slice(middle + 1);
  const script = 'clock 10:00:00.00\nat 500 key space\nat 900 key f99\n';
  const cases = [
    { name: 'damaged', value: changed, says: /sérült/ },
    { name: 'not base64url', value: 'AAEA!!', says: /sérült/ },
    // Read as it stands, as the desktop reads it: no link's character is ever percent-encoded.
    { name: 'percent-encoded', value: value.slice(0, 12) + '%' + value.charCodeAt(12).toString(16) + value.slice(13), says: /sérült/ },
    { name: 'cut short', value: value.slice(0, value.length - 9), says: /csonka/ },
    { name: 'cut inside its header', value: value.slice(0, 6), says: /csonka/ },
    { name: 'another version', value: value_of(script, { version: 2 }), says: /másik változata.*2\. formátum/ },
    { name: 'too large', value: value_of(script, { length: (1 << 20) + 1 }), says: /túl nagy/ },
    { name: 'a bad line in its recording', value: value_of(script), says: /hibás \(a 3\. sorában\)/ },
  ];
  const menu = run_headless([{ name: 'menu', input: [{ key: 'space' }] }]).snaps.menu;
  for (const c of cases) {
    const page = await open_game(browser, site.url, '?debug#r=' + c.value);
    await page.waitForFunction(() => window.amoba_debug.notice, { timeout: 60000 });
    const notice = await page.evaluate(() => window.amoba_debug.notice);
    assert.match(notice, c.says, `${c.name}: ${notice}`);
    assert.equal(await page.$eval('#notice', (e) => getComputedStyle(e).display), 'block', c.name);
    await settle(page);
    const shown = await page.evaluate(() => ({ trace: window.amoba_debug.trace, replaying: window.amoba_debug.replaying }));
    assert.equal(shown.replaying, false, c.name);
    assert.deepEqual(shown.trace.filter((l) => l.includes('"ev":"picture"')).map((l) => JSON.parse(l).name),
      ['fokep.tom', 'menu.tom'], `${c.name}: ${shown.trace.join('\n')}`);
    assert.ok(!shown.trace.some((l) => l.includes('"ev":"menu"')), `${c.name}: nothing is chosen`);
    assert.equal(difference(await picture(page), menu), null, `${c.name}: the menu`);
    assert.equal(await page.$eval('#replay-mark', (e) => getComputedStyle(e).display), 'none', c.name);
    if (page.errors.length) throw new Error(`${c.name}: the page reported errors: ` + page.errors.join('; '));
    await page.close();
  }
};
