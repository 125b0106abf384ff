// Pictures of the art for looking at it: every character's look in each of its
// poses at several moments, one PNG per look, drawn headless through the same
// drawer as the game.
#pragma once

#include <filesystem>
#include <iosfwd>

namespace es::frontend {

/// Writes OUT/<look>.png for every look that has poses. Returns 0, or 1 after
/// telling `err` what could not be drawn or written.
int DrawPoseSheets(const std::filesystem::path& assets, const std::filesystem::path& outDir,
                   std::ostream& out, std::ostream& err);

}  // namespace es::frontend
