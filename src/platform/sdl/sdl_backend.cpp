// The SDL2 window backend lands here.
namespace platform::sdl {}
