// Made by amoba_linkformat from the links' format (src/session/link.h) with `make data`: do not edit.
// The fragment's parameter that carries the recording, and the format's version word.
export const link_parameter = 'r';
export const link_version = 1;
// The header's fields, big-endian: where each begins, where the version word ends, and the header's
// length, after which the packed text comes.
export const version_at = 0;
export const packed_length_at = 2;
export const text_length_at = 6;
export const crc_at = 10;
export const version_end = 2;
export const header_bytes = 14;
// The largest recording a link carries (bytes), and the longest fragment of any version (characters).
export const max_recording = 1048576;
export const max_fragment = 1572864;
