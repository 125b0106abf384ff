// The commands behind `emberstaff play` and `emberstaff check` (sim: SimRun.h).
// Each returns the process exit code and writes only to the streams given.
#pragma once

#include <iosfwd>

#include "app/CommandLine.h"

namespace es::app {

int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& err);
int RunCheck(const CheckOptions& options, std::ostream& out, std::ostream& err);

/// Parses and runs a whole command line (what main does).
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace es::app
