// What a hostile link costs the page that opens it, printed by `make bench` (measured, never asserted): a
// link whose packed text unpacks to 1.1 GB while its header says 1000 bytes, the time until the page refuses
// it, the longest the page's thread went without a turn, and the renderer's peak memory, beside the same
// page opened without a link (each in a browser of its own), the time the page's reader takes alone,
// and a link as long that is refused before anything is unpacked (the browser's own time for the address). AMOBA_SITE names another site to measure.
import { launch_browser, renderers_peak, serve_site, settle, watch_stalls, zeros_link_value } from './harness.mjs';

const site = await serve_site();

// The page opened in a browser of its own, until `ready` holds: the time, the longest stall of the page's
// thread, the renderer's peak memory.
async function opened(fragment, ready) {
  const { browser, close } = await launch_browser();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 960, height: 720, deviceScaleFactor: 1 });
    await watch_stalls(page);
    const start = Date.now();
    await page.goto(site.url + 'index.html?debug' + fragment, { waitUntil: 'load', timeout: 600000 });
    await page.waitForFunction(ready, { timeout: 600000, polling: 50 });
    const seconds = (Date.now() - start) / 1000;
    const page_seconds = (await page.evaluate(() => performance.now())) / 1000;
    await settle(page, 600000);
    // The reader alone, on the same link, in the page that is up.
    const reading = await page.evaluate(async (link) => {
      const { read_link } = await import('./link.js');
      const begun = performance.now();
      await read_link(link).catch(() => {});
      return performance.now() - begun;
    }, fragment || '#r=').catch(() => null);
    return {
      seconds, page_seconds, reading, stall: await page.evaluate(() => window.amoba_stalls.longest),
      peak: renderers_peak(browser),
    };
  } finally {
    await close();
  }
}

const mb = (b) => (b === null || Number.isNaN(b) ? '?' : (b / (1 << 20)).toFixed(0));
console.log('Web: a hostile link (a text that unpacks to 1.1 GB, its header saying 1000 bytes)');
try {
  const plain = await opened('', () => window.amoba_debug && window.amoba_debug.frames > 0);
  const value = await zeros_link_value(1100 << 20);
  const bomb = await opened('#r=' + value, () => window.amoba_debug && window.amoba_debug.notice);
  // A link as long that is refused before anything is unpacked (its packed text is said to be longer): what
  // the browser itself takes for an address that long.
  const header = Buffer.from(value.slice(0, 20), 'base64url');
  header.writeUInt32BE(0xffffffff, 2);
  const cut = await opened('#r=' + header.toString('base64url').slice(0, 19) + value.slice(19),
    () => window.amoba_debug && window.amoba_debug.notice);
  console.log(`  the page alone: its first frame ${plain.seconds.toFixed(2)} s after it was asked for, its thread` +
    ` at most ${Math.round(plain.stall)} ms without a turn, the renderer's peak ${mb(plain.peak)} MB`);
  console.log(`  with the link (${value.length + 3} characters): refused ${bomb.seconds.toFixed(2)} s after the page` +
    ` was asked for (${bomb.page_seconds.toFixed(2)} s after its document began), its thread at most` +
    ` ${Math.round(bomb.stall)} ms without a turn, the renderer's peak ${mb(bomb.peak)} MB` +
    ` (+${mb(bomb.peak - plain.peak)} MB); link.js's read_link alone refuses it in ${bomb.reading === null ? '?' : bomb.reading.toFixed(0)} ms`);
  console.log(`  a link as long refused before unpacking: ${cut.seconds.toFixed(2)} s after the page was asked for` +
    ` (${cut.page_seconds.toFixed(2)} s), its thread at most ${Math.round(cut.stall)} ms without a turn, the renderer's` +
    ` peak ${mb(cut.peak)} MB`);
} finally {
  await site.close();
}
