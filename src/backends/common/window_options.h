// Settings of the window and the sound, from the command line.
#pragma once

#include <functional>
#include <string>

namespace backends::common {

enum class Filter { nearest, sharp };
enum class SpeakerModel { filtered, raw };

// How the window was when it closed: its size when not fullscreen (in the desktop's units), and whether it
// was fullscreen.
struct WindowState {
  int width = 0;
  int height = 0;
  bool fullscreen = false;
};

struct WindowOptions {
  bool fullscreen = false;
  int scale = 0;       // 0: the largest window that fits the desktop
  bool aspect = true;  // correct to the VGA's 4:3 shape (pixels 1.2 times as tall as wide)
  Filter filter = Filter::sharp;
  // The mouse driver's place is always the pointer's place on the screen in the window, also while the
  // cursor is hidden (the comfort controls, whose marker stands over the column under the pointer); without
  // it the hidden cursor's pointer moves the driver's by its relative motion, as a DOS mouse did.
  bool pointer_in_window = false;
  // The controls take the arrows (the comfort controls): a game pad's left and right give the arrows;
  // otherwise '-' and '+', the classic game's keys for the marker.
  bool arrows_move_the_marker = false;
  // A size of the window's own, in the desktop's units (the size it had when last closed): used when `scale`
  // is 0, clamped to the desktop. 0 x 0: none.
  int width = 0;
  int height = 0;
  // Told how the window was when it closes.
  std::function<void(const WindowState&)> on_close{};
  // When set (the run's language's code), what is said of the game is spoken through the speech server
  // (--speak).
  std::string speak_language{};
};

// The volume when none is chosen: full.
inline constexpr int kDefaultVolume = 100;

struct SoundOptions {
  SpeakerModel model = SpeakerModel::filtered;
  int volume = kDefaultVolume;  // 0..100, in steps of 0.3 dB (volume_gain in speaker_synth.h)
  bool mute = false;
  std::string wav_path;    // when set, what the speaker plays is written there as a WAV file
  int buffer_samples = 0;  // the sound device's buffer (or the stream's latency); 0: the program's own
  bool own_stream = true;  // through a PulseAudio server, a stream of the program's own rather than SDL's
};

}  // namespace backends::common
