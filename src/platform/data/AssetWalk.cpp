/*
 * Sets up a private engine with its own asset database and scratch scene, then hands a callback
 * the roots of the templates first and those of the scene files after them. Template roots are
 * built into the one scratch scene, while a loaded scene is released at the end of its turn of the
 * loop. A visitor must therefore not keep the root or the file name it is given. The two tree
 * helpers serve such visitors: they search an object and what lies below it.
 */
#include "platform/data/AssetWalk.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "platform/scene/Template.h"
#include "platform/store/ProgressStore.h"

namespace es::platform {

namespace fs = std::filesystem;

void ForEachAssetRoot(const fs::path& assetsDir, const std::function<void(const AssetRoot&)>& visit) {
    std::error_code ec;
    if (!fs::is_directory(assetsDir, ec)) return;
    Engine engine(ProgressStore::InMemory(), std::make_unique<SeededRandom>(1));
    AssetDb& db = engine.Set(std::make_unique<AssetDb>(assetsDir));
    Scene scratch(engine, "asset check");

    for (const std::string& name : db.TemplateNames()) {
        AssetDb::TemplateResult loaded = db.LoadTemplate(name);
        if (!loaded.templ) continue;
        GameObject* root = loaded.templ->Build(scratch);
        if (!root) continue;
        const std::string file = AssetDb::DisplayName(db.TemplateFile(name));
        visit({file, scratch, *root, true});
    }

    std::vector<fs::path> scenes;
    if (fs::is_directory(db.scenesDir(), ec))
        for (const auto& entry : fs::directory_iterator(db.scenesDir(), ec))
            if (entry.is_regular_file(ec) && entry.path().extension() == ".json") scenes.push_back(entry.path());
    // Directory iteration has no set order; sorting makes visits, and so messages, come in the
    // same order on each run.
    std::sort(scenes.begin(), scenes.end());
    SceneLoader loader(engine, db);
    for (const fs::path& path : scenes) {
        if (path == loader.BuildTableFile()) continue;
        SceneLoadResult result = loader.LoadFile(path);
        if (!result.scene) continue;
        const std::string file = AssetDb::DisplayName(path);
        for (GameObject* root : result.scene->roots()) visit({file, scratch, *root, false});
    }
}

bool AnyInTree(const GameObject& root, const std::function<bool(const GameObject&)>& test) {
    if (test(root)) return true;
    // The parent is tested before its children, and the search ends at the first match.
    return std::any_of(root.children().begin(), root.children().end(),
                       [&](const GameObject* child) { return AnyInTree(*child, test); });
}

bool TemplateBuildsAny(const Template& templ, Scene& scratch, const std::function<bool(const GameObject&)>& test) {
    const GameObject* root = templ.Build(scratch);
    return root && AnyInTree(*root, test);
}

}  // namespace es::platform
