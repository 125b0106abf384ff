// emberstaff: the game's command line (play, sim, check).
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/Commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return es::app::RunCommandLine(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        // Nothing should get here; if something does, say so plainly instead of aborting.
        std::cerr << "emberstaff: internal error: " << e.what() << "\n";
        return 1;
    }
}
