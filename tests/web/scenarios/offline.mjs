// The site as an app: the manifest names it with its icons; after the first load the service worker keeps
// the site, and with the server gone a reload still plays; a new version of the site replaces the cache.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { difference, open_game, picture, run_headless, serve_site, settle, site_dir } from '../harness.mjs';

async function controlled(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  if (!(await page.evaluate(() => navigator.serviceWorker.controller !== null))) {
    await page.reload({ waitUntil: 'load' });
  }
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
}

export default async ({ browser }) => {
  const dir = mkdtempSync(join(tmpdir(), 'amoba-site-'));
  cpSync(site_dir, dir, { recursive: true });
  try {
    const manifest = JSON.parse(readFileSync(join(dir, 'manifest.webmanifest'), 'utf8'));
    assert.equal(manifest.lang, 'hu');
    assert.equal(manifest.display, 'standalone');
    for (const size of ['192x192', '512x512']) assert.ok(manifest.icons.some((i) => i.sizes === size), size);
    assert.ok(manifest.icons.some((i) => i.purpose === 'maskable'));

    let site = await serve_site(dir);
    const url = site.url;
    const page = await open_game(browser, url, '?debug');
    await controlled(page);
    const version = /const VERSION = '([^']+)'/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1];
    assert.deepEqual(await page.evaluate(() => caches.keys()), [`amoba-${version}`]);
    await site.close();

    // No server: the reload plays from the cache.
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.amoba_debug && window.amoba_debug.frames > 0, { timeout: 120000 });
    await settle(page);
    await page.keyboard.press('x');
    await settle(page);
    const menu = run_headless([{ name: 'opening' }, { name: 'menu', input: [{ key: 'x' }] }]).snaps.menu;
    assert.equal(difference(await picture(page), menu), null, 'offline, the game plays');

    // A new version of the site (another sw.js) caches its files and drops the old cache.
    writeFileSync(join(dir, 'sw.js'), readFileSync(join(dir, 'sw.js'), 'utf8').replace(version, 'next-version'));
    rmSync(join(dir, 'sw.js.gz'), { force: true });
    const port = new URL(url).port;
    site = await serve_site(dir, { port: Number(port) });
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await page.waitForFunction(() => caches.keys().then((k) => k.length === 1 && k[0] === 'amoba-next-version'),
      { timeout: 60000, polling: 200 });
    await page.close();
    await site.close();
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
};
