// What `emberstaff check` asks of the enemies' hazards beyond well-formed files:
// a blast has a trigger region on a layer that meets whom it hurts, a
// mine has a solid collider that whom it waits for can run into and a burst that
// hurts them, a bat's dodge knows its bat and sees the heroine's spells, and a
// kill zone is a region (and a clearing zone knows where to put the heroine).
// Each problem names the file, the object and the component.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace es::game {

/// Every problem of those hazards in the templates and scenes under `assetsDir`;
/// empty when all is well. Files that do not load at all are left to the loader's check.
std::vector<std::string> CheckEnemyHazards(const std::filesystem::path& assetsDir);

}  // namespace es::game
