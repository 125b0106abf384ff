// A request from inside the game to end the program (the menu's quit button).
//
// The game only raises the flag; whoever runs the frames (the window loop, a
// headless run) reads it after each frame and shuts the engine down, so the
// store is flushed the same way as on any other quit.
#pragma once

namespace es::platform {

class QuitRequest {
  public:
    void Request() { requested_ = true; }
    bool requested() const { return requested_; }
    /// For a runner that keeps the engine after handling the request (tests, tools).
    void Clear() { requested_ = false; }

  private:
    bool requested_ = false;
};

}  // namespace es::platform
