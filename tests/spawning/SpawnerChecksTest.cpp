// What the asset check says about the spawners and the bosses: a lair without its
// boss or spawn point, a boss the rolls cannot see, a timed spawner that would
// flood the level and a layer zone without its fades are named with the file, the
// object and the component.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data/AssetDb.h"
#include "spawning/SpawnerChecks.h"

namespace fs = std::filesystem;

namespace {

// A boss as the lair needs it: the marker (removed at death through DarkKnightMark) and its cast.
const char* kBoss = R"({"root": {"name": "Boss", "components": [{"type": "EnemyHealth", "BossSound": true,
    "DarkKnightMark": {"object": "BossMark"}}], "children": [{"name": "BossMark", "tag": "BossMark"},
    {"name": "BossCast", "components": [{"type": "BossAttackCastTrigger", "BossAttack": {"object": "Spell"}}]},
    {"name": "Spell", "active": false}]}})";
// Only the timed spawner case refers to this template, but it is written for every case, so that
// reference resolves and the period stays the one fault.
const char* kCoins = R"({"root": {"name": "Coins"}})";
// The sound lair: a trigger collider that `col` names on the same object, and a spawn point given
// as a path to its child. The failing lair cases each spoil one of these.
const char* kLair = R"({"name": "Lair", "components": [{"type": "BoxCollider2D", "isTrigger": true},
    {"type": "BossSpawner", "Boss": {"template": "enemies/Boss"}, "col": {"object": "Lair"}, "SpawnPoint": {"object": "Lair/Point"}}],
    "children": [{"name": "Point"}]})";

// One row is a small asset folder and the complaint it should draw.
struct CheckCase {
    // Serves as gtest's parameter name and as part of the folder name, so it must be unique and
    // hold only letters, digits or underscores.
    const char* name;
    const char* boss;      ///< templates/enemies/Boss.json
    // A bare list without its brackets, which SetUp adds; several objects are separated by commas,
    // as Bush and Zone are.
    const char* objects;   ///< the objects of scenes/arena.json
    const char* expected;  ///< a part of the one problem, or empty when there is none
};

// Each failing row breaks one thing, so one problem is expected. The boss without its marker is
// the exception: it draws two, and its `expected` text is only a non-empty filler that is never
// compared. The boss whose marker outlives it does have the tagged object, so the lair is content
// and only the unset DarkKnightMark is named.
const CheckCase kCases[] = {
    {"ALairWithItsBossIsFine", kBoss, kLair, ""},
    {"ALairWithoutASpawnPoint", kBoss,
     R"({"name": "Lair", "components": [{"type": "BoxCollider2D", "isTrigger": true},
        {"type": "BossSpawner", "Boss": {"template": "enemies/Boss"}, "col": {"object": "Lair"}}]})",
     "arena.json: object \"Lair\", component BossSpawner: SpawnPoint is not set"},
    {"ALairWithASolidRegion", kBoss,
     R"({"name": "Lair", "components": [{"type": "BoxCollider2D"},
        {"type": "BossSpawner", "Boss": {"template": "enemies/Boss"}, "col": {"object": "Lair"}, "SpawnPoint": {"object": "Lair"}}]})",
     "component BossSpawner: its collider is not a trigger"},
    {"ABossWithoutItsMarker",
     R"({"root": {"name": "Boss", "components": [{"type": "EnemyHealth", "BossSound": true}], "children": [
        {"name": "BossCast", "components": [{"type": "BossAttackCastTrigger", "BossAttack": {"object": "Spell"}}]},
        {"name": "Spell", "active": false}]}})",
     kLair, "(two problems, below)"},
    {"ABossWhoseMarkerOutlivesIt",
     R"({"root": {"name": "Boss", "components": [{"type": "EnemyHealth", "BossSound": true}], "children": [
        {"name": "BossMark", "tag": "BossMark"},
        {"name": "BossCast", "components": [{"type": "BossAttackCastTrigger", "BossAttack": {"object": "Spell"}}]},
        {"name": "Spell", "active": false}]}})",
     kLair,
     "enemies/Boss.json: object \"Boss\", component EnemyHealth: DarkKnightMark is not its \"BossMark\" "
     "object"},
    {"ATimedSpawnerThatWouldFloodTheLevel", kBoss,
     R"({"name": "Shrine", "components": [{"type": "TimeSpawner", "coinSprayerPf": {"template": "pickups/Coins"},
        "Boss": {"template": "enemies/Boss"}, "mobSpawnTime": 0}]})",
     "component TimeSpawner: mobSpawnTime is not above 0"},
    {"ALayerZoneWhoseLayerCannotFadeBackIn", kBoss,
     R"({"name": "Bush", "components": [{"type": "SpriteRenderer"}, {"type": "FadeOut"}]},
        {"name": "Zone", "components": [{"type": "BoxCollider2D", "isTrigger": true},
        {"type": "LayerSpawner", "LayerToSpawn": {"object": "Bush"}}]})",
     "object \"Zone\", component LayerSpawner: LayerToSpawn \"Bush\" needs both a FadeIn and a FadeOut"},
};

// Writes the row's JSON to a folder of its own, so the check runs on real files just as it does on
// the game's assets.
class SpawnerChecksTest : public ::testing::TestWithParam<CheckCase> {
  protected:
    void SetUp() override {
        // The process id keeps test runs going on side by side apart, and the case name keeps the
        // rows of one run apart.
        dir = fs::temp_directory_path() /
              ("emberstaff-spawnercheck-" + std::to_string(::getpid()) + "-" + GetParam().name);
        // Clears what an earlier run with the same id may have left; a folder that does not exist
        // is no error here.
        fs::remove_all(dir);
        Write("templates/pickups/Coins.json", kCoins);
        Write("templates/enemies/Boss.json", GetParam().boss);
        Write("scenes/arena.json", std::string(R"({"objects": [)") + GetParam().objects + "]}");
    }
    // gtest runs this after a failed ASSERT too, so the folder goes either way.
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((dir / relative).parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the check reads it.
        std::ofstream(dir / relative) << text;
    }
    fs::path dir;
};

TEST_P(SpawnerChecksTest, NamesWhatASpawnerOrABossLacks) {
    const std::vector<std::string> problems = es::game::CheckSpawnerAssets(dir);
    const std::string expected = GetParam().expected;
    // Matched by name because a row can hold only one expected text. The order is fixed as well:
    // the template's problem first, then the scene's.
    if (std::string(GetParam().name) == "ABossWithoutItsMarker") {
        // The template itself, and the lair that would create it.
        ASSERT_EQ(problems.size(), 2u) << (problems.empty() ? "none" : problems.back());
        EXPECT_NE(problems[0].find(
                      "enemies/Boss.json: object \"Boss\", component EnemyHealth: a boss with no object "
                      "tagged \"BossMark\""),
                  std::string::npos)
            << problems[0];
        EXPECT_NE(
            problems[1].find("arena.json: object \"Lair\", component BossSpawner: its boss \"enemies/Boss\" "
                             "carries no object tagged \"BossMark\""),
            std::string::npos)
            << problems[1];
        return;
    }
    // Handled apart because searching for an empty text succeeds in any string and would prove
    // nothing.
    if (expected.empty()) {
        // The message is built only when the expectation fails, and then there is a first problem
        // to print.
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    // Has to be an ASSERT: with no problems at all, going on would index an empty vector. The
    // message guards against the same case.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "none" : problems.back());
    EXPECT_NE(problems[0].find(expected), std::string::npos) << problems[0];
}

// The lambda puts the row's name in place of gtest's running index, so a failure shows which case
// it was.
INSTANTIATE_TEST_SUITE_P(Assets, SpawnerChecksTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each problem becomes a failure of its own, so one run lists them all; an empty list passes.
TEST(SpawnerChecksGameTest, TheGamesOwnAssetsPass) {
    for (const std::string& p : es::game::CheckSpawnerAssets(es::platform::DefaultAssetsDir()))
        ADD_FAILURE() << p;
}

}  // namespace
