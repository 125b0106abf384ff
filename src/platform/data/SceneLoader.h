// Scene files: reads a scene (by file, or by build index through
// assets/scenes/build.json) into a new Scene whose objects are dormant until the
// engine takes the scene (Engine::SetScene spawns them, every Awake before any
// Start). Problems never throw: they come back as messages naming the file, the
// object path and the field, every problem of the file at once.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace es::platform {

class AssetDb;
class Engine;
class Scene;

struct SceneLoadResult {
    /// Null when the file could not be read or parsed at all; otherwise built as far
    /// as the file allows (a bad field keeps its default, a bad object is left out).
    std::unique_ptr<Scene> scene;
    /// Every problem found: in the file itself and in the templates it uses.
    std::vector<std::string> errors;

    bool ok() const { return scene && errors.empty(); }
};

/// assets/scenes/build.json: {"scenes": ["menu.json", "battle.json", ...]}; the
/// position in the list is the build index, names are relative to assets/scenes.
struct BuildTable {
    std::vector<std::string> scenes;
    std::vector<std::string> errors;
};

class SceneLoader {
  public:
    /// Loads through the engine's asset database (engine.Get<AssetDb>()).
    explicit SceneLoader(Engine& engine);
    SceneLoader(Engine& engine, AssetDb& db);

    /// A scene file anywhere; the scene is named after the file ("battle").
    SceneLoadResult LoadFile(const std::filesystem::path& file, int buildIndex = -1);
    /// A scene given as text (tests, tools); `fileName` names it in messages.
    SceneLoadResult LoadText(std::string_view text, const std::string& fileName, int buildIndex = -1);
    /// The scene at `buildIndex` in build.json.
    SceneLoadResult LoadBuildIndex(int buildIndex);
    BuildTable ReadBuildTable();
    std::filesystem::path BuildTableFile() const;

  private:
    SceneLoadResult Load(std::string_view text, const std::string& display, const std::string& sceneName,
                         int buildIndex);

    Engine& engine_;
    AssetDb& db_;
};

/// Loads every scene and template under `assetsDir` (and checks build.json) without
/// running anything, and returns every problem; empty when all is well. This is what
/// `emberstaff check` runs.
std::vector<std::string> CheckAssets(const std::filesystem::path& assetsDir);

}  // namespace es::platform
