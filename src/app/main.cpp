// emberstaff: the game's command line (play, sim, check).
#include <cstdio>

int main(int, char**) {
    std::puts("emberstaff: not playable yet");
    return 0;
}
