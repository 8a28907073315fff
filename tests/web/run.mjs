// Runs one browser scenario (scenarios/NAME.mjs) against the built site: its own static server on
// 127.0.0.1 and its own headless chromium. Usage: node run.mjs NAME
import { launch_browser, serve_site } from './harness.mjs';

const name = process.argv[2];
if (!name) {
  console.error('usage: node run.mjs SCENARIO');
  process.exit(2);
}
const scenario = (await import(`./scenarios/${name}.mjs`)).default;
const site = await serve_site();
const { browser, close } = await launch_browser();
let failed = null;
try {
  await scenario({ browser, site });
} catch (e) {
  failed = e;
} finally {
  await close();
  await site.close();
}
if (failed) {
  console.error(`${name}: ${failed.stack || failed}`);
  console.log('0 passed, 1 failed');
  process.exit(1);
}
console.log(`${name}: ok`);
console.log('1 passed, 0 failed');
