// The site on a plain static host (each file with a Last-Modified 30 days old and no Cache-Control, which
// lets the browser's HTTP cache keep it for days), then rebuilt: the new service worker caches the new
// files, not the HTTP cache's old ones, and the next visit plays the new site.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { open_game, serve_site, site_dir } from '../harness.mjs';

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
  const site = await serve_site(dir, { last_modified: new Date(Date.now() - 30 * 24 * 3600 * 1000) });
  try {
    const page = await open_game(browser, site.url, '?debug');
    await controlled(page);
    // Every file of the site has been fetched by now, the page's and the service worker's: the HTTP cache
    // holds them.
    const version = /const VERSION = '([^']+)'/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1];
    assert.deepEqual(await page.evaluate(() => caches.keys()), [`amoba-${version}`]);

    // The site rebuilt: a module changed, and the service worker with the new version.
    const mark = '// rebuilt ' + Date.now();
    writeFileSync(join(dir, 'probe.js'), readFileSync(join(dir, 'probe.js'), 'utf8') + mark + '\n');
    writeFileSync(join(dir, 'sw.js'), readFileSync(join(dir, 'sw.js'), 'utf8').replace(version, 'rebuilt'));
    for (const f of ['probe.js', 'sw.js']) rmSync(join(dir, f + '.gz'), { force: true });
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await page.waitForFunction(() => caches.keys().then((k) => k.length === 1 && k[0] === 'amoba-rebuilt'),
      { timeout: 60000, polling: 200 });
    const cached = await page.evaluate(() => caches.open('amoba-rebuilt').then((c) => c.match('probe.js'))
      .then((r) => r.text()));
    assert.ok(cached.includes(mark), 'the new cache holds the rebuilt module');

    // The next visit: the page's module is the rebuilt one.
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.amoba_debug && window.amoba_debug.frames > 0, { timeout: 120000 });
    assert.ok((await page.evaluate(() => fetch('probe.js').then((r) => r.text()))).includes(mark), 'the page gets it');
    await page.close();
  } finally {
    await site.close();
    rmSync(dir, { recursive: true, force: true });
  }
};
