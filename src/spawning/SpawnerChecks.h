// What `emberstaff check` asks of the timed, boss and layer spawners and of the
// boss templates beyond well-formed files: a boss lair has its boss, its spawn
// point and a trigger region to remove; a boss carries the marker the lair's
// rolls look for; a timed spawner's periods are above 0 (at 0 it would flood the
// level); a layer zone has its layer with both fades. Each problem names the
// file, the object and the component.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace es::game {

/// Every problem of the spawners in the scenes and of the boss templates under
/// `assetsDir`; empty when all is well. Files that do not load are left to the loader.
std::vector<std::string> CheckSpawnerAssets(const std::filesystem::path& assetsDir);

}  // namespace es::game
