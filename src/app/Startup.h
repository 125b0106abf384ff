// What `play` and `sim` share before the first frame: the progress store, the
// language chosen on the command line, and scenes by build index from the
// assets folder.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace es::platform {
class Engine;
class ProgressStore;
}  // namespace es::platform

namespace es::app {

/// Build indices the app itself knows: the menu opens the game and the battle
/// is what `sim` runs. The demo scene (scenes/demo.json, wherever build.json
/// lists it) shows the drawing when neither exists.
inline constexpr int kMenuSceneIndex = 0;
inline constexpr int kBattleSceneIndex = 1;
inline constexpr const char* kDemoSceneFile = "demo.json";

/// The durable store at `path`; with no path, the default file when `durable`,
/// else a throw-away store in memory. Warnings (a corrupt file set aside) and
/// errors (no file could be used: play goes on in memory) go to `err`, once.
/// A file named on the command line that cannot be used is an error of the
/// command: then `refused` is set, the message says so for `command`, and the
/// caller stops. `unusable` (when given) tells whether progress will be saved.
std::unique_ptr<platform::ProgressStore> OpenStore(const std::optional<std::filesystem::path>& path,
                                                   bool durable, std::ostream& err, bool* unusable = nullptr,
                                                   const char* command = nullptr, bool* refused = nullptr);

/// Writes the language flags the labels read ("Ukr", "Rus") and marks the
/// language as chosen, so the first-run language panel does not ask again.
void ApplyLanguage(platform::ProgressStore& store, Language language);

/// Writes the difficulty flags the growth and the spawners read ("Painful", "Fatal").
void ApplyDifficulty(platform::ProgressStore& store, Difficulty difficulty);
/// Starts the heroine at `level` with no experience gathered in it.
void ApplyStartingLevel(platform::ProgressStore& store, int level);
/// Gives the heroine the perks named by their store keys, as if bought, and marks the
/// one-time feature reset as done so the first scene does not take them back.
void ApplyStartingPerks(platform::ProgressStore& store, const std::vector<std::string>& perks);
/// How the simulated rewarded videos behave for this run, for trying the failure
/// paths by hand: "reward" (watched to the end), "closed" (always closed before
/// the end: no reward), "nofill" (no video ever loads) or "offline" (no network).
void ApplyAds(platform::Engine& engine, const std::string& mode);
/// Points the engine's scene manager at the scene files of `assetsDir`.
void InstallScenes(platform::Engine& engine, const std::filesystem::path& assetsDir);

/// Opens the first scene now: `requested` when given; otherwise `preferred` when
/// it loads (its problems go to `err`), else the demo scene. Returns what went
/// wrong (every problem of the file), or empty.
std::string OpenFirstScene(platform::Engine& engine, const std::filesystem::path& assetsDir,
                           std::optional<int> requested, int preferred, std::ostream& err);

}  // namespace es::app
