// Lighthouse's audits of the site, run against Debian's chromium on the site served on 127.0.0.1 (no other
// address is reached). Usage: node lighthouse.mjs [desktop|mobile ...]   prints each profile's scores; the
// browser test Web.audit and `make bench` use `audit` below.
import { pathToFileURL } from 'node:url';
import lighthouse from 'lighthouse';
import desktop_config from 'lighthouse/core/config/desktop-config.js';
import { launch_browser, serve_site, site_dir } from './harness.mjs';

const kCategories = ['accessibility', 'best-practices', 'seo', 'performance'];
// The performance each profile is to reach, on a quiet machine.
const kPerformanceGoal = { desktop: 0.9, mobile: 0.75 };

// The scores (0..1) of one profile, "desktop" or "mobile" (Lighthouse's phone), and the audits that failed.
export async function audit(browser, url, profile = 'desktop', categories = kCategories) {
  const port = Number(new URL(browser.wsEndpoint()).port);
  const flags = { port, output: 'json', logLevel: 'error', onlyCategories: categories };
  const config = profile === 'desktop' ? desktop_config : { extends: 'lighthouse:default' };
  const result = await lighthouse(url, flags, config);
  const lhr = result.lhr;
  const scores = {};
  for (const c of categories) scores[c] = lhr.categories[c].score;
  const failed = [];
  for (const c of categories) {
    for (const ref of lhr.categories[c].auditRefs) {
      const a = lhr.audits[ref.id];
      if (ref.weight > 0 && a.score !== null && a.score < 1 && c !== 'performance') failed.push(`${c}: ${a.id}: ${a.title}`);
    }
  }
  const long_tasks = (lhr.audits['long-tasks']?.details?.items || []).map((t) => Math.round(t.duration));
  return { scores, failed, long_tasks };
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const profiles = process.argv.length > 2 ? process.argv.slice(2) : ['desktop', 'mobile'];
  const site = await serve_site(site_dir);
  const { browser, close } = await launch_browser();
  try {
    for (const profile of profiles) {
      const r = await audit(browser, site.url + 'index.html', profile);
      const line = Object.entries(r.scores).map(([k, v]) => `${k} ${v.toFixed(2)}`).join(', ');
      const goal = kPerformanceGoal[profile];
      const met = r.scores.performance >= goal ? 'met' : 'MISSED';
      console.log(`lighthouse ${profile}: ${line} (performance goal ${goal.toFixed(2)}: ${met}); ` +
        `long tasks (ms): ${r.long_tasks.join(' ') || 'none'}`);
      for (const f of r.failed) console.log(`  ${f}`);
    }
  } finally {
    await close();
    await site.close();
  }
}
