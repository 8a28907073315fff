// The README's picture of the game in Chromium: the page at 960 x 720 after two move pairs.
// Usage: node screenshot.mjs OUTPUT.png
import { launch_browser, open_game, play_input, serve_site, settle } from './harness.mjs';

const out = process.argv[2] || 'web-chromium.png';
const site = await serve_site();
const { browser, close } = await launch_browser();
try {
  const page = await open_game(browser, site.url, '?debug');
  await settle(page);
  for (const keys of [['x'], ['j'], ['+', '+', 'space'], ['+', 'space'], ['-']]) {
    await play_input(page, { input: keys.map((key) => ({ key })) });
    await settle(page);
  }
  await page.screenshot({ path: out });
} finally {
  await close();
  await site.close();
}
