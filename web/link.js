// The links that carry a recording, read and written as the desktop program reads and writes them
// (src/session/link.h holds the format, link_format.js its constants): "#r=" and base64url of a header (the
// version word, the packed length, the text's length, its CRC-32, all big-endian) and the text packed as raw
// deflate. A link is a stranger's input: it is read by the desktop's rules to the letter (tests/data/
// link_cases.json holds cases that both readers are run on), and a packed text is unpacked only as far as
// its header's length, whatever it would unpack to. No page element is used here: node runs this module too
// (the tests and the fuzzer).
import {
  crc_at, header_bytes, link_parameter, link_version, max_fragment, max_recording, packed_length_at, text_length_at,
  version_at, version_end,
} from './link_format.js';

const crc_table = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();
export function crc32(bytes) {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; ++i) c = crc_table[(c ^ bytes[i]) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
const alphabet_value = (() => {
  const v = new Int8Array(128).fill(-1);
  for (let i = 0; i < alphabet.length; ++i) v[alphabet.charCodeAt(i)] = i;
  return v;
})();
function base64url(bytes) {
  let s = '';
  let i = 0;
  for (; i + 3 <= bytes.length; i += 3) {
    const v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    s += alphabet[(v >> 18) & 63] + alphabet[(v >> 12) & 63] + alphabet[(v >> 6) & 63] + alphabet[v & 63];
  }
  if (bytes.length - i === 1) {
    const v = bytes[i] << 16;
    s += alphabet[(v >> 18) & 63] + alphabet[(v >> 12) & 63];
  } else if (bytes.length - i === 2) {
    const v = (bytes[i] << 16) | (bytes[i + 1] << 8);
    s += alphabet[(v >> 18) & 63] + alphabet[(v >> 12) & 63] + alphabet[(v >> 6) & 63];
  }
  return s;
}
// The bytes, or null where a character is outside the alphabet or the length cannot be one of base64
// ('=' at the end is allowed). The bits after the last whole byte are dropped.
function from_base64url(text) {
  let end = text.length;
  while (end > 0 && text[end - 1] === '=') --end;
  if (end % 4 === 1) return null;
  const out = new Uint8Array(Math.floor((end * 3) / 4));
  let acc = 0;
  let bits = 0;
  let n = 0;
  for (let i = 0; i < end; ++i) {
    const c = text.charCodeAt(i);
    const v = c < 128 ? alphabet_value[c] : -1;
    if (v < 0) return null;
    acc = ((acc << 6) | v) & 0xffffff;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out[n++] = (acc >> bits) & 255;
    }
  }
  return out.subarray(0, n);
}

// Spaces and line ends around a link are no part of it.
function trimmed(text) {
  return text.replace(/^[ \t\r\n]+/, '').replace(/[ \t\r\n]+$/, '');
}
// The value of "r=" in a fragment of '&'-separated parameters, as it stands (nothing is percent-decoded: a
// link's characters never need it); null when there is none.
function r_parameter(fragment) {
  const field = link_parameter + '=';
  for (const part of fragment.split('&')) if (part.startsWith(field)) return part.slice(field.length);
  return null;
}
// The value of "r=" of a link or its fragment, as it stands; null when it has none.
export function link_value(text) {
  const t = trimmed(text);
  const hash = t.indexOf('#');
  if (hash >= 0) return r_parameter(t.slice(hash + 1));
  const field = link_parameter + '=';
  return t.startsWith(field) ? t.slice(field.length) : null;
}

// Whether `text` is a link or its fragment: "r=...", "#r=...", or an address whose fragment holds "r=".
export function looks_like_link(text) {
  return link_value(text) !== null;
}

// Whether this browser reads links (DecompressionStream) and makes them (CompressionStream).
export const can_read_links = typeof DecompressionStream === 'function';
export const can_make_links = typeof CompressionStream === 'function';

// What a link's reading refuses it for, by kind, as the desktop's session::LinkProblem names them, and
// `unsupported` where the browser cannot unpack. `version` is the link's format version (other_version).
export class LinkRefused extends Error {
  constructor(kind, why, version = link_version) {
    super(why);
    this.kind = kind;
    this.version = version;
  }
}
const refuse = (kind, why, version) => {
  throw new LinkRefused(kind, why, version);
};

// The input is fed to the unpacking a slice at a time, and each slice is unpacked only once its output is
// asked for: raw deflate makes at most 1032 bytes of a byte, so no more than 4 MiB waits unread at once.
const feed_bytes = 4096;

// `packed` unpacked, when it unpacks to exactly `length` bytes and ends with its last byte; else null. It
// stops (and drops the unpacking) as soon as the output passes `length`.
async function unpacked(packed, length) {
  const stream = new DecompressionStream('deflate-raw');
  const writer = stream.writable.getWriter();
  const reader = stream.readable.getReader();
  const feeding = (async () => {
    for (let at = 0; at < packed.length; at += feed_bytes) await writer.write(packed.subarray(at, at + feed_bytes));
    await writer.close();
  })();
  // A failure of the feeding is the reader's too, or comes of its cancel.
  feeding.catch(() => {});
  const out = new Uint8Array(length);
  let count = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (value.length > length - count) {
        reader.cancel().catch(() => {});
        return null;
      }
      out.set(value, count);
      count += value.length;
    }
  } catch {
    return null;
  }
  return count === length ? out : null;
}

// Whether the deflate stream ends with `packed`'s last byte: a DecompressionStream may pass over bytes after
// the stream's end (node's does), but without its last byte a stream that ends there does not unpack.
async function ends_at_last_byte(packed, length) {
  return packed.length > 0 && (await unpacked(packed.subarray(0, packed.length - 1), length)) === null;
}

// The UTF-8 length of a text, as the desktop counts a link's characters.
function utf8_length(text) {
  for (let i = 0; i < text.length; ++i) if (text.charCodeAt(i) > 0x7f) return new TextEncoder().encode(text).length;
  return text.length;
}

// The recording a link carries, as its bytes: `text` is the whole link, its fragment ("#r=..." or "r=...")
// or the fragment's value, with spaces and line ends around it ignored. Its bytes, or LinkRefused.
export async function read_link_bytes(text) {
  let value = link_value(text);
  if (value === null) {
    const bare = trimmed(text);
    if (bare === '' || /[:/.#]/.test(bare)) refuse('not_a_link', 'holds no recording');
    value = bare;
  }
  if (value.length > max_fragment || (value.length * 3 > max_fragment && utf8_length(value) > max_fragment)) {
    refuse('too_large', 'its fragment is too long');
  }
  // A link cut in the middle of a character: the bytes before it still tell what is missing.
  if (value.length % 4 === 1) value = value.slice(0, -1);
  const bytes = from_base64url(value);
  if (bytes === null) refuse('damaged', 'it holds a character that no link has');
  if (bytes.length < version_end) refuse('truncated', 'it ends before its format version');
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const version = view.getUint16(version_at);
  if (version !== link_version) refuse('other_version', `it is of format version ${version}`, version);
  if (bytes.length < header_bytes) refuse('truncated', 'it ends inside its header');
  const packed_length = view.getUint32(packed_length_at);
  const length = view.getUint32(text_length_at);
  const crc = view.getUint32(crc_at);
  if (length > max_recording) refuse('too_large', `its recording is ${length} bytes long`);
  const have = bytes.length - header_bytes;
  if (have < packed_length) refuse('truncated', `${packed_length - have} of its packed bytes are missing`);
  if (have > packed_length) refuse('damaged', 'bytes follow the end of its packed text');
  if (!can_read_links) refuse('unsupported', 'this browser cannot unpack it');
  const packed = bytes.subarray(header_bytes);
  const recording = await unpacked(packed, length);
  if (recording === null || !(await ends_at_last_byte(packed, length))) {
    refuse('damaged', 'its packed text does not unpack to its length');
  }
  if (crc32(recording) !== crc) refuse('damaged', 'its text does not match its check sum');
  return recording;
}
// The same, the recording's text.
export async function read_link(text) {
  return new TextDecoder().decode(await read_link_bytes(text));
}

async function all_of(stream) {
  const reader = stream.getReader();
  const parts = [];
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    length += value.length;
  }
  const out = new Uint8Array(length);
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

// The fragment that carries `text` ("r=..."), packed with CompressionStream (can_make_links).
export async function link_fragment(text) {
  const bytes = new TextEncoder().encode(text);
  const stream = new CompressionStream('deflate-raw');
  const writer = stream.writable.getWriter();
  writer.write(bytes).then(() => writer.close()).catch(() => {});
  const packed = await all_of(stream.readable);
  const out = new Uint8Array(header_bytes + packed.length);
  const view = new DataView(out.buffer);
  view.setUint16(version_at, link_version);
  view.setUint32(packed_length_at, packed.length);
  view.setUint32(text_length_at, bytes.length);
  view.setUint32(crc_at, crc32(bytes));
  out.set(packed, header_bytes);
  return link_parameter + '=' + base64url(out);
}
