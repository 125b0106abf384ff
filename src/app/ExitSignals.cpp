/*
 * Records the first termination signal in a process-wide flag for callers to poll, restoring the
 * previous handlers on destruction.
 */
#include "app/ExitSignals.h"

#include <signal.h>

namespace es::app {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t g_received = 0;
// Slot i pairs with kSignals[i]; the loops' 3 must match both arrays.
struct sigaction g_previous[3];

void Note(int signal) {
    if (g_received == 0) g_received = signal;
}

}  // namespace

ExitSignals::ExitSignals() {
    // Cleared before installing, so a signal arriving between the sigaction calls is kept.
    g_received = 0;
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // the second one is not caught
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

ExitSignals::~ExitSignals() {
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

int ExitSignals::Received() {
    return g_received;
}

}  // namespace es::app
