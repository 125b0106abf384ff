// The emberstaff command line: `play`, `sim`, `replay`, `balance` and `check`, each with --help.
//
// Parsing never exits or prints: it returns what to run, or the text to show
// and the exit code (0 for help, 2 for a usage error), so every case can be
// tested as a table.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace es::app {

enum class Language { English, Ukrainian, Russian };
enum class Difficulty { Normal, Painful, Fatal };

/// Exit code for a command line that cannot be run (bad option, bad value).
inline constexpr int kUsageError = 2;

struct PlayOptions {
    std::filesystem::path assets;
    std::optional<int> scene;  ///< build index; none: the menu
    std::optional<std::filesystem::path> store;
    std::optional<Language> language;
    std::filesystem::path screenshot;  ///< empty: an interactive window
    int frames = 0;                    ///< 0: until quit
    int width = 1280;
    int height = 720;
    bool mute = false;
    /// Non-empty: write a replay of the session here.
    std::filesystem::path record;
    /// How the simulated rewarded videos behave; empty: as the services settings say.
    std::string ads;
};

struct SimOptions {
    std::filesystem::path assets;
    std::optional<int> scene;  ///< build index; none: the battle if it loads, else the demo
    double seconds = 60.0;
    uint64_t seed = 1;
    std::optional<std::filesystem::path> store;
    std::optional<Language> language;
    /// Set before the scene loads; none: whatever the store holds (normal in a throw-away store).
    std::optional<Difficulty> difficulty;
    /// The heroine's starting level, in a throw-away store only.
    std::optional<int> level;
    /// Perks owned from the start (their store key names), in a throw-away store only.
    std::vector<std::string> perks;
    /// Non-empty: draw the last frame headless and save it here (PNG).
    std::filesystem::path screenshot;
    /// Game seconds at which the screenshot is drawn; below 0: after the last frame.
    double screenshotAt = -1.0;
    bool json = false;
    /// Non-empty: write a replay of the run here.
    std::filesystem::path record;
    /// How the simulated rewarded videos behave; empty: as the services settings say.
    std::string ads;
};

struct ReplayOptions {
    std::filesystem::path assets;
    std::filesystem::path file;
    /// Play it back in a window instead of headless.
    bool window = false;
    bool json = false;
    /// Play a replay of another game version or other assets anyway.
    bool force = false;
    int width = 1280;
    int height = 720;
};

struct BalanceOptions {
    std::filesystem::path assets;
    /// The emberstaff executable the runs are made with (this one, normally).
    std::filesystem::path exe;
    uint64_t firstSeed = 1;
    uint64_t lastSeed = 20;
    double seconds = 300.0;
    std::vector<Difficulty> difficulties = {Difficulty::Normal, Difficulty::Painful, Difficulty::Fatal};
    std::vector<int> levels = {1, 30};
    /// Perks every run starts with (store key names); empty: none.
    std::vector<std::string> perks;
    int jobs = 0;  ///< 0: one per core
    std::filesystem::path out = "balance.json";
    bool progress = true;
};

struct CheckOptions {
    std::filesystem::path assets;
};

struct PosesOptions {
    std::filesystem::path assets;
    std::filesystem::path out;
};

struct Invocation {
    enum class Kind { Exit, Play, Sim, Replay, Balance, Check, Poses };
    Kind kind = Kind::Exit;
    /// For Kind::Exit: the code to exit with, and what to print first.
    int exitCode = 0;
    std::string out;  ///< to standard output (help)
    std::string err;  ///< to standard error (usage errors)
    PlayOptions play;
    SimOptions sim;
    ReplayOptions replay;
    BalanceOptions balance;
    CheckOptions check;
    PosesOptions poses;
};

/// `args` excludes the program name. `defaultAssets` is used unless --assets is given.
Invocation ParseCommandLine(const std::vector<std::string>& args, const std::filesystem::path& defaultAssets);

/// The top-level usage text (commands and how to get their help).
std::string TopUsage();

const char* LanguageCode(Language language);
const char* DifficultyName(Difficulty difficulty);

}  // namespace es::app
