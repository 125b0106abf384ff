// What `emberstaff check` asks of the heroine's spells beyond well-formed files:
// every spell and effect template that flies or deals damage has the collider
// it needs to meet anything, a flying spell that ends in an impact has one that
// carries the damage, every caster in a scene has a spell to cast, a mine falls,
// settles, can be run into and leaves a blast that hurts and goes away, the
// dive has its landing blast and the clean-up that ends it, a bat familiar
// leaves a burst that hurts, the mind-control cast has its bats and their five
// markers, and the feature shop has every button and label it drives. A
// template that passes the loader but would fly through everything, or hurt
// nobody, is named here with the file, the object and the component.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace es::game {

/// Every problem of the spell templates under `assetsDir`/templates and of the
/// casters in the scenes under `assetsDir`/scenes; empty when all is well. Files that
/// do not load at all are left to the loader's own check.
std::vector<std::string> CheckSpellAssets(const std::filesystem::path& assetsDir);

}  // namespace es::game
