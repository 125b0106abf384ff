// The ways the system or the player ends the game from outside: SIGTERM (a
// shutdown, a kill request), SIGINT (Ctrl-C) and SIGHUP (the terminal closed).
//
// A signal only raises a flag here. The frame loops of `play` and `sim` read it
// after each frame and end the run the ordinary way, so the last values are
// written to the store exactly as on a quit. A second signal of the same kind
// ends the process at once, for a run that does not stop.
#pragma once

namespace es::app {

class ExitSignals {
  public:
    /// Installs the handlers; the previous ones come back when this is destroyed.
    ExitSignals();
    ~ExitSignals();
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

    /// The first signal received while installed, or 0.
    static int Received();
    /// How a run ended by `signal` exits: 128 + its number, as shells report a kill.
    static int ExitCode(int signal) { return 128 + signal; }
};

}  // namespace es::app
