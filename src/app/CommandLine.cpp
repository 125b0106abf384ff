/*
 * Turns the words of a command line into an Invocation: either one command's filled-in options, or
 * a text to print with an exit code. ParseCommandLine picks a parser by the first word and hands
 * it the rest. Each parser binds an OptionSet to fields of the result and to locals, runs it
 * through ParseOptions, and only then copies the locals over and checks what the table alone does
 * not. The helpers that read lists, ranges and sizes return an empty string for success and the
 * error text otherwise.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/OptionSet.h"
#include "frontend/InputRouter.h"
#include "progress/StoreKeys.h"

namespace es::app {

namespace {

constexpr int kMaxSceneIndex = 9999;
constexpr int kMaxFrames = 10'000'000;
constexpr double kMaxSimSeconds = 1.0e7;  // about 116 days of game time
// Bounds both sim's --level and the list that ParseLevels reads, so the two commands accept the
// same levels.
constexpr int kMaxLevel = 190;            // the level table's last row

// The reverse of LanguageCode. The match is exact, so "EN" gives nullopt just as an unknown code
// does.
std::optional<Language> LanguageFromCode(const std::string& code) {
    if (code == "en") return Language::English;
    if (code == "uk") return Language::Ukrainian;
    if (code == "ru") return Language::Russian;
    return std::nullopt;
}

// "SwiftMage,BatSpawn" or "all": perk flags of the store, each named as its key.
std::string ParsePerks(std::string_view text, std::vector<std::string>& out) {
    // Names are gathered here and moved to `out` only at the end, so a list with one bad name
    // leaves `out` as it was.
    std::vector<std::string> list;
    // A name given twice is kept once, at its first place.
    auto add = [&list](const std::string& name) {
        if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
    };
    // Only the whole text "all" is the shorthand; within a longer list it is looked up as a perk's
    // name like any other part.
    if (text == "all") {
        for (const game::IntKey* perk : game::PerkFlags()) add(perk->name());
        out = std::move(list);
        return {};
    }
    size_t start = 0;
    // The test is <= so that an empty last part is still looked at. In "SwiftMage," the next start
    // is 10, equal to the size, and the empty name is refused. Without the comma the start becomes
    // 10 against a size of 9 and the loop ends.
    while (start <= text.size()) {
        // The last part has no comma after it: find gives npos, and min brings that down to the
        // end of the text.
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string part(text.substr(start, comma - start));
        bool known = false;
        for (const game::IntKey* perk : game::PerkFlags()) known = known || perk->name() == part;
        if (!known) {
            std::string names;
            for (const game::IntKey* perk : game::PerkFlags())
                names += (names.empty() ? "" : ", ") + perk->name();
            return "'" + part + "' is not a perk (" + names + ", or all)";
        }
        add(part);
        start = comma + 1;
    }
    out = std::move(list);
    return {};
}

// "1280x720" (also "1280X720"): whole numbers within the sizes a window can have.
std::string ParseSize(std::string_view text, int& width, int& height) {
    // Splits at the first x, so in "1x2x3" the height part is "2x3", which is refused because the
    // number ends before the text does.
    size_t x = text.find_first_of("xX");
    auto whole = [](std::string_view part, int& out) {
        // from_chars stops quietly at the first character that is no digit; comparing `end` with
        // the end of the part is what refuses "720p". A number too big for an int is reported
        // through `ec`.
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return ec == std::errc() && end == part.data() + part.size() && !part.empty();
    };
    int w = 0;
    int h = 0;
    if (x == std::string_view::npos || !whole(text.substr(0, x), w) || !whole(text.substr(x + 1), h))
        return "'" + std::string(text) + "' is not a size like 1280x720";
    // Negative numbers do parse as ints and are turned away here. The caller's width and height
    // are written only after this test, so a refused size changes neither.
    if (w < 160 || h < 90 || w > 7680 || h > 4320)
        return "'" + std::string(text) + "' is out of range (160x90..7680x4320)";
    width = w;
    height = h;
    return {};
}

// The reverse of DifficultyName, matched exactly. ParseDifficulties relies on nullopt to spot an
// unknown name.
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
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, which
    // the object test below catches. The ordered type is what keeps the pairs in file order.
    nlohmann::ordered_json keys = nlohmann::ordered_json::parse(in, nullptr, false);
    if (!keys.is_object() || keys.empty()) return {};
    std::string out = "\nScreens add keys of their own (" + file.filename().string() + "):\n";
    size_t column = 0;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        // An entry whose value is not a string is left out of the help; reading it as one would
        // throw.
        if (!it.value().is_string()) continue;
        const std::string entry = it.key() + " " + it.value().get<std::string>();
        // The 2 is the ", " that would go before the entry. At column 70 an entry of 8 characters
        // ends at 80 and stays on the line, while one of 9 would reach 81 and starts a new one.
        // Testing column > 0 keeps an entry longer than a line from leaving an empty line before
        // it.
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

// Builds the result for a run that ends at once, with text for standard output, for standard
// error, or for neither. The kind keeps its default, as no command was accepted.
Invocation Exit(int code, std::string out, std::string err) {
    Invocation inv;
    inv.exitCode = code;
    inv.out = std::move(out);
    inv.err = std::move(err);
    return inv;
}

// Runs the option table; fills `inv` with the help or the error when there is one.
bool ParseOptions(OptionSet& options, const std::vector<std::string>& args, Invocation& inv) {
    // Returns true when the caller should go on. Otherwise `inv` is replaced as a whole, dropping
    // what the options had already written into it, and the caller must return it as it stands.
    OptionSet::Result r = options.Parse(args);
    // Help is looked at before the error and counts as success: its text goes to `out` with code
    // 0, while an error goes to `err` with the usage code.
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
    // A reference into the result, so options bound to fields of `o` write straight into what is
    // returned. The locals below hold values that need converting, or that are copied only when
    // the option was given.
    PlayOptions& o = inv.play;
    o.assets = defaultAssets;
    std::string assets, store, screenshot, lang, record, ads;
    int scene = 0;
    // The help text is put together on every call, before any argument is read. The key list
    // therefore comes from the default assets directory even when --assets names another.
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
        .Text("record", "FILE", &record,
              "write a replay of the session to FILE ('emberstaff replay' plays it)")
        .Choice("ads", {"reward", "closed", "nofill", "offline"}, &ads,
                "how the simulated rewarded videos behave: watched, closed early, none to load, no network")
        .Text("assets", "DIR", &assets, "the assets directory");
    if (!ParseOptions(options, args, inv)) return inv;
    // The kind is set only once the options have parsed, so an early return never carries it.
    inv.kind = Invocation::Kind::Play;
    o.record = record;
    // Given tells an option that was typed from one left out; without it the local's 0 could not
    // be told from a wish for scene 0, and the defaults in `o` would be overwritten.
    if (options.Given("scene")) o.scene = scene;
    if (options.Given("lang")) o.language = LanguageFromCode(lang);
    if (options.Given("store")) o.store = store;
    if (options.Given("assets")) o.assets = assets;
    o.ads = ads;
    o.screenshot = screenshot;
    // A picture needs an end to the run, so --screenshot alone stops after 30 frames; a --frames
    // value typed by the user wins.
    if (!o.screenshot.empty() && !options.Given("frames")) o.frames = 30;
    return inv;
}

// Works like ParsePlay, then adds checks between options that depend on each other: --level and
// --perks against --store, and --at against --screenshot and --seconds.
Invocation ParseSim(const std::vector<std::string>& args, const std::filesystem::path& defaultAssets) {
    Invocation inv;
    SimOptions& o = inv.sim;
    o.assets = defaultAssets;
    std::string assets, store, lang, difficulty, screenshot, record, ads;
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
        .Custom(
            "perks", "LIST", [&o](std::string_view v) { return ParsePerks(v, o.perks); },
            "perks owned from the start, comma-separated key names or 'all' (throw-away store only)")
        .Text("screenshot", "FILE", &screenshot, "draw the last frame headless and save it to FILE (PNG)")
        .Number("at", "SECONDS", &o.screenshotAt, 0.0, kMaxSimSeconds,
                "with --screenshot: draw the frame at this game time instead of the last")
        .Flag("json", &o.json, "print the summary as JSON")
        .Text("record", "FILE", &record, "write a replay of the run to FILE ('emberstaff replay' plays it)")
        .Choice("ads", {"reward", "closed", "nofill", "offline"}, &ads,
                "how the simulated rewarded videos behave: watched, closed early, none to load, no network")
        .Text("assets", "DIR", &assets, "the assets directory");
    // Help and plain option errors return here, before the checks between options, so `sim --help`
    // works beside a combination that would be refused.
    if (!ParseOptions(options, args, inv)) return inv;
    // A chosen level would overwrite the player's progress: only a throw-away store may start anywhere.
    if (options.Given("level") && options.Given("store"))
        return Exit(kUsageError, "",
                    "emberstaff sim: --level sets up a throw-away store; it cannot be used with --store\n");
    // So would perks: a player's perks are bought with her own points, in the game.
    if (options.Given("perks") && options.Given("store"))
        return Exit(kUsageError, "",
                    "emberstaff sim: --perks sets up a throw-away store; it cannot be used with --store\n");
    inv.kind = Invocation::Kind::Sim;
    if (options.Given("scene")) o.scene = scene;
    if (options.Given("store")) o.store = store;
    if (options.Given("lang")) o.language = LanguageFromCode(lang);
    if (options.Given("difficulty")) o.difficulty = DifficultyFromName(difficulty);
    if (options.Given("level")) o.level = level;
    o.ads = ads;
    o.screenshot = screenshot;
    if (options.Given("at") && screenshot.empty())
        return Exit(kUsageError, "", "emberstaff sim: --at needs --screenshot FILE\n");
    // Time 0 is a valid moment for a picture, so a negative time stands for "no moment chosen".
    if (!options.Given("at")) o.screenshotAt = -1.0;
    // A frame after the run's end would never be drawn: run until it.
    if (options.Given("at") && !options.Given("seconds")) o.seconds = o.screenshotAt;
    // With --at 90 and no --seconds the run was just set to 90, so this passes. With --at 90
    // --seconds 60 it is refused. Equal times are allowed.
    if (options.Given("at") && o.screenshotAt > o.seconds)
        return Exit(kUsageError, "", "emberstaff sim: --at is after the end of the run (--seconds)\n");
    o.record = record;
    if (options.Given("assets")) o.assets = assets;
    return inv;
}

// Takes one word that is not an option, the replay file, and lifts it out of the arguments before
// the option table sees them. The file may stand before, between or after the options.
Invocation ParseReplay(const std::vector<std::string>& args, const std::filesystem::path& defaultAssets) {
    Invocation inv;
    ReplayOptions& o = inv.replay;
    o.assets = defaultAssets;
    std::string assets;
    OptionSet options(
        "emberstaff replay FILE",
        "Plays a replay written by 'play --record' or 'sim --record' frame for frame, headless\n"
        "(a summary, as 'sim' prints it) or in a window, and says whether every recorded\n"
        "state check matched. The player's progress is never touched.");
    options.Flag("window", &o.window, "play it back in a window (the player's input is ignored)")
        .Flag("json", &o.json, "print the summary as JSON")
        .Flag("force", &o.force, "play a replay of another game version or other assets anyway")
        .Custom(
            "size", "WxH", [&o](std::string_view v) { return ParseSize(v, o.width, o.height); },
            "window size in pixels (default 1280x720)")
        .Text("assets", "DIR", &assets, "the assets directory");
    // A copy, since the file name is erased from it; `args` belongs to the caller.
    std::vector<std::string> rest = args;
    std::string file;
    for (size_t i = 0; i < rest.size(); ++i) {
        // The empty test has to come first, as the next one reads the first character. A word that
        // starts with a dash is left for the option table, so a file of such a name needs a path
        // before it, as in ./-run.
        if (rest[i].empty() || rest[i][0] == '-') continue;
        // A value of the one option that takes one is not the file.
        if (i > 0 && (rest[i - 1] == "--assets" || rest[i - 1] == "--size")) continue;
        // In "--size 800x600 run.rep --json" the word at index 1 is skipped as the value of
        // --size, and index 2 becomes the file. The table then gets "--size 800x600 --json".
        file = rest[i];
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        // Stopping here takes only the first such word, and also avoids going on with an index
        // that the erase has shifted. A second file name stays in `rest` for the option table to
        // deal with.
        break;
    }
    if (!ParseOptions(options, rest, inv)) return inv;
    // Asked only after the options have parsed, so that `replay --help` works without a file.
    if (file.empty())
        return Exit(kUsageError, "", "emberstaff replay: which replay file? (emberstaff replay FILE)\n");
    inv.kind = Invocation::Kind::Replay;
    o.file = file;
    if (options.Given("assets")) o.assets = assets;
    return inv;
}

// "1-20" or "7": a range of seeds.
std::string ParseSeeds(std::string_view text, uint64_t& first, uint64_t& last) {
    // The type is unsigned, so from_chars accepts no minus sign, and the whole part must be
    // digits.
    auto whole = [](std::string_view part, uint64_t& out) {
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return ec == std::errc() && end == part.data() + part.size() && !part.empty();
    };
    // The first dash splits the text. "-5" leaves an empty first part and "1-2-3" leaves "2-3" as
    // the second, so both are refused.
    const size_t dash = text.find('-');
    uint64_t a = 0, b = 0;
    // A single seed becomes a range of one: the comma expression copies `a` to `b` and then yields
    // true. "7" gives 7 to 7.
    const bool ok = dash == std::string_view::npos
                        ? whole(text, a) && (b = a, true)
                        : whole(text.substr(0, dash), a) && whole(text.substr(dash + 1), b);
    if (!ok) return "'" + std::string(text) + "' is not a seed or a range of seeds like 1-20";
    if (b < a) return "'" + std::string(text) + "' ends before it starts";
    // The order of the tests matters: with b >= a known, the unsigned difference cannot wrap. It
    // is one less than the number of seeds, so 1-100000 gives 99999 and passes, while 0-100000
    // gives 100000 and is refused. Comparing the difference avoids adding 1, which would overflow
    // to 0 for the full 64-bit range.
    if (b - a >= 100000) return "'" + std::string(text) + "' is more than 100000 seeds";
    first = a;
    last = b;
    return {};
}

// "normal,fatal": difficulties by name, each once.
std::string ParseDifficulties(std::string_view text, std::vector<Difficulty>& out) {
    // As in ParsePerks, the list replaces `out` only when every name is known, and an empty part,
    // such as the one after a trailing comma, is an error.
    std::vector<Difficulty> list;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string name(text.substr(start, comma - start));
        std::optional<Difficulty> d = DifficultyFromName(name);
        if (!d) return "'" + name + "' is not a difficulty (normal, painful, fatal)";
        // Repeats are dropped and the order typed is kept: "fatal,normal,fatal" gives fatal,
        // normal. A repeat would otherwise stand for the same battles twice.
        if (std::find(list.begin(), list.end(), *d) == list.end()) list.push_back(*d);
        start = comma + 1;
    }
    out = std::move(list);
    return {};
}

// "1,30": starting levels, each within the level table.
std::string ParseLevels(std::string_view text, std::vector<int>& out) {
    // Fills a list of its own for the same reason as the other readers. "1,30,1" becomes 1, 30.
    std::vector<int> list;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view part = text.substr(start, comma - start);
        int level = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), level);
        // Spaces are not skipped, so "1, 30" fails on " 30". A number too large for an int fails
        // through `ec` before its value is looked at, and 0 or 191 fails on the range.
        if (ec != std::errc() || end != part.data() + part.size() || part.empty() || level < 1 ||
            level > kMaxLevel)
            return "'" + std::string(part) + "' is not a level from 1 to " + std::to_string(kMaxLevel);
        if (std::find(list.begin(), list.end(), level) == list.end()) list.push_back(level);
        start = comma + 1;
    }
    out = std::move(list);
    return {};
}

// The seeds and the three lists are checked by their own readers and written straight into `o`. A
// list that is given replaces the one already there instead of adding to it.
Invocation ParseBalance(const std::vector<std::string>& args, const std::filesystem::path& defaultAssets) {
    Invocation inv;
    BalanceOptions& o = inv.balance;
    o.assets = defaultAssets;
    std::string assets, out;
    bool quiet = false;
    OptionSet options(
        "emberstaff balance",
        "Plays many seeded battles headless on the autopilot, in parallel on every core, one\n"
        "per seed, difficulty and starting level, and writes their summaries as one JSON table\n"
        "(scripts/plot-balance.py draws it). The table is the same for any number of jobs.");
    options
        .Custom(
            "seeds", "A-B", [&o](std::string_view v) { return ParseSeeds(v, o.firstSeed, o.lastSeed); },
            "the seeds to run (default 1-20)")
        .Number("seconds", "S", &o.seconds, 0.0, kMaxSimSeconds, "game seconds of each battle (default 300)")
        .Custom(
            "difficulty", "LIST", [&o](std::string_view v) { return ParseDifficulties(v, o.difficulties); },
            "difficulties, comma-separated (default normal,painful,fatal)")
        .Custom(
            "level", "LIST", [&o](std::string_view v) { return ParseLevels(v, o.levels); },
            "starting levels, comma-separated (default 1,30)")
        .Custom(
            "perks", "LIST", [&o](std::string_view v) { return ParsePerks(v, o.perks); },
            "perks every battle starts with, comma-separated key names or 'all' (default none)")
        .Int("jobs", "N", &o.jobs, 1, 1024, "battles at once (default: one per core)")
        .Text("out", "FILE", &out, "where the table goes (default balance.json)")
        .Flag("quiet", &quiet, "no progress bar")
        .Text("assets", "DIR", &assets, "the assets directory");
    if (!ParseOptions(options, args, inv)) return inv;
    inv.kind = Invocation::Kind::Balance;
    if (options.Given("out")) o.out = out;
    if (options.Given("assets")) o.assets = assets;
    // The option is worded the other way round from the field: without --quiet, progress is shown.
    o.progress = !quiet;
    return inv;
}

// The only option is the directory, so apart from help and option errors there is nothing that can
// fail here. Whether the directory exists is not looked at.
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

// The one command with a required option: the table has no notion of that here, so it is tested by
// hand after parsing.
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
    // Tests the text rather than Given, so an --out with an empty value is refused as well. Coming
    // after ParseOptions, it does not get in the way of --help.
    if (out.empty()) return Exit(kUsageError, "", "emberstaff poses: --out DIR is required\n");
    inv.kind = Invocation::Kind::Poses;
    inv.poses.out = out;
    if (options.Given("assets")) inv.poses.assets = assets;
    return inv;
}

}  // namespace

// Printed alone when help is asked for, and added after the error line when the command is missing
// or unknown. A new command needs a line here as well as a branch in ParseCommandLine.
std::string TopUsage() {
    return "usage: emberstaff <command> [options]\n"
           "\n"
           "commands:\n"
           "  play    open the game window (or render headless with --screenshot)\n"
           "  sim     run a scene headless and print a summary\n"
           "  replay  play a recorded battle again, frame for frame\n"
           "  balance run many seeded battles in parallel and write their table\n"
           "  check   validate every scene and template file\n"
           "  poses   draw every character's poses to pictures\n"
           "\n"
           "'emberstaff <command> --help' shows the options of a command.\n";
}

// The codes must stay those that LanguageFromCode reads. English leaves the switch and shares the
// final return, which also answers for a value outside the enumeration.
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

// The names must stay those that DifficultyFromName and the --difficulty options accept, or a
// printed name could not be typed back in. Normal is also the answer for a value outside the
// enumeration.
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

// Expects the arguments without the program's name, as the first one is taken for the command.
Invocation ParseCommandLine(const std::vector<std::string>& args,
                            const std::filesystem::path& defaultAssets) {
    // Has to come before front() and begin() + 1, neither of which is valid on an empty list.
    if (args.empty()) return Exit(kUsageError, "", "emberstaff: no command given\n" + TopUsage());
    const std::string& command = args.front();
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // Only the first word is compared here; --help after a command is passed on and answered by
    // that command's own option table.
    if (command == "--help" || command == "-h" || command == "help") return Exit(0, TopUsage(), "");
    if (command == "play") return ParsePlay(rest, defaultAssets);
    if (command == "sim") return ParseSim(rest, defaultAssets);
    if (command == "replay") return ParseReplay(rest, defaultAssets);
    if (command == "balance") return ParseBalance(rest, defaultAssets);
    if (command == "check") return ParseCheck(rest, defaultAssets);
    if (command == "poses") return ParsePoses(rest, defaultAssets);
    // The match is exact and case counts, so "Play" ends here with the list of commands on the
    // error stream.
    return Exit(kUsageError, "", "emberstaff: unknown command '" + command + "'\n" + TopUsage());
}

}  // namespace es::app
