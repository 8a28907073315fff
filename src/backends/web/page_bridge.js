// The page's side of the web backend: thin calls into the page's `amoba_page` object (web/bridge.js), which
// hands each to the part of the page that owns it. The waits suspend the program (ASYNCIFY) and give the
// browser its turn.
mergeInto(LibraryManager.library, {
  amoba_page_viewport: function (out) {
    var v = amoba_page.viewport();
    HEAPF64[out >> 3] = v.width;
    HEAPF64[(out >> 3) + 1] = v.height;
    HEAPF64[(out >> 3) + 2] = v.ratio;
    HEAPF64[(out >> 3) + 3] = v.left;
    HEAPF64[(out >> 3) + 4] = v.top;
  },
  amoba_page_place: function (x, y, w, h, kx, ky) {
    amoba_page.place(x, y, w, h, kx, ky);
  },
  amoba_page_present: function (rgba, x, y, w, h) {
    amoba_page.present(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4), x, y, w, h);
  },
  amoba_page_redraw: function () {
    amoba_page.redraw();
  },
  amoba_page_cursor: function (visible) {
    amoba_page.cursor(visible !== 0);
  },
  amoba_page_graphics: function (on) {
    amoba_page.graphics(on !== 0);
  },
  amoba_page_text_line: function (column, row, text) {
    amoba_page.text_line(column, row, UTF8ToString(text));
  },
  amoba_page_finished: function (code) {
    amoba_page.finished(code);
  },
  amoba_page_wait_play: function () {
    return Asyncify.handleSleep(function (wake_up) {
      amoba_page.wait_play(wake_up);
    });
  },
  amoba_page_wait: function (ms) {
    return Asyncify.handleSleep(function (wake_up) {
      amoba_page.wait(ms, wake_up);
    });
  },
  amoba_page_wake: function () {
    amoba_page.wake();
  },
  amoba_page_toggle_fullscreen: function () {
    amoba_page.toggle_fullscreen();
  },
  amoba_page_audio_frames: function () {
    return amoba_page.audio_frames();
  },
  amoba_page_audio_rate: function () {
    return amoba_page.audio_rate();
  },
  amoba_page_audio_change: function (frame, divisor) {
    amoba_page.audio_change(frame, divisor >>> 0);
  },
  amoba_page_audio_wanted: function () {
    amoba_page.audio_wanted();
  },
  amoba_page_time_of_day: function (out) {
    var t = amoba_page.time_of_day();
    HEAP32[out >> 2] = t[0];
    HEAP32[(out >> 2) + 1] = t[1];
    HEAP32[(out >> 2) + 2] = t[2];
    HEAP32[(out >> 2) + 3] = t[3];
  },
  amoba_page_pinned_time: function (out) {
    var t = amoba_page.pinned_time();
    if (!t) return 0;
    HEAP32[out >> 2] = t[0];
    HEAP32[(out >> 2) + 1] = t[1];
    HEAP32[(out >> 2) + 2] = t[2];
    HEAP32[(out >> 2) + 3] = t[3];
    return 1;
  },
  amoba_page_screen: function (kind) {
    amoba_page.screen(UTF8ToString(kind));
  },
  amoba_page_say: function (text) {
    amoba_page.say(UTF8ToString(text));
  },
  amoba_page_board: function (cells, marker) {
    amoba_page.board(HEAPU8.slice(cells, cells + 56), marker);
  },
  amoba_page_trace_line: function (line) {
    amoba_page.trace_line(UTF8ToString(line));
  },
  amoba_page_take_replay__deps: ['$stringToNewUTF8'],
  amoba_page_take_replay: function (refused) {
    return Asyncify.handleSleep(function (wake_up) {
      amoba_page.take_replay(function (text, bad) {
        HEAP32[refused >> 2] = bad ? 1 : 0;
        wake_up(text === null ? 0 : stringToNewUTF8(text));
      });
    });
  },
  amoba_page_replay_refused: function (line, message) {
    amoba_page.replay_refused(line, UTF8ToString(message));
  },
  amoba_page_replaying: function (on) {
    amoba_page.replaying(on !== 0);
  },
  amoba_page_back_handle: function (backend) {
    amoba_page.back_handle(backend);
  },
  amoba_page_share_handle: function (shared) {
    amoba_page.share_handle(shared);
  },
  amoba_page_recording: function (text, cut) {
    amoba_page.recording(UTF8ToString(text), cut !== 0);
  },
  amoba_page_grey: function () {
    return amoba_page.grey() ? 1 : 0;
  },
  amoba_page_pieces: function () {
    return amoba_page.pieces() ? 1 : 0;
  },
  amoba_page_controls: function () {
    return amoba_page.controls() === 'comfort' ? 1 : 0;
  },
  amoba_page_players: function () {
    return amoba_page.players() === 2 ? 2 : 1;
  },
  amoba_page_result: function (result) {
    amoba_page.result(result);
  },
  amoba_page_tally: function (out) {
    var t = amoba_page.tally();
    HEAP32[out >> 2] = t[0];
    HEAP32[(out >> 2) + 1] = t[1];
    HEAP32[(out >> 2) + 2] = t[2];
    HEAP32[(out >> 2) + 3] = t[3];
  },
  amoba_page_level: function (out, size) {
    stringToUTF8(amoba_page.level(), out, size);
  },
  amoba_page_language: function (out, size) {
    stringToUTF8(amoba_page.language(), out, size);
  },
  amoba_page_log_speaker: function (at_ms, divisor) {
    amoba_page.log_speaker(at_ms, divisor >>> 0);
  },
  amoba_page_log_placed: function (frame) {
    amoba_page.log_placed(frame);
  },
  amoba_page_state: function (settled, generation) {
    amoba_page.state(settled !== 0, generation);
  },
});
