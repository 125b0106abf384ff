/*
 * Prepares a run before its first frame: opens the progress store, writes the command-line choices
 * into it, and gets the first scene into the engine. The Apply functions write plain store keys or
 * service settings, so they take effect through whatever reads those later. Scenes load in two
 * ways: InstallScenes gives the scene manager a factory that throws on problems, while
 * OpenFirstScene loads directly and returns the problems as text.
 */
#include "app/Startup.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/SceneManager.h"
#include "platform/services/Services.h"
#include "platform/store/ProgressStore.h"
#include "progress/StoreKeys.h"

namespace es::app {

namespace {

// The separator goes in only once there is text, so {"a", "b"} becomes "a", a line break, two
// spaces and "b". The caller indents the first line itself.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += (out.empty() ? "" : "\n  ") + line;
    return out;
}

}  // namespace

std::unique_ptr<platform::ProgressStore> OpenStore(const std::optional<std::filesystem::path>& path,
                                                   bool durable, std::ostream& err, bool* unusable,
                                                   const char* command, bool* refused) {
    // Both flags are cleared first, so the early return for a memory store leaves them false.
    if (unusable) *unusable = false;
    if (refused) *refused = false;
    if (!path && !durable) return platform::ProgressStore::InMemory();
    const std::filesystem::path file = path ? *path : platform::ProgressStore::DefaultPath();
    platform::ProgressStore::OpenResult opened = platform::ProgressStore::Open(file, game::StoreRules());
    // The store's own texts name the file and say what happens next: each is said once, as it stands.
    if (!opened.warning.empty()) err << "emberstaff: " << opened.warning << "\n";
    // Refusal needs a named file and a caller that passed both `command` and `refused`; otherwise
    // the error is only printed and the run goes on.
    if (!opened.error.empty() && path && command && refused) {
        std::string why = opened.error;
        // The store's closing remark about progress not being saved is cut off here, since a
        // refused command does not go on to play. The size check keeps the subtraction from
        // wrapping around on a shorter message.
        const std::string_view tail = platform::ProgressStore::kNotSaved;
        if (why.size() >= tail.size() && why.compare(why.size() - tail.size(), tail.size(), tail) == 0)
            why.resize(why.size() - tail.size());
        err << command << ": cannot use --store: " << why << "\n";
        *refused = true;
    } else if (!opened.error.empty()) {
        err << "emberstaff: " << opened.error << "\n";
    }
    if (unusable) *unusable = !opened.error.empty();
    // A failed open still returns a store, even after a refusal, so the caller has to look at
    // `refused` and not at the pointer.
    if (!opened.store) return platform::ProgressStore::InMemory();
    return std::move(opened.store);
}

void ApplyLanguage(platform::ProgressStore& store, Language language) {
    // Both flags are written each time, which clears an earlier choice kept in a durable store.
    // Any other language leaves both at 0.
    game::keys::Ukr.Set(store, language == Language::Ukrainian ? 1 : 0);
    game::keys::Rus.Set(store, language == Language::Russian ? 1 : 0);
    game::keys::LanguageSelected.Set(store, 1);
}

void ApplyAds(platform::Engine& engine, const std::string& mode) {
    auto& settings = engine.Get<platform::ServiceSettings>();
    using Outcome = platform::ServiceSettings::Outcome;
    // Any mode not named here, "offline" included, keeps the Reward outcome; offline differs only
    // in reachability, which is set in the settings and in the Reachability service alike.
    settings.adOutcome = mode == "closed"   ? Outcome::Closed
                         : mode == "nofill" ? Outcome::NoFill
                                            : Outcome::Reward;
    settings.reachable = mode != "offline";
    engine.Get<platform::Reachability>().SetReachable(settings.reachable);
}

void ApplyDifficulty(platform::ProgressStore& store, Difficulty difficulty) {
    game::keys::Painful.Set(store, difficulty == Difficulty::Painful ? 1 : 0);
    game::keys::Fatal.Set(store, difficulty == Difficulty::Fatal ? 1 : 0);
}

void ApplyStartingLevel(platform::ProgressStore& store, int level) {
    // The battle's Levels loads the row of this level and writes its base values when it starts.
    game::keys::lvl.Set(store, level);
    game::keys::currentExp.Set(store, 0.0f);
}

void ApplyStartingPerks(platform::ProgressStore& store, const std::vector<std::string>& perks) {
    game::keys::FeatureReset3d.Set(store, 1);
    // Walks the known perk flags and not the given names, so an unknown name changes nothing and a
    // repeated one does no harm. Perks not named keep their stored value.
    for (const game::IntKey* perk : game::PerkFlags())
        if (std::find(perks.begin(), perks.end(), perk->name()) != perks.end()) perk->Set(store, 1);
}

void InstallScenes(platform::Engine& engine, const std::filesystem::path& assetsDir) {
    engine.Get<platform::AssetDb>().SetAssetsDir(assetsDir);
    // The factory captures nothing and uses the engine it is handed, so it holds no reference that
    // could outlive this call.
    engine.Get<platform::SceneManager>().SetFactory(
        [](platform::Engine& e, int buildIndex) -> std::unique_ptr<platform::Scene> {
            platform::SceneLoadResult result = platform::SceneLoader(e).LoadBuildIndex(buildIndex);
            // A scene with problems is not played half-built: the messages say what to fix.
            if (!result.errors.empty()) throw std::runtime_error(JoinLines(result.errors));
            return std::move(result.scene);
        });
}

std::string OpenFirstScene(platform::Engine& engine, const std::filesystem::path& assetsDir,
                           std::optional<int> requested, int preferred, std::ostream& err) {
    platform::SceneLoader loader(engine);
    const platform::BuildTable table = loader.ReadBuildTable();
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. A blank entry in the table counts as not listed.
    auto listed = [&table](int index) {
        return index >= 0 && static_cast<size_t>(index) < table.scenes.size() &&
               !table.scenes[static_cast<size_t>(index)].empty();
    };
    platform::SceneLoadResult result;
    if (requested) {
        // Errors in the table stop only an explicit request. Without one, the demo scene can still
        // be loaded straight from its file.
        if (!table.errors.empty()) return JoinLines(table.errors);
        if (!listed(*requested))
            return "build index " + std::to_string(*requested) + " is not in " +
                   platform::AssetDb::DisplayName(loader.BuildTableFile()) + " (it lists " +
                   std::to_string(table.scenes.size()) + " scenes)";
        result = loader.LoadBuildIndex(*requested);
    } else {
        if (listed(preferred)) {
            result = loader.LoadBuildIndex(preferred);
            if (!result.ok()) {
                // Say why, then show something rather than nothing.
                err << "emberstaff: scene " << preferred << " does not load:\n  " << JoinLines(result.errors)
                    << "\nemberstaff: showing the demo scene instead\n";
                // Drops the failed result along with its errors, so the demo branch below runs and
                // the final check judges the demo alone.
                result = {};
            }
        }
        if (!result.scene) {
            // The demo is loaded by its build index when the table lists it, the last entry
            // winning if there are several, and by file path otherwise.
            int demo = -1;
            for (size_t i = 0; i < table.scenes.size(); ++i)
                if (table.scenes[i] == kDemoSceneFile) demo = static_cast<int>(i);
            result = demo >= 0 ? loader.LoadBuildIndex(demo)
                               : loader.LoadFile(assetsDir / "scenes" / kDemoSceneFile);
        }
    }
    if (!result.errors.empty()) return JoinLines(result.errors);
    if (!result.scene) return "the scene could not be built";
    // The engine receives the scene only after both checks, so a failed call leaves its current
    // scene as it was.
    engine.SetScene(std::move(result.scene));
    return {};
}

}  // namespace es::app
