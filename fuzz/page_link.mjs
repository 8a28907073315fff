// The page's reader of links (web/link.js) on mutated links, for a while, under node: it never throws
// anything but a refusal (LinkRefused of a known kind), never accepts a recording whose length or CRC-32
// differs from its header's or that node's own zlib reads otherwise (a stream that does not end with the
// packed text's last byte, or unpacks to another text), and answers each input in bounded time. Run by
// scripts/run-fuzz.sh beside the C++ targets (fuzz_link is the desktop's reader on the same seeds).
// Usage: node fuzz/page_link.mjs SECONDS FINDINGS_DIR [SEED_DIR...]
// Prints "executions N (accepted N, refused KIND N, ...) corpus N findings N"; the status is 1 when it found
// something, each finding kept in FINDINGS_DIR as a file of the input.
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { crc32, inflateRawSync } from 'node:zlib';
import { LinkRefused, link_fragment, link_value, read_link_bytes } from '../web/link.js';
import { max_recording } from '../web/link_format.js';

const [seconds_arg = '60', findings_dir = 'fuzz-findings/page_link', ...seed_dirs] = process.argv.slice(2);
const seconds = Number(seconds_arg);
// Longer than this for one input is a hang: a link at its largest is read in tens of milliseconds.
const slowest_ms = 5000;
const kinds = new Set(['not_a_link', 'damaged', 'truncated', 'other_version', 'too_large']);

const seeds = [];
for (const dir of seed_dirs) {
  if (!existsSync(dir)) continue;
  for (const name of readdirSync(dir)) seeds.push(readFileSync(join(dir, name), 'latin1'));
}
for (const c of JSON.parse(readFileSync(new URL('../tests/data/link_cases.json', import.meta.url), 'utf8')).cases) {
  seeds.push(c.link);
}
seeds.push('r=' + (await link_fragment('clock 10:00:00.00\nat 500 key space\nat 900 key esc\n')).slice(2));

// A small deterministic generator, so that a run can be told again by its seed.
let state = (Date.now() ^ 0x9e3779b9) >>> 0;
const random = () => {
  state ^= state << 13;
  state >>>= 0;
  state ^= state >>> 17;
  state ^= state << 5;
  state >>>= 0;
  return state / 4294967296;
};
const below = (n) => Math.floor(random() * n);
const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
const odd_characters = ['%', '%41', '=', '+', '/', ' ', '\n', '#', '&', 'r=', 'é', '\u0000', '\ud800'];

// The link's parts: what comes before its value, its value as bytes, what comes after.
function parts_of(link) {
  const at = link.lastIndexOf('r=');
  const head = at >= 0 ? link.slice(0, at + 2) : '';
  const value = at >= 0 ? link.slice(at + 2) : link;
  const end = value.search(/[^A-Za-z0-9_-]/);
  return { head, value: end < 0 ? value : value.slice(0, end), tail: end < 0 ? '' : value.slice(end) };
}

function mutated(link) {
  const { head, value, tail } = parts_of(link);
  const bytes = Buffer.from(value, 'base64url');
  switch (below(8)) {
    case 0: // a byte of the packed text or the header flipped
      if (bytes.length) bytes[below(bytes.length)] ^= 1 << below(8);
      return head + bytes.toString('base64url') + tail;
    case 1: // a header field set to a chosen or random number
      if (bytes.length >= 14) {
        const field = [2, 6, 10][below(3)];
        const choices = [0, 1, bytes.length - 14, max_recording, max_recording + 1, 0xffffffff, below(1 << 21)];
        bytes.writeUInt32BE(choices[below(choices.length)] >>> 0, field);
      }
      return head + bytes.toString('base64url') + tail;
    case 2: // cut anywhere
      return link.slice(0, below(link.length + 1));
    case 3: { // a character put in
      const at = below(link.length + 1);
      const c = random() < 0.5 ? alphabet[below(64)] : odd_characters[below(odd_characters.length)];
      return link.slice(0, at) + c + link.slice(at);
    }
    case 4: { // a character taken out
      const at = below(link.length);
      return link.slice(0, at) + link.slice(at + 1);
    }
    case 5: // bytes after the packed text, said by the header or not
      if (bytes.length >= 14) {
        const extra = Buffer.from(Array.from({ length: 1 + below(4) }, () => below(256)));
        const longer = Buffer.concat([bytes, extra]);
        if (random() < 0.5) longer.writeUInt32BE(longer.length - 14, 2);
        return head + longer.toString('base64url') + tail;
      }
      return link + alphabet[below(64)];
    case 6: // spliced with another seed
      return link.slice(0, below(link.length + 1)) + seeds[below(seeds.length)].slice(below(40));
    default: // random characters of the alphabet after "r="
      return 'r=' + Array.from({ length: below(64) }, () => alphabet[below(64)]).join('');
  }
}

// What node's zlib makes of the value's packed text: the recording when it unpacks to exactly the header's
// length, its CRC-32 matches and its stream ends with the last byte; else null.
function zlib_reading(bytes) {
  if (bytes.length < 14 || bytes.readUInt16BE(0) !== 1) return null;
  const length = bytes.readUInt32BE(6);
  const packed = bytes.subarray(14);
  if (length > max_recording || packed.length !== bytes.readUInt32BE(2)) return null;
  try {
    const { buffer, engine } = inflateRawSync(packed, { info: true, maxOutputLength: Math.max(1, length + 1) });
    if (buffer.length !== length || engine.bytesWritten !== packed.length) return null;
    if (crc32(buffer) !== bytes.readUInt32BE(10)) return null;
    return buffer;
  } catch {
    return null;
  }
}

let executions = 0;
let accepted_count = 0;
const refused_count = {};
const findings = [];
function found(input, why) {
  mkdirSync(findings_dir, { recursive: true });
  const file = join(findings_dir, `finding-${findings.length}`);
  writeFileSync(file, input, 'utf8');
  findings.push(file);
  console.error(`page_link: ${why} (the input is in ${file})`);
}

async function one(input) {
  ++executions;
  const begun = performance.now();
  let accepted = null;
  try {
    accepted = await read_link_bytes(input);
    ++accepted_count;
  } catch (e) {
    refused_count[e && e.kind] = (refused_count[e && e.kind] || 0) + 1;
    if (!(e instanceof LinkRefused) || !kinds.has(e.kind)) {
      found(input, `threw ${e && e.name}: ${e && e.message}`);
      return;
    }
  }
  const took = performance.now() - begun;
  if (took > slowest_ms) found(input, `took ${Math.round(took)} ms`);
  const bytes = Buffer.from(link_value(input) ?? input.trim(), 'base64url');
  if (accepted !== null) {
    if (bytes.length < 14 || accepted.length !== bytes.readUInt32BE(6)) {
      found(input, `accepted ${accepted.length} bytes against its header's length`);
    } else if (crc32(accepted) !== bytes.readUInt32BE(10)) {
      found(input, 'accepted a recording whose CRC-32 is not its header\'s');
    }
  }
  // Where the value is plain base64url, node's zlib is the second opinion on its packed text.
  if (/^(#?r=)?[A-Za-z0-9_-]*$/.test(input) && input.includes('r=')) {
    const expected = zlib_reading(bytes);
    const same = expected === null ? accepted === null : accepted !== null && Buffer.compare(expected, accepted) === 0;
    if (!same) found(input, accepted === null ? 'refused what zlib reads' : 'accepted what zlib reads otherwise');
  }
}

const corpus = seeds.slice();
for (const s of seeds) await one(s);
const end = Date.now() + seconds * 1000;
while (Date.now() < end && findings.length < 20) {
  const input = mutated(corpus[below(corpus.length)]);
  await one(input);
  if (corpus.length < 4096 && random() < 0.05) corpus.push(input);
}
console.log(`executions ${executions} (accepted ${accepted_count}, refused ${Object.entries(refused_count).map(([k, n]) => `${k} ${n}`).join(", ")}) corpus ${corpus.length} findings ${findings.length}`);
process.exit(findings.length ? 1 : 0);
