// The operating system's word on the app's life: a phone sends the game to the
// background when the player switches away, and may end it there without
// another word. Progress is written when the game goes to the background and
// when the system terminates it, so neither loses what was played.
#pragma once

union SDL_Event;

namespace es::platform {
class Engine;
}

namespace es::frontend {

/// Handles one of SDL's app lifecycle events; true when the game must stop now.
bool HandleAppEvent(platform::Engine& engine, const SDL_Event& event);

}  // namespace es::frontend
