// A tab in the background stands still: the demonstration shows no frame while another tab is in front,
// and once back it goes on where it was, to the same end screen as the headless run without the break.
import assert from 'node:assert/strict';
import { compare_session } from '../harness.mjs';

const steps = [
  { name: 'opening' },
  { name: 'menu', input: [{ key: 'x' }] },
  { name: 'demo-end-screen', input: [{ key: 'd' }, { pause: 1500 }, { away: 3000 }], wait: 60000 },
  { input: [{ key: 'x' }, { pause: 1000 }, { key: 'esc' }], final: true },
];

export default async ({ browser, site }) => {
  const { page } = await compare_session(browser, site, steps);
  await page.waitForFunction(() => window.amoba_debug.finished !== null, { timeout: 60000 });
  assert.equal(await page.evaluate(() => window.amoba_debug.finished), 0);
};
