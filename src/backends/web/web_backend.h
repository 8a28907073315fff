// The browser backend: a canvas for the picture, html5 events for the keyboard, mouse, touch, focus and
// visibility, Web Audio for the speaker. The game's blocking loop runs under ASYNCIFY: the backend's waits
// give the browser its turn.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/types.h"

namespace backends::web {

// The backend of a run that starts at the page's time of day `start_of_day` (start_of_day() gives it);
// `key_waiting`: a key is pressed as the run starts (the opening screen goes on to the menu at once).
std::unique_ptr<platform::Backend> make_backend(const platform::TimeOfDay& start_of_day,
                                                bool key_waiting = false);

// The page's time of day now.
platform::TimeOfDay start_of_day();

// The page's own waits between runs: the farewell, then until the player asks for another.
void wait_for_play_again(int code);

// Whether the page asks for the grey palette (`?m` in the address).
bool grey_requested();

// Whether the page's settings (or `?pieces=marked`) ask for marked pieces.
bool marked_pieces_requested();

// Whether the page's settings (or `?controls=comfort`) choose the comfort controls.
bool comfort_requested();

// A game against the computer ended (0 won, 1 lost, 2 a draw): the page keeps the tally in its storage.
void tell_result(int result);
// The page's tally: the wins, draws and losses, and the streak of wins.
std::array<int, 4> page_tally();

// How many people play: 2 when the page's settings (or `?players=2`) choose two on one screen, else 1.
int players_requested();

// The code of the language the page asks for (`?lang=en`); empty for the game's own.
std::string language_requested();
// The name of the computer's level the page asks for (`?level=` or the page's settings).
std::string level_requested();

}  // namespace backends::web
