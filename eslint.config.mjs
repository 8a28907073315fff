// ESLint's checks of the project's JavaScript (`make check`, scripts/check-style.sh): the recommended rules
// over the page (web/), the web backend's library (src/backends/web/), the browser tests and benchmark
// (tests/web/) and the node fuzzer of the page's reader of links (fuzz/*.mjs), each with the globals of where
// it runs.
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['build/**'] },
  js.configs.recommended,
  {
    // The page's modules.
    files: ['web/**/*.js'],
    languageOptions: { sourceType: 'module', globals: globals.browser },
  },
  {
    // The page's plain scripts, loaded before its modules: the table of texts, and the sound's synthesis,
    // which the sound thread loads as its AudioWorklet's module too.
    files: ['web/texts.js', 'web/speaker-worklet.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser, ...globals.audioWorklet } },
  },
  {
    // The backend's side of the page: an Emscripten library, whose functions run inside the program's
    // module, beside its runtime.
    files: ['src/backends/web/*.js'],
    languageOptions: {
      sourceType: 'script',
      globals: {
        ...globals.browser,
        mergeInto: 'readonly', LibraryManager: 'readonly', Asyncify: 'readonly', HEAPU8: 'readonly',
        HEAP32: 'readonly', HEAPF64: 'readonly', UTF8ToString: 'readonly', stringToUTF8: 'readonly',
        stringToNewUTF8: 'readonly', amoba_page: 'readonly',
      },
    },
  },
  {
    // The tests and the benchmark run in node; the functions they hand the page run in the browser.
    files: ['tests/web/**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
  },
  {
    // The fuzzer of the page's reader of links runs in node.
    files: ['fuzz/**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: globals.node },
  },
];
