// What `emberstaff check` asks of the levitation and mind-control data beyond
// well-formed files: every enemy that mind control may take carries the
// controlled strike and scheduler its walk switches to; rangers have their
// shooters, whose projectiles can fly and meet their foe (the heroine for the
// ordinary one, the enemies and never her for the controlled one); and the two
// area casters of a scene have an area that switches on over the enemies with the
// tag they react to. Each problem names the file, the object and the component.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace es::game {

/// Every problem of the enemy templates under `assetsDir`/templates and of the area
/// casters in the scenes under `assetsDir`/scenes; empty when all is well. Files that
/// do not load at all are left to the loader's own check.
std::vector<std::string> CheckControlAssets(const std::filesystem::path& assetsDir);

}  // namespace es::game
