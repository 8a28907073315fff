// The page's audits: axe-core finds no violation on any screen (the opening, the menu, the description, the
// board with its column buttons, the settings panel, an end screen, the farewell), in either language; and
// Lighthouse scores accessibility and best practices 1.00 and SEO at least 0.90 in its desktop and its phone
// profile; and the browser's installability check finds nothing wrong. (Performance is measured by `make
// bench`: its scores follow the machine's load.)
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { audit } from '../lighthouse.mjs';
import { open_game, settle } from '../harness.mjs';

const axe_source = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

async function no_violations(page, where) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ path: axe_source });
  const violations = await page.evaluate(async () => {
    const r = await window.axe.run(document, { resultTypes: ['violations'] });
    return r.violations.map((v) => `${v.id} (${v.impact}): ${v.help}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
  assert.deepEqual(violations, [], `axe-core on ${where}`);
}

async function screens_of(browser, site, lang) {
  const page = await open_game(browser, site.url, `?debug&lang=${lang}`);
  const shown = (kind) => page.waitForFunction((k) => window.amoba_debug.screens.includes(k), { timeout: 120000 }, kind);
  await settle(page);
  await no_violations(page, `${lang}: the opening`);
  // The browser finds the page installable as an app.
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], `${lang}: installability`);
  await cdp.detach();
  await page.keyboard.press('x');
  await settle(page);
  await no_violations(page, `${lang}: the menu`);
  await page.keyboard.press('i');
  await settle(page);
  await no_violations(page, `${lang}: the description`);
  await page.keyboard.press('x');
  await settle(page);
  await page.keyboard.press('j');
  await settle(page);
  await no_violations(page, `${lang}: the board`);
  await page.click('#settings-open');
  await no_violations(page, `${lang}: the settings panel`);
  await page.click('#settings-close');
  await page.keyboard.press('Escape');
  await settle(page);
  // The demonstration to its end screen; one that ends without one (its draws are the time of day's) is
  // played again.
  for (let tries = 0; ; ++tries) {
    const menus = await page.evaluate(() => window.amoba_debug.screens.filter((k) => k === 'menu').length);
    await page.keyboard.press('d');
    await page.waitForFunction((n) => window.amoba_debug.screens.includes('end') ||
      window.amoba_debug.screens.filter((k) => k === 'menu').length > n, { timeout: 300000 }, menus);
    if (await page.evaluate(() => window.amoba_debug.screens.includes('end'))) break;
    assert.ok(tries < 3, 'the demonstration came to an end screen');
    await settle(page);
  }
  await settle(page);
  await no_violations(page, `${lang}: an end screen`);
  await page.keyboard.press('x');
  await settle(page);
  await page.keyboard.press('Escape');
  await shown('farewell');
  await no_violations(page, `${lang}: the farewell`);
  if (page.errors.length) throw new Error('the page reported errors: ' + page.errors.join('; '));
  await page.close();
}

export default async ({ browser, site }) => {
  for (const lang of ['hu', 'en']) await screens_of(browser, site, lang);
  for (const profile of ['desktop', 'mobile']) {
    const r = await audit(browser, site.url + 'index.html', profile, ['accessibility', 'best-practices', 'seo']);
    console.log(`lighthouse ${profile}: ${JSON.stringify(r.scores)}`);
    assert.equal(r.scores.accessibility, 1, `${profile}: accessibility ${r.scores.accessibility}: ${r.failed.join('; ')}`);
    assert.equal(r.scores['best-practices'], 1, `${profile}: best practices: ${r.failed.join('; ')}`);
    assert.ok(r.scores.seo >= 0.9, `${profile}: SEO ${r.scores.seo}: ${r.failed.join('; ')}`);
  }
};
