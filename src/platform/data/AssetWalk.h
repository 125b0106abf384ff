// One walk over the authored data for the game's own checks: every template
// built and every scene loaded, each root object handed to the check with the
// file it came from. The checks of spells, enemies, control and spawners look
// at the same objects; only what they look for differs.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace es::platform {

class GameObject;
class Scene;
class Template;

/// One root object of the assets: a template's (built into `scratch`) or a scene's.
struct AssetRoot {
    const std::string& file;  ///< the file's display name, for messages
    Scene& scratch;           ///< where a check may build further templates
    GameObject& root;
    bool fromTemplate;
};

/// Builds every template, then loads every scene of `assetsDir` but the build
/// table (in name order), and hands each root object to `visit`. Files that do
/// not load are skipped: the asset check names their faults. Nothing happens for
/// a folder that is not there.
void ForEachAssetRoot(const std::filesystem::path& assetsDir, const std::function<void(const AssetRoot&)>& visit);

/// Whether `root` or anything below it passes `test`.
bool AnyInTree(const GameObject& root, const std::function<bool(const GameObject&)>& test);
/// Builds `templ` into `scratch` and asks AnyInTree of what it built (false when
/// it builds nothing): whether a spell's effect deals damage, a boss carries its mark.
bool TemplateBuildsAny(const Template& templ, Scene& scratch, const std::function<bool(const GameObject&)>& test);

}  // namespace es::platform
