// The desktop window: runs the engine on real frame times, draws every frame,
// routes mouse, touch and keyboard to the on-screen buttons and plays the sound
// sources. With a screenshot file it runs headless instead (SDL's dummy video
// driver and the software renderer) and saves the last frame as a PNG.
//
// When the player looks away (the window loses focus or is minimised or hidden, a
// phone sends the app to the background) the engine hears of it at once: the
// battle opens its pause panel and the store is flushed. A minimised or
// backgrounded window runs and draws nothing until it is shown again; coming back
// resumes nothing by itself.
//
// The loop is split into Start, Step (one turn: events, one frame, drawing) and
// Stop, so that a browser page, which must hand control back after every frame,
// drives the same step the desktop loop turns (Run).
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "frontend/TextCache.h"

namespace es::platform {
class Engine;
}

namespace es::frontend {

class PoseTracker;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    /// Non-empty: render headless, save the frame after `frames` frames here, and stop.
    std::filesystem::path screenshot;
    /// Frames to run before stopping; 0 runs until the window closes or quit is asked for.
    int frames = 0;
    bool mute = false;
    std::string title = "Emberstaff";
    std::string fontPath = kDefaultFontPath;
    /// The assets folder whose art/ is drawn; empty draws coloured shapes only.
    std::filesystem::path assets;
    /// Optional {"key": "button object"} file put in front of the default keys.
    std::string keyFile;
    /// Polled after every frame: true ends the run (the menu's quit button).
    std::function<bool()> quitRequested;
    /// Called at the top of every turn of the loop, before the events are read, with the
    /// frames run so far (a minimised window turns without running frames). Tests push
    /// SDL events from here.
    std::function<void(int frames)> beforeEvents;
    /// Longest frame time handed to the engine; a stall (window dragged, debugger)
    /// then plays as a slow frame instead of a jump.
    float maxFrameSeconds = 0.1f;
    /// Before each frame, with the frame time the window measured; returns the
    /// time the frame is given (a recorder writes it down, a replay replaces it).
    std::function<float(platform::Engine&, float measured)> beforeFrame;
    /// After each frame (a recorder's and a replay's checks).
    std::function<void(platform::Engine&)> afterFrame;
    /// A replay is playing: the player's keys, mouse and touch do not reach the game.
    bool ignoreInput = false;
};

class GameWindow {
  public:
    /// A window run over `engine`, not yet open. `err` must outlive it.
    GameWindow(platform::Engine& engine, WindowOptions options, std::ostream& err);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// Opens the window, renderer, art, input and sound. False (after writing why
    /// to `err`) when the window cannot be used; Stop then returns 1.
    bool Start();
    /// One turn of the loop: reads the events, runs one frame and draws it (a
    /// window that is away only reads the events). False once the run is over:
    /// the window closed, quit was asked for or the frame count was reached.
    bool Step();
    /// Ends the run: held buttons are let go, the sound is unplugged from the
    /// engine and the window closed. Returns 0, or 1 after a failure was reported.
    /// Safe to call more than once.
    int Stop();
    /// The page or app was put away by a path that sends the window no event (a
    /// browser tab closed or left): pauses and saves as a focus loss does.
    void PutAway();

    /// Whether a window can be shown here (an X11 or Wayland display is set, or
    /// SDL_VIDEODRIVER names a driver explicitly).
    static bool DisplayAvailable();
    /// Makes SDL use its dummy video driver; call before Run when drawing headless.
    static void UseHeadlessVideo();

    /// Start, Step until the run is over, Stop. Returns 0, or 1 after writing to
    /// `err` why the window or the screenshot failed.
    static int Run(platform::Engine& engine, const WindowOptions& options, std::ostream& err);

    /// Draws the engine's current scene once, headless, without running a frame, and
    /// saves it to options.screenshot. `poses` (may be null) carries the animation
    /// state followed so far, so the frame shows the poses the run is in.
    static int Capture(platform::Engine& engine, const WindowOptions& options, PoseTracker* poses,
                       std::ostream& err);

  private:
    struct Session;
    platform::Engine& engine_;
    WindowOptions options_;
    std::ostream& err_;
    std::unique_ptr<Session> session_;
    int exitCode_ = 0;
};

}  // namespace es::frontend
