// Loading the program: its progress, a clear message with a retry when a file does not come, the emscripten
// module's settings (`Module`, read by amoba.js, which index.html runs after the page's modules), and the
// service worker that keeps the site for playing offline.
import { params, say } from './settings.js';

const status = document.getElementById('status');
const status_text = document.getElementById('status-text');
const progress = document.getElementById('progress');
let failed = false;
// Whether the program's first frame is up: a file missing after that is no failure to load.
let shown = false;

function show_progress(done, total) {
  if (failed) return;
  progress.max = total > 0 ? total : 1;
  progress.value = total > 0 ? done : 0;
  status_text.textContent = total > 0 ? `${say('loading')} ${Math.floor((100 * done) / total)}%` : say('loading');
}

function fail(what) {
  if (failed) return;
  failed = true;
  status.style.display = 'block';
  progress.style.display = 'none';
  status_text.textContent = say('load_failed', { what });
  const retry = document.createElement('button');
  retry.type = 'button';
  retry.id = 'retry';
  retry.textContent = say('retry') || '\u21bb';
  retry.addEventListener('click', () => location.reload());
  status.appendChild(document.createElement('br'));
  status.appendChild(retry);
}

// A file of the site that did not come (index.html calls it for amoba.js).
export function file_missing(file) {
  fail(say('file_missing', { file }));
}
window.amoba_page_failed = file_missing;
if (!self.amoba_texts) file_missing('texts.js');

// The program's first frame is up, or its first screen has begun, whichever it is (a text screen such as
// the farewell shows no frame), or it has ended: the loading line goes.
export function program_shown() {
  shown = true;
  status.style.display = 'none';
}
window.addEventListener('amoba-screen', program_shown);

window.Module = {
  print: (s) => console.log(s),
  printErr: (s) => console.warn(s),
  setStatus: (s) => {
    const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(s || '');
    if (m) show_progress(+m[1], +m[2]);
  },
  onAbort: (what) => fail(failed_file(String(what || '')) || say('program_stopped')),
};

// The program starts (its main) only once `promise` has settled; it is fetched and compiled meanwhile.
export function hold_start(promise) {
  const module = window.Module;
  module.preRun = module.preRun || [];
  module.preRun.push(() => {
    module.addRunDependency('amoba-page-hold');
    promise.finally(() => module.removeRunDependency('amoba-page-hold'));
  });
}

// Which of the site's files a failure names, as the message says it.
function failed_file(why) {
  const m = /(amoba\.(?:data|wasm|js)|speaker-synth\.wasm)/.exec(why);
  if (m) return say('file_missing', { file: m[1] });
  if (/fetching of the wasm|wasm streaming|WebAssembly/i.test(why)) return say('file_missing', { file: 'amoba.wasm' });
  return null;
}
window.addEventListener('unhandledrejection', (e) => {
  // A file the program fetches at start that does not come (the data package, the module).
  const file = failed_file(String((e.reason && e.reason.message) || e.reason || ''));
  if (!shown && file) fail(file);
});
window.addEventListener('error', (e) => {
  const file = failed_file(String(e.message || ''));
  if (!shown && file) fail(file);
});

// Offline: the service worker keeps the site for the next visits.
if ('serviceWorker' in navigator && !params.has('nosw')) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  });
}
