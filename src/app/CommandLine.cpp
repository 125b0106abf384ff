#include "app/CommandLine.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/OptionSet.h"
#include "frontend/InputRouter.h"

namespace es::app {

namespace {

constexpr int kMaxSceneIndex = 9999;
constexpr int kMaxFrames = 10'000'000;
constexpr double kMaxSimSeconds = 1.0e7;  // about 116 days of game time
constexpr int kMaxLevel = 190;            // the level table's last row

std::optional<Language> LanguageFromCode(const std::string& code) {
    if (code == "en") return Language::English;
    if (code == "uk") return Language::Ukrainian;
    if (code == "ru") return Language::Russian;
    return std::nullopt;
}

// "1280x720" (also "1280X720"): whole numbers within the sizes a window can have.
std::string ParseSize(std::string_view text, int& width, int& height) {
    size_t x = text.find_first_of("xX");
    auto whole = [](std::string_view part, int& out) {
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return ec == std::errc() && end == part.data() + part.size() && !part.empty();
    };
    int w = 0;
    int h = 0;
    if (x == std::string_view::npos || !whole(text.substr(0, x), w) || !whole(text.substr(x + 1), h))
        return "'" + std::string(text) + "' is not a size like 1280x720";
    if (w < 160 || h < 90 || w > 7680 || h > 4320)
        return "'" + std::string(text) + "' is out of range (160x90..7680x4320)";
    width = w;
    height = h;
    return {};
}

std::optional<Difficulty> DifficultyFromName(const std::string& name) {
    if (name == "normal") return Difficulty::Normal;
    if (name == "painful") return Difficulty::Painful;
    if (name == "fatal") return Difficulty::Fatal;
    return std::nullopt;
}

// The menu and screen keys of the key file, as "key button" pairs in file order;
// empty when the file is missing or unreadable (the window reports that itself).
std::string KeyFileHelp(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return {};
    nlohmann::ordered_json keys = nlohmann::ordered_json::parse(in, nullptr, false);
    if (!keys.is_object() || keys.empty()) return {};
    std::string out = "\nScreens add keys of their own (" + file.filename().string() + "):\n";
    size_t column = 0;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (!it.value().is_string()) continue;
        const std::string entry = it.key() + " " + it.value().get<std::string>();
        if (column > 0 && column + 2 + entry.size() > 80) {
            out += ",\n";
            column = 0;
        } else if (column > 0) {
            out += ", ";
            column += 2;
        }
        out += entry;
        column += entry.size();
    }
    return out + ".";
}

Invocation Exit(int code, std::string out, std::string err) {
    Invocation inv;
    inv.exitCode = code;
    inv.out = std::move(out);
    inv.err = std::move(err);
    return inv;
}

// Runs the option table; fills `inv` with the help or the error when there is one.
bool ParseOptions(OptionSet& options, const std::vector<std::string>& args, Invocation& inv) {
    OptionSet::Result r = options.Parse(args);
    if (r.help) {
        inv = Exit(0, options.Usage(), "");
        return false;
    }
    if (!r.error.empty()) {
        inv = Exit(kUsageError, "", options.command() + ": " + r.error + "\n");
        return false;
    }
    return true;
}

Invocation ParsePlay(const std::vector<std::string>& args, const std::filesystem::path& defaultAssets) {
    Invocation inv;
    PlayOptions& o = inv.play;
    o.assets = defaultAssets;
    std::string assets, store, screenshot, lang;
    int scene = 0;
    OptionSet options("emberstaff play",
                      "Opens the game window at the menu (or at --scene). With --screenshot it draws\n"
                      "headless, without a display, and saves the last frame as a PNG file.\n"
                      "\n"
                      "Mouse, touch and keys press the on-screen buttons. Keys:\n" +
                          frontend::DefaultKeyHelp() + "\nF11 switches full screen." +
                          KeyFileHelp(defaultAssets / "settings" / "keys.json"));
    options.Int("scene", "N", &scene, 0, kMaxSceneIndex, "start at build index N instead of the menu")
        .Choice("lang", {"en", "uk", "ru"}, &lang, "set the interface language before the scene loads")
        .Text("store", "PATH", &store, "the progress file (default: the user's data directory)")
        .Text("screenshot", "FILE", &screenshot, "render headless and save the last frame to FILE (PNG)")
        .Int("frames", "N", &o.frames, 1, kMaxFrames,
             "run N frames, then stop (with --screenshot: default 30)")
        .Custom(
            "size", "WxH", [&o](std::string_view v) { return ParseSize(v, o.width, o.height); },
            "window or picture size in pixels (default 1280x720)")
        .Flag("mute", &o.mute, "play no sound")
        .Text("assets", "DIR", &assets, "the assets directory");
    if (!ParseOptions(options, args, inv)) return inv;
    inv.kind = Invocation::Kind::Play;
    if (options.Given("scene")) o.scene = scene;
    if (options.Given("lang")) o.language = LanguageFromCode(lang);
    if (options.Given("store")) o.store = store;
    if (options.Given("assets")) o.assets = assets;
    o.screenshot = screenshot;
    if (!o.screenshot.empty() && !options.Given("frames")) o.frames = 30;
    return inv;
}

Invocation ParseSim(const std::vector<std::string>& args, const std::filesystem::path& defaultAssets) {
    Invocation inv;
    SimOptions& o = inv.sim;
    o.assets = defaultAssets;
    std::string assets, store, lang, difficulty, screenshot;
    int scene = 0;
    int level = 1;
    OptionSet options("emberstaff sim",
                      "Runs a scene headless at a fixed 1/60 s frame and prints a summary. The run is\n"
                      "the same for the same seed. The progress store is in memory unless --store is given.\n"
                      "On the battle the heroine plays herself; on a skill screen (2, 6) the attribute\n"
                      "points and then the crystals are spent through its buttons from 0.5 s on.");
    options.Int("scene", "N", &scene, 0, kMaxSceneIndex, "build index to run (default: the battle, 1)")
        .Number("seconds", "S", &o.seconds, 0.0, kMaxSimSeconds, "game seconds to run (default 60)")
        .Unsigned("seed", "K", &o.seed, "seed of the random source (default 1)")
        .Text("store", "PATH", &store, "use this progress file instead of a throw-away store")
        .Choice("lang", {"en", "uk", "ru"}, &lang, "set the interface language before the scene loads")
        .Choice("difficulty", {"normal", "painful", "fatal"}, &difficulty,
                "set the difficulty before the scene loads (default: the store's, normal when new)")
        .Int("level", "N", &level, 1, kMaxLevel, "the heroine's starting level (throw-away store only)")
        .Text("screenshot", "FILE", &screenshot, "draw the last frame headless and save it to FILE (PNG)")
        .Number("at", "SECONDS", &o.screenshotAt, 0.0, kMaxSimSeconds,
                "with --screenshot: draw the frame at this game time instead of the last")
        .Flag("json", &o.json, "print the summary as JSON")
        .Text("assets", "DIR", &assets, "the assets directory");
    if (!ParseOptions(options, args, inv)) return inv;
    // A chosen level would overwrite the player's progress: only a throw-away store may start anywhere.
    if (options.Given("level") && options.Given("store"))
        return Exit(kUsageError, "",
                    "emberstaff sim: --level sets up a throw-away store; it cannot be used with --store\n");
    inv.kind = Invocation::Kind::Sim;
    if (options.Given("scene")) o.scene = scene;
    if (options.Given("store")) o.store = store;
    if (options.Given("lang")) o.language = LanguageFromCode(lang);
    if (options.Given("difficulty")) o.difficulty = DifficultyFromName(difficulty);
    if (options.Given("level")) o.level = level;
    o.screenshot = screenshot;
    if (options.Given("at") && screenshot.empty())
        return Exit(kUsageError, "", "emberstaff sim: --at needs --screenshot FILE\n");
    if (!options.Given("at")) o.screenshotAt = -1.0;
    // A frame after the run's end would never be drawn: run until it.
    if (options.Given("at") && !options.Given("seconds")) o.seconds = o.screenshotAt;
    if (options.Given("at") && o.screenshotAt > o.seconds)
        return Exit(kUsageError, "", "emberstaff sim: --at is after the end of the run (--seconds)\n");
    if (options.Given("assets")) o.assets = assets;
    return inv;
}

Invocation ParseCheck(const std::vector<std::string>& args, const std::filesystem::path& defaultAssets) {
    Invocation inv;
    inv.check.assets = defaultAssets;
    std::string assets;
    OptionSet options("emberstaff check",
                      "Loads every scene and template file and reports every problem found.\n"
                      "Exit code 0 when all files are fine, 1 when any has a problem.");
    options.Text("assets", "DIR", &assets, "the assets directory to check");
    if (!ParseOptions(options, args, inv)) return inv;
    inv.kind = Invocation::Kind::Check;
    if (options.Given("assets")) inv.check.assets = assets;
    return inv;
}

Invocation ParsePoses(const std::vector<std::string>& args, const std::filesystem::path& defaultAssets) {
    Invocation inv;
    inv.poses.assets = defaultAssets;
    std::string assets, out;
    OptionSet options("emberstaff poses",
                      "Draws every character's look in each of its poses, at four moments of each,\n"
                      "into one PNG per look (headless).");
    options.Text("out", "DIR", &out, "the folder to write the pictures to (required)")
        .Text("assets", "DIR", &assets, "the assets directory");
    if (!ParseOptions(options, args, inv)) return inv;
    if (out.empty()) return Exit(kUsageError, "", "emberstaff poses: --out DIR is required\n");
    inv.kind = Invocation::Kind::Poses;
    inv.poses.out = out;
    if (options.Given("assets")) inv.poses.assets = assets;
    return inv;
}

}  // namespace

std::string TopUsage() {
    return "usage: emberstaff <command> [options]\n"
           "\n"
           "commands:\n"
           "  play    open the game window (or render headless with --screenshot)\n"
           "  sim     run a scene headless and print a summary\n"
           "  check   validate every scene and template file\n"
           "  poses   draw every character's poses to pictures\n"
           "\n"
           "'emberstaff <command> --help' shows the options of a command.\n";
}

const char* LanguageCode(Language language) {
    switch (language) {
        case Language::Ukrainian:
            return "uk";
        case Language::Russian:
            return "ru";
        case Language::English:
            break;
    }
    return "en";
}

const char* DifficultyName(Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::Painful:
            return "painful";
        case Difficulty::Fatal:
            return "fatal";
        case Difficulty::Normal:
            break;
    }
    return "normal";
}

Invocation ParseCommandLine(const std::vector<std::string>& args,
                            const std::filesystem::path& defaultAssets) {
    if (args.empty()) return Exit(kUsageError, "", "emberstaff: no command given\n" + TopUsage());
    const std::string& command = args.front();
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h" || command == "help") return Exit(0, TopUsage(), "");
    if (command == "play") return ParsePlay(rest, defaultAssets);
    if (command == "sim") return ParseSim(rest, defaultAssets);
    if (command == "check") return ParseCheck(rest, defaultAssets);
    if (command == "poses") return ParsePoses(rest, defaultAssets);
    return Exit(kUsageError, "", "emberstaff: unknown command '" + command + "'\n" + TopUsage());
}

}  // namespace es::app
