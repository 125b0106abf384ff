// The asset database: where the authored files live, how they are read, and the
// cache of templates. Each template file is parsed and checked once, then
// instantiated as often as play needs (enemies, projectiles, floating texts).
// It lives on the engine as a service (engine.Get<AssetDb>()), so it outlives
// every scene that instantiates its templates.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Template.h"

namespace es::platform {

class Engine;
class Scene;
struct TemplateEntry;
struct LinkCheck;
struct CompiledScene;

/// The assets folder compiled in (ES_ASSETS_DIR), unless the environment variable
/// EMBERSTAFF_ASSETS names another.
std::filesystem::path DefaultAssetsDir();

/// What reading one file gave: its text, or why there is none.
struct FileText {
    enum class Status { Ok, Missing, Unreadable };
    Status status = Status::Missing;
    std::string text;
    std::string error;  ///< for Unreadable: what went wrong
};

class AssetDb {
  public:
    /// Layer index by name, -1 for a name the layer table does not know.
    using LayerResolver = std::function<int(std::string_view name)>;
    /// Reads one file. Tests and the fuzzer serve files from memory through this.
    using FileReader = std::function<FileText(const std::filesystem::path& file)>;

    /// Larger files are refused rather than read into memory.
    static constexpr size_t kMaxFileBytes = 16u * 1024u * 1024u;

    AssetDb();
    explicit AssetDb(std::filesystem::path assetsDir);
    ~AssetDb();
    AssetDb(const AssetDb&) = delete;
    AssetDb& operator=(const AssetDb&) = delete;

    const std::filesystem::path& assetsDir() const { return assetsDir_; }
    std::filesystem::path scenesDir() const { return assetsDir_ / "scenes"; }
    std::filesystem::path templatesDir() const { return assetsDir_ / "templates"; }
    /// The file of a template name: "enemies/Knight" -> templates/enemies/Knight.json.
    std::filesystem::path TemplateFile(std::string_view name) const;
    /// Points at another assets folder and drops the template cache.
    void SetAssetsDir(std::filesystem::path dir);

    /// Another layer table; compiled scenes kept so far are dropped (they hold layer indices).
    void SetLayerResolver(LayerResolver resolver);
    int LayerOf(std::string_view name) const;

    void SetFileReader(FileReader reader);
    FileText Read(const std::filesystem::path& file) const;
    /// How messages name a file: relative to the working folder when inside it, else absolute.
    static std::string DisplayName(const std::filesystem::path& file);

    struct TemplateResult {
        TemplateRef templ;                ///< null when the template cannot be built
        std::vector<std::string> errors;  ///< its problems and those of the templates it uses
    };
    /// The template "enemies/Knight", loaded and checked on first use.
    TemplateResult LoadTemplate(std::string_view name);
    /// Every template name with a file under templates/, sorted.
    std::vector<std::string> TemplateNames() const;
    /// Forgets every cached template and compiled scene (templates already handed out
    /// keep working, but their references to other templates read as none).
    void ClearCache();

    // ---- for the loader ------------------------------------------------------------------
    /// The entry of a template referenced lazily: created and queued on first sight.
    std::shared_ptr<TemplateEntry> Reference(std::string_view name);
    /// The entry of a template used in place, loaded now. Null with `error` set when
    /// that would go round in a circle or nest too deep.
    std::shared_ptr<TemplateEntry> LoadNow(std::string_view name, int nesting, std::string& error);
    /// Loads every queued template and then checks the references that waited for them.
    void LoadQueued();
    /// Runs `checks` (after LoadQueued) and appends the failures to `errors`.
    static void RunLinkChecks(std::vector<LinkCheck>& checks, std::vector<std::string>& errors);
    /// The problems of the templates reachable from `uses`, each template once.
    static void CollectProblems(const std::vector<std::weak_ptr<TemplateEntry>>& uses,
                                std::vector<std::string>& out);
    /// The scene compiled from exactly `text`, when one was kept; else null.
    std::shared_ptr<const CompiledScene> CompiledSceneFor(std::string_view text) const;
    /// Keeps a scene compiled without a problem, for the next load of the same text.
    void KeepCompiledScene(std::shared_ptr<const CompiledScene> scene);
    /// How many compiled scenes are kept at most (the latest ones).
    static constexpr size_t kMaxCompiledScenes = 8;

  private:
    void LoadEntry(TemplateEntry& entry, int nesting);
    Scene& ScratchScene();

    std::filesystem::path assetsDir_;
    LayerResolver layers_;
    FileReader reader_;
    std::map<std::string, std::shared_ptr<TemplateEntry>, std::less<>> templates_;
    std::deque<std::shared_ptr<TemplateEntry>> queue_;
    std::vector<std::shared_ptr<const CompiledScene>> compiledScenes_;  ///< oldest first
    std::vector<std::string> loadingChain_;  ///< in-place uses being loaded, outermost first
    bool draining_ = false;
    // Templates are checked by building them once into a scene of their own.
    std::unique_ptr<Engine> scratchEngine_;
    std::unique_ptr<Scene> scratchScene_;
};

}  // namespace es::platform
