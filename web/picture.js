// What the program shows: the picture and the text screen.
//
// The picture. The program's 320 x 200 frame goes to `source`; the changed part of it is copied, nearest, to
// `screen` at whole multiples; the compositor scales `screen` smoothly to the picture's place.
const stage = document.getElementById('stage');
const screen = document.getElementById('screen');
export const source = document.getElementById('source');
const source_ctx = source.getContext('2d', { alpha: false });
// `desynchronized`: the shown canvas's frames go to the display compositor as they are drawn, not through
// the page's own compositing of the document each time; the picture is all that changes there.
const screen_ctx = screen.getContext('2d', { alpha: false, desynchronized: true });
const frame = source_ctx.createImageData(320, 200);
let scale = { kx: 1, ky: 1 };

// The stage the picture is placed on: its size in CSS pixels, the device's pixels to one, and its corner.
export function viewport() {
  const r = stage.getBoundingClientRect();
  return { width: r.width, height: r.height, ratio: window.devicePixelRatio || 1, left: r.left, top: r.top };
}

// The picture's rectangle in device pixels, and the whole multiples it is copied at.
export function place(x, y, w, h, kx, ky) {
  const r = window.devicePixelRatio || 1;
  scale = { kx, ky };
  screen.width = 320 * kx;
  screen.height = 200 * ky;
  screen.style.left = x / r + 'px';
  screen.style.top = y / r + 'px';
  screen.style.width = w / r + 'px';
  screen.style.height = h / r + 'px';
}

// The frame's changed rectangle into `source`: only the changed rows' part of it is copied and drawn.
export function draw(rgba, x, y, w, h) {
  for (let row = y; row < y + h; ++row) {
    const at = (row * 320 + x) * 4;
    frame.data.set(rgba.subarray(at, at + w * 4), at);
  }
  source_ctx.putImageData(frame, 0, 0, x, y, w, h);
}

// A rectangle of `source` onto the shown canvas.
export function copy(x, y, w, h) {
  screen_ctx.imageSmoothingEnabled = false;
  screen_ctx.drawImage(source, x, y, w, h, x * scale.kx, y * scale.ky, w * scale.kx, h * scale.ky);
}

export function pointer(visible) {
  stage.classList.toggle('no-pointer', !visible);
}

// The text screen: 25 rows of 80 columns.
const text = document.getElementById('text');
let rows = [];
export function clear_text() {
  rows = Array.from({ length: 25 }, () => ' '.repeat(80));
  text.textContent = '';
}
clear_text();

export function text_line(column, row, line) {
  if (row < 1 || row > 25) return;
  const cells = Array.from(rows[row - 1]);
  Array.from(line).forEach((c, i) => {
    if (column - 1 + i < 80) cells[column - 1 + i] = c;
  });
  rows[row - 1] = cells.join('');
  text.textContent = rows.map((r) => r.replace(/\s+$/, '')).join('\n').replace(/\n+$/, '\n');
}

// Graphics mode (the picture) or the text screen, which starts empty.
export function graphics(on) {
  screen.style.display = on ? 'block' : 'none';
  text.style.display = on ? 'none' : 'block';
  if (on) clear_text();
}
