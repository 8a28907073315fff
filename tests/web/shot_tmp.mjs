import { launch_browser, open_game, serve_site, settle, sleep } from './harness.mjs';
import { writeFileSync } from 'node:fs';
const site = await serve_site();
const { browser, close } = await launch_browser();
try {
  const page = await open_game(browser, site.url, '?nosw', { width: 960, height: 720 });
  await settle(page); await page.keyboard.press('x'); await settle(page);
  writeFileSync(process.argv[2], await page.screenshot({ type: 'png' }));
  await page.keyboard.press('j'); await settle(page); await page.keyboard.press('Space'); await settle(page);
  writeFileSync(process.argv[2].replace('.png', '_2.png'), await page.screenshot({ type: 'png' }));
} finally { await close(); await site.close(); }
