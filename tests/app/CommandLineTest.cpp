/*
 * Checks how a typed command line becomes an Invocation, without starting the program. Test text
 * is split into words and handed to ParseCommandLine, and the assertions then read the result's
 * kind and the options stored for that command. Lines that end at once, through a usage error or a
 * help request, come back as kind Exit with an exit code and text in either err or out. Parsing
 * stops at plain values; only the ads test goes further and applies its value to a running engine.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Startup.h"
#include "frontend/InputRouter.h"
#include "platform/services/Services.h"
#include "support/TestWorld.h"

namespace es::app {
namespace {

// Extraction with >> skips runs of whitespace, so an empty line gives an empty list, which is how
// the "no command" case is reached. There is no quoting: a value containing a space would arrive
// as two words.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// The first word is the command itself, as no program name is put in front. "/assets" is the
// fallback folder, and the default checks below expect it back when --assets is absent.
Invocation Parse(const std::string& line) {
    return ParseCommandLine(Split(line), "/assets");
}

struct BadCase {
    const char* line;
    const char* mentions;  // the message must name what is wrong
};

class CommandLineRejects : public ::testing::TestWithParam<BadCase> {};

// The message is matched as a substring, so a row may quote just the start of it. The out text
// must stay empty, which keeps errors apart from help output.
TEST_P(CommandLineRejects, WithUsageErrorNamingTheProblem) {
    const BadCase& c = GetParam();
    const Invocation inv = Parse(c.line);
    EXPECT_EQ(inv.kind, Invocation::Kind::Exit) << c.line;
    EXPECT_EQ(inv.exitCode, kUsageError) << c.line;
    EXPECT_NE(inv.err.find(c.mentions), std::string::npos) << c.line << "\n" << inv.err;
    EXPECT_TRUE(inv.out.empty()) << c.line;
}

// Each row is one full command line. A word after an option that needs a value is taken as that
// value even when it starts with a dash, so "--seed -1" complains about the number, while a lone
// "-s" counts as a stray argument. nan and inf are refused as not numbers, whereas 1e99 is a
// number that is out of range. The trailing comma in "RainStun," yields an empty last name, which
// is rejected too. GoogleTest numbers the cases by position, so inserting a row renames those
// after it.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CommandLineRejects,
    ::testing::Values(BadCase{"", "no command"},                //
                      BadCase{"fly", "unknown command 'fly'"},  //
                      BadCase{"sim --seconds abc", "--seconds: 'abc' is not a number"},
                      BadCase{"sim --seconds -5", "--seconds: '-5' is out of range"},
                      BadCase{"sim --seconds nan", "--seconds: 'nan' is not a number"},
                      BadCase{"sim --seconds inf", "--seconds: 'inf' is not a number"},
                      BadCase{"sim --seconds 1e99", "--seconds: '1e99' is out of range"},
                      BadCase{"sim --seconds", "--seconds needs a value"},
                      BadCase{"sim --seconds=", "--seconds: an empty value"},
                      BadCase{"sim --seed -1", "--seed: '-1' is negative"},
                      BadCase{"sim --seed 12x", "--seed: '12x' is not a whole number"},
                      BadCase{"sim --seed 99999999999999999999999",
                              "--seed: '99999999999999999999999' is too large"},
                      BadCase{"sim --scene 1.5", "--scene: '1.5' is not a whole number"},
                      BadCase{"sim --scene -1", "--scene: '-1' is out of range"},
                      BadCase{"sim --json=yes", "--json takes no value"},
                      BadCase{"sim --difficulty hard", "'hard' is not one of normal|painful|fatal"},
                      BadCase{"sim --level 0", "--level: '0' is out of range (1..190)"},
                      BadCase{"sim --level 191", "--level: '191' is out of range (1..190)"},
                      BadCase{"sim --level 5 --store /tmp/p.db", "--level sets up a throw-away store"},
                      BadCase{"sim --perks Swift", "--perks: 'Swift' is not a perk (MagicAbsorbationFeature, "},
                      BadCase{"sim --perks RainStun,", "--perks: '' is not a perk"},
                      BadCase{"sim --perks all --store /tmp/p.db", "--perks sets up a throw-away store"},
                      BadCase{"balance --perks BatSpawn,Bats", "--perks: 'Bats' is not a perk"},
                      BadCase{"sim --fast", "unknown option '--fast' for 'emberstaff sim'"},
                      BadCase{"sim extra", "unexpected argument 'extra'"},
                      BadCase{"sim -s 5", "unexpected argument '-s'"},
                      BadCase{"play --frames -3", "--frames: '-3' is out of range (1..10000000)"},
                      BadCase{"play --frames 0", "--frames: '0' is out of range"},
                      BadCase{"play --frames ten", "--frames: 'ten' is not a whole number"},
                      BadCase{"play --lang de", "--lang: 'de' is not one of en|uk|ru"},
                      BadCase{"play --ads never", "--ads: 'never' is not one of reward|closed|nofill|offline"},
                      BadCase{"play --size 100", "--size: '100' is not a size like 1280x720"},
                      BadCase{"play --size 10x10", "--size: '10x10' is out of range"},
                      BadCase{"play --screenshot", "--screenshot needs a value"},
                      BadCase{"check --seed 3", "unknown option '--seed' for 'emberstaff check'"},
                      BadCase{"check --assets", "--assets needs a value"},
                      BadCase{"sim --at 5", "--at needs --screenshot FILE"},
                      BadCase{"sim --at 50 --seconds 10 --screenshot a.png", "--at is after the end of the run"},
                      BadCase{"poses", "--out DIR is required"}));

// With --at alone the run length follows it, so 12.5 sets both values. An explicit --seconds keeps
// its own length, here 60 with the picture at 3, and a time past that end is one of the rejected
// cases above.
TEST(CommandLine, AScreenshotAtAChosenTimeRunsUntilThen) {
    Invocation inv = Parse("sim --screenshot a.png --at 12.5");
    EXPECT_DOUBLE_EQ(inv.sim.screenshotAt, 12.5);
    EXPECT_DOUBLE_EQ(inv.sim.seconds, 12.5);
    inv = Parse("sim --screenshot a.png --at 3 --seconds 60");
    EXPECT_DOUBLE_EQ(inv.sim.screenshotAt, 3.0);
    EXPECT_DOUBLE_EQ(inv.sim.seconds, 60.0);
    // Only the sign is fixed here: readers of screenshotAt must treat anything below zero as not
    // set, since zero itself is not covered by the marker.
    EXPECT_LT(Parse("sim --screenshot a.png").sim.screenshotAt, 0.0) << "no --at: the last frame";
    inv = Parse("poses --out /tmp/p");
    EXPECT_EQ(inv.kind, Invocation::Kind::Poses);
    EXPECT_EQ(inv.poses.out, "/tmp/p");
}

TEST(CommandLine, HelpOfEachCommandListsItsOptionsAndExitsZero) {
    for (const char* line : {"--help", "-h", "help"}) {
        const Invocation inv = Parse(line);
        EXPECT_EQ(inv.exitCode, 0);
        EXPECT_NE(inv.out.find("play"), std::string::npos);
        EXPECT_NE(inv.out.find("sim"), std::string::npos);
        EXPECT_NE(inv.out.find("check"), std::string::npos);
    }
    // The option lists differ in length, hence a vector in each row. Matching is by substring, so
    // an option also counts as listed if it appears inside a longer word.
    struct {
        const char* line;
        std::vector<const char*> options;
    } cases[] = {
        {"play --help", {"--scene", "--lang", "--store", "--screenshot", "--frames", "--size"}},
        {"sim --help", {"--scene", "--seconds", "--seed", "--store", "--json"}},
        {"check -h", {"--assets"}},
        // Help wins over whatever else is on the line, even a bad value before it.
        {"sim --seconds abc --help", {"--seconds"}},
    };
    for (const auto& c : cases) {
        const Invocation inv = Parse(c.line);
        EXPECT_EQ(inv.kind, Invocation::Kind::Exit) << c.line;
        EXPECT_EQ(inv.exitCode, 0) << c.line;
        EXPECT_TRUE(inv.err.empty()) << c.line;
        for (const char* option : c.options)
            EXPECT_NE(inv.out.find(option), std::string::npos) << c.line << option;
    }
}

TEST(CommandLine, PlayHelpListsEveryKeyTheWindowKnows) {
    const Invocation inv = Parse("play --help");
    // The names come from the input router's own list, so adding a key there without it showing up
    // in the help text fails this test.
    for (const std::string& key : es::frontend::DefaultKeyNames())
        EXPECT_NE(inv.out.find(key), std::string::npos) << key;
    // These entries are literal help text, so rewording the help means changing them as well.
    for (const char* entry : {"Escape pause, resume, close or back", "R restart or new battle", "M menu", "F11"})
        EXPECT_NE(inv.out.find(entry), std::string::npos) << entry;
}

TEST(CommandLine, SimDefaultsAndValues) {
    Invocation inv = Parse("sim");
    ASSERT_EQ(inv.kind, Invocation::Kind::Sim);
    // An optional keeps "no scene given" distinct from any scene number.
    EXPECT_FALSE(inv.sim.scene.has_value());
    EXPECT_DOUBLE_EQ(inv.sim.seconds, 60.0);
    EXPECT_EQ(inv.sim.seed, 1u);
    EXPECT_FALSE(inv.sim.store.has_value());
    EXPECT_FALSE(inv.sim.json);
    EXPECT_EQ(inv.sim.assets, "/assets");

    // The seed is 2^64 - 1, the largest unsigned 64-bit value. It would not survive a trip through
    // a signed integer or a double, which would round it to 2^64.
    inv =
        Parse("sim --scene 3 --seconds 2.5 --seed 18446744073709551615 --store /tmp/p.db --json --assets /a");
    ASSERT_EQ(inv.kind, Invocation::Kind::Sim);
    // Comparing an optional with a plain value is false when the optional is empty, so this also
    // proves that the scene was set.
    EXPECT_EQ(inv.sim.scene, 3);
    EXPECT_DOUBLE_EQ(inv.sim.seconds, 2.5);
    EXPECT_EQ(inv.sim.seed, 18446744073709551615ull);
    EXPECT_EQ(inv.sim.store, std::filesystem::path("/tmp/p.db"));
    EXPECT_TRUE(inv.sim.json);
    EXPECT_EQ(inv.sim.assets, "/a");
}

TEST(CommandLine, SimSetsUpTheBattle) {
    Invocation inv = Parse("sim");
    EXPECT_FALSE(inv.sim.difficulty.has_value()) << "the store's own difficulty stands";
    EXPECT_FALSE(inv.sim.level.has_value());
    EXPECT_TRUE(inv.sim.screenshot.empty());

    struct {
        const char* name;
        Difficulty difficulty;
    } cases[] = {
        {"normal", Difficulty::Normal}, {"painful", Difficulty::Painful}, {"fatal", Difficulty::Fatal}};
    for (const auto& c : cases) {
        // The std::string wrapper is needed because two character pointers cannot be joined with
        // +.
        inv = Parse(std::string("sim --difficulty ") + c.name + " --level 30 --screenshot /tmp/last.png");
        ASSERT_EQ(inv.kind, Invocation::Kind::Sim) << inv.err;
        EXPECT_EQ(inv.sim.difficulty, c.difficulty);
        // The name printed for a difficulty must be the same word the option accepts, so output
        // can be typed back in. STREQ compares the characters, not the pointers.
        EXPECT_STREQ(DifficultyName(c.difficulty), c.name);
        EXPECT_EQ(inv.sim.level, 30);
        EXPECT_EQ(inv.sim.screenshot, std::filesystem::path("/tmp/last.png"));
    }
}

TEST(CommandLine, SimAndBalanceStartWithTheNamedPerksOrAll) {
    Invocation inv = Parse("sim --perks SwiftMage,BatSpawn,SwiftMage");
    ASSERT_EQ(inv.kind, Invocation::Kind::Sim) << inv.err;
    // A repeated perk is dropped and the first position is kept: three names go in and two come
    // out, in typed order.
    EXPECT_EQ(inv.sim.perks, (std::vector<std::string>{"SwiftMage", "BatSpawn"}));
    inv = Parse("balance --perks all");
    ASSERT_EQ(inv.kind, Invocation::Kind::Balance) << inv.err;
    // "all" is already expanded to the full list of names by the parser. The size is asserted
    // first because front and back on an empty vector are undefined. Adding a perk changes this
    // count.
    ASSERT_EQ(inv.balance.perks.size(), 15u);
    EXPECT_EQ(inv.balance.perks.front(), "MagicAbsorbationFeature");
    EXPECT_EQ(inv.balance.perks.back(), "AbsoluteCrit");
    EXPECT_TRUE(Parse("sim").sim.perks.empty());
}

TEST(CommandLine, ValuesMayFollowAnEqualsSignAndLaterOptionsWin) {
    // Seconds is given three times, as 120, 30 and +7, mixing both spellings, and the last one
    // stands. The leading plus sign is accepted.
    const Invocation inv = Parse("sim --seconds=120 --seed=4 --seconds 30 --seconds=+7");
    ASSERT_EQ(inv.kind, Invocation::Kind::Sim);
    EXPECT_DOUBLE_EQ(inv.sim.seconds, 7.0);
    EXPECT_EQ(inv.sim.seed, 4u);
}

TEST(CommandLine, PlayOptions) {
    Invocation inv = Parse("play");
    ASSERT_EQ(inv.kind, Invocation::Kind::Play);
    EXPECT_TRUE(inv.play.screenshot.empty());
    // Zero means that no frame count was given. It cannot be confused with a typed value, because
    // "--frames 0" is rejected.
    EXPECT_EQ(inv.play.frames, 0);
    EXPECT_FALSE(inv.play.language.has_value());
    EXPECT_EQ(inv.play.width, 1280);
    EXPECT_EQ(inv.play.height, 720);

    // A screenshot without a frame count still draws a settled scene.
    inv = Parse("play --screenshot out.png");
    ASSERT_EQ(inv.kind, Invocation::Kind::Play);
    EXPECT_EQ(inv.play.screenshot, "out.png");
    EXPECT_EQ(inv.play.frames, 30);

    inv = Parse("play --screenshot shot.png --frames 5 --scene 8 --lang uk --size 640x360 --mute");
    ASSERT_EQ(inv.kind, Invocation::Kind::Play);
    // An explicit count replaces the 30 frames that --screenshot alone brings.
    EXPECT_EQ(inv.play.frames, 5);
    EXPECT_EQ(inv.play.scene, 8);
    EXPECT_EQ(inv.play.language, Language::Ukrainian);
    EXPECT_EQ(inv.play.width, 640);
    EXPECT_EQ(inv.play.height, 360);
    EXPECT_TRUE(inv.play.mute);

    EXPECT_EQ(Parse("play --lang ru").play.language, Language::Russian);
    EXPECT_EQ(Parse("play --lang en").play.language, Language::English);
}

TEST(CommandLine, CheckTakesAnAssetsFolder) {
    Invocation inv = Parse("check");
    ASSERT_EQ(inv.kind, Invocation::Kind::Check);
    EXPECT_EQ(inv.check.assets, "/assets");
    // A relative folder is kept as typed rather than joined to the fallback folder.
    inv = Parse("check --assets fixtures/broken");
    EXPECT_EQ(inv.check.assets, "fixtures/broken");
}

// Two steps are covered: the parser stores the word unchanged, then ApplyAds turns it into engine
// settings. "offline" differs from "reward" only in reachability; its outcome is still Reward.
TEST(CommandLine, TheAdsOptionSetsHowTheSimulatedVideosBehave) {
    using platform::ServiceSettings;
    struct {
        const char* mode;
        ServiceSettings::Outcome outcome;
        bool reachable;
    } cases[] = {{"reward", ServiceSettings::Outcome::Reward, true},
                 {"closed", ServiceSettings::Outcome::Closed, true},
                 {"nofill", ServiceSettings::Outcome::NoFill, true},
                 {"offline", ServiceSettings::Outcome::Reward, false}};
    for (const auto& c : cases) {
        const Invocation inv = Parse(std::string("sim --ads ") + c.mode);
        ASSERT_EQ(inv.kind, Invocation::Kind::Sim) << inv.err;
        EXPECT_EQ(inv.sim.ads, c.mode);
        // A fresh world for each mode keeps one row's settings from leaking into the next.
        es::test::TestWorld world;
        ApplyAds(world.engine(), inv.sim.ads);
        EXPECT_EQ(world.engine().Get<ServiceSettings>().adOutcome, c.outcome) << c.mode;
        EXPECT_EQ(world.engine().Get<platform::Reachability>().reachable(), c.reachable) << c.mode;
    }
    EXPECT_TRUE(Parse("play").play.ads.empty()) << "the settings file decides";
}

}  // namespace
}  // namespace es::app
