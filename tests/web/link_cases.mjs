// The page's reader of links (web/link.js) on the table of links that the desktop's reader is run on too
// (tests/data/link_cases.json, tests/session/link_cases_test.cpp): each link's recording, or the kind of its
// refusal, the same in both. Run by node, whose DecompressionStream is another than the browser's (the
// scenario link_reader runs the table in the page).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { read_link } from '../../web/link.js';

export const cases = JSON.parse(readFileSync(new URL('../data/link_cases.json', import.meta.url), 'utf8')).cases;

// What the reader makes of a link: { text } or { refused: kind }.
export async function outcome(read, link) {
  try {
    return { text: await read(link) };
  } catch (e) {
    if (typeof e.kind !== 'string') throw e;
    return { refused: e.kind };
  }
}

export function expected(c) {
  return 'text' in c ? { text: c.text } : { refused: c.refused };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  let failed = 0;
  for (const c of cases) {
    try {
      assert.deepEqual(await outcome(read_link, c.link), expected(c), c.name);
    } catch (e) {
      ++failed;
      console.error(`${c.name}: ${e.message}`);
    }
  }
  console.log(`the page's reader: ${cases.length - failed} of ${cases.length} links read as the table says`);
  process.exit(failed ? 1 : 0);
}
