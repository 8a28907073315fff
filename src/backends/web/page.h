// The page's side of the web backend (page_bridge.js, which calls the page's `amoba_page`, web/bridge.js):
// the canvas, the text screen, the sound's queue, the waits, the screens and the time of day.
#pragma once

#include <cstdint>

extern "C" {

// The stage the picture is placed on: width and height in CSS pixels, device pixels per CSS pixel, and its
// top left corner in the page (CSS pixels).
void amoba_page_viewport(double* out5);
// The picture's rectangle in device pixels within the viewport, and the sharp filter's whole multiples.
void amoba_page_place(int x, int y, int w, int h, int kx, int ky);
// Shows a 320 x 200 RGBA frame, of which the rectangle (x, y, w, h) changed since the last one.
void amoba_page_present(const std::uint8_t* rgba, int x, int y, int w, int h);
// Draws the last frame again (after a change of the picture's place).
void amoba_page_redraw();
void amoba_page_cursor(int visible);
// Graphics mode (1) or the 80 x 25 text screen (0).
void amoba_page_graphics(int on);
void amoba_page_text_line(int column, int row, const char* utf8);
// The run has ended with `code`; the page offers another.
void amoba_page_finished(int code);
// Blocks (yielding to the browser) until the player asks for another run.
void amoba_page_wait_play();
// Blocks (yielding to the browser) for up to `ms` milliseconds, or until amoba_page_wake() is called.
void amoba_page_wait(double ms);
void amoba_page_wake();
void amoba_page_toggle_fullscreen();

// The sound stream: frames played so far (-1 while there is no stream, -2 while it wakes from a rest), its
// rate, and a change of the speaker at stream frame `frame` (divisor 0: silent).
double amoba_page_audio_frames();
int amoba_page_audio_rate();
void amoba_page_audio_change(double frame, std::uint32_t divisor);
// A tone is coming: a resting stream is taken again.
void amoba_page_audio_wanted();

// The time of day now: hours, minutes, seconds, hundredths.
void amoba_page_time_of_day(int* out4);
// For the page's tests: the next of the times of day pinned by the address (1), or none left (0).
int amoba_page_pinned_time(int* out4);
// Whether the address or the page's settings ask for the grey palette.
int amoba_page_grey();
// Whether the page's settings ask for marked pieces (1) or the game's own (0).
int amoba_page_pieces();
// The controls the page's settings choose: 0 classic, 1 comfort.
int amoba_page_controls();
int amoba_page_players();
// A game against the computer ended (0 won, 1 lost, 2 a draw), for the page's tally; and the tally's wins,
// draws, losses and streak of wins.
void amoba_page_result(int result);
void amoba_page_tally(int* out4);
// The computer's level the address or the page's settings choose (its name), at most `size` - 1 bytes.
void amoba_page_level(char* out, int size);
// The code of the language the page shows (`?lang=` or the page's choice), at most `size` - 1 bytes.
void amoba_page_language(char* out, int size);

// A screen begins: "opening", "menu", "board", "end" (a game's end screen) or, once the run has ended,
// "farewell". The page offers to share the game on an end screen and at the farewell.
void amoba_page_screen(const char* kind);
// Something is said of the game (UTF-8): the page's live region says it.
void amoba_page_say(const char* utf8);
// The board beside the picture: 56 owners (0 empty, 1 the player's, 2 the computer's), column by column
// from the left, each from the bottom; and the marker's column while the player is to move (0: no move).
void amoba_page_board(const std::uint8_t* cells56, int marker);
// For the page's tests: a line of the run's trace (JSON, without its line end).
void amoba_page_trace_line(const char* line);
// The recording that the page's address carries (#r=...), unpacked, or null when it carries none or a link
// that is no good (then *refused is 1: the page has said why). Blocks (yielding to the browser) while the
// page unpacks it. The text is the caller's to free.
char* amoba_page_take_replay(int* refused);
// The link's recording is no script: the page says so (line 0 when no line is at fault).
void amoba_page_replay_refused(int line, const char* message);
// A replay runs (1) or has ended (0): the page shows its mark.
void amoba_page_replaying(int on);
// What the page hands back when its back control (amoba_back) or its share control (amoba_share_recording)
// calls the program: the run's backend (null when there is none), the program's share state.
void amoba_page_back_handle(void* backend);
void amoba_page_share_handle(const void* shared);
// The recording of the session so far, for a link; `cut`: it holds only the session's start.
void amoba_page_recording(const char* text, int cut);

// For the page's tests: each speaker change, and whether the program is waiting for input with every
// input delivered and the last frame shown.
void amoba_page_log_speaker(double at_ms, std::uint32_t divisor);
// A change has been placed at this frame of the sound stream, for the latency's measure.
void amoba_page_log_placed(double frame);
void amoba_page_state(int settled, double generation);
}
