// What the asset check says about the enemies' blasts, mines, dodges and kill
// zones: each lack is named with the file, the object and the component.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "enemies/HazardChecks.h"
#include "platform/data/AssetDb.h"

namespace fs = std::filesystem;

namespace {

// Every case allows at most one problem in total, so this blast must draw none of its own: it is a
// trigger, sits on the "Enemy" layer and deals damage above 0.
const char* kBlast = R"({"root": {"name": "Blast", "layer": "Enemy", "components": [
  {"type": "CircleCollider2D", "isTrigger": true, "radius": 6}, {"type": "MobExplosionDmg", "damage": 5}]}})";
// Has no damage component, so a mine that points here has a burst that exists but hurts nobody.
const char* kPuff = R"({"root": {"name": "Puff", "components": [{"type": "SpriteRenderer"}]}})";

struct CheckCase {
    const char* name;
    const char* piece;     ///< templates/hazards/Piece.json
    const char* expected;  ///< a part of the one problem, or empty when there is none
};

// Each failing row breaks one rule only, because the test insists on exactly one problem. With
// "Charges" at 5 the range 1 to 3 is missed and the message quotes the 5, while the first row
// leaves "Charges" out and still passes. The controlled mine uses the same Blast as the first row,
// but is refused because it wants a MobConExplosionDmg.
const CheckCase kCases[] = {
    {"AMineWithItsBlastIsFine",
     R"({"root": {"name": "Piece", "layer": "Hazard", "components": [{"type": "BoxCollider2D"},
        {"type": "MobMineExplosionSpawn", "Explosion": {"template": "effects/Blast"}}]}})",
     ""},
    {"AMineOnATrigger",
     R"({"root": {"name": "Piece", "layer": "Hazard", "components": [{"type": "BoxCollider2D", "isTrigger": true},
        {"type": "MobMineExplosionSpawn", "Explosion": {"template": "effects/Blast"}}]}})",
     "component MobMineExplosionSpawn: its collider is a trigger"},
    {"AMineTheHeroineCannotTouch",
     R"({"root": {"name": "Piece", "layer": "Flesh", "components": [{"type": "BoxCollider2D"},
        {"type": "MobMineExplosionSpawn", "Explosion": {"template": "effects/Blast"}}]}})",
     "its layer does not meet \"Player\": the heroine can never set it off"},
    {"AMineWhoseBurstHurtsNobody",
     R"({"root": {"name": "Piece", "layer": "Hazard", "components": [{"type": "BoxCollider2D"},
        {"type": "MobMineExplosionSpawn", "Explosion": {"template": "effects/Puff"}}]}})",
     "its Explosion \"effects/Puff\" hurts nobody: it needs a MobExplosionDmg"},
    {"AControlledMineWithTheEnemiesBlast",
     R"({"root": {"name": "Piece", "layer": "ControlledEnemy", "components": [{"type": "BoxCollider2D"},
        {"type": "MobConMineExplosionSpawn", "Explosion": {"template": "effects/Blast"}}]}})",
     "it needs a MobConExplosionDmg"},
    {"AMineWithTooManyCharges",
     R"({"root": {"name": "Piece", "layer": "Hazard", "components": [{"type": "BoxCollider2D"},
        {"type": "MobMineExplosionSpawn", "Charges": 5, "Explosion": {"template": "effects/Blast"}}]}})",
     "Charges must be 1 to 3, got 5"},
    {"ABlastOnALayerThatMissesTheHeroine",
     R"({"root": {"name": "Piece", "layer": "ControlledEnemy", "components": [
        {"type": "CircleCollider2D", "isTrigger": true}, {"type": "MobExplosionDmg", "damage": 5}]}})",
     "component MobExplosionDmg: its layer does not meet \"Player\""},
    {"ABlastWithoutDamage",
     R"({"root": {"name": "Piece", "layer": "Enemy", "components": [
        {"type": "CircleCollider2D", "isTrigger": true}, {"type": "MobExplosionDmg"}]}})",
     "damage is not above 0"},
    {"ADodgeWithoutItsBat",
     R"({"root": {"name": "Piece", "layer": "Enemy", "components": [{"type": "Rigidbody2D"},
        {"type": "CircleCollider2D", "isTrigger": true}, {"type": "MobEvade", "BatRb": {"object": ""}}]}})",
     "component MobEvade: Bat is not set"},
    {"AClearingZoneWithNowhereToPutHer",
     R"({"root": {"name": "Piece", "components": [{"type": "BoxCollider2D", "isTrigger": true}, {"type": "KillAll"}]}})",
     "component KillAll: tpPlayerHere is not set"},
    {"ADeadlyZoneThatIsSolid",
     R"({"root": {"name": "Piece", "components": [{"type": "BoxCollider2D"}, {"type": "KillAfterDeath"}]}})",
     "component KillAfterDeath: its collider is not a trigger"},
};

// Gives each case an asset tree of its own on disk, holding both effects; the test body then adds
// the piece.
class HazardChecksTest : public ::testing::TestWithParam<CheckCase> {
  protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and the case name keeps cases within one run
        // apart.
        dir = fs::temp_directory_path() /
              ("emberstaff-hazardcheck-" + std::to_string(::getpid()) + "-" + GetParam().name);
        // Clears what a run that died before TearDown may have left under the same name; a missing
        // directory is no error here.
        fs::remove_all(dir);
        Write("templates/effects/Blast.json", kBlast);
        Write("templates/effects/Puff.json", kPuff);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& relative, const std::string& text) {
        // An ofstream does not create missing folders, so the parents have to exist first.
        fs::create_directories((dir / relative).parent_path());
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the check reads it.
        std::ofstream(dir / relative) << text;
    }
    fs::path dir;
};

TEST_P(HazardChecksTest, NamesWhatAPieceLacks) {
    Write("templates/hazards/Piece.json", GetParam().piece);
    const std::vector<std::string> problems = es::game::CheckEnemyHazards(dir);
    const std::string expected = GetParam().expected;
    if (expected.empty()) {
        // The streamed part is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    // Stops the test here on a wrong count, since the lines below index problems[0]. The count may
    // be zero, hence the "none".
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "none" : problems.back());
    EXPECT_NE(problems[0].find("hazards/Piece.json: object \"Piece\""), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(expected), std::string::npos) << problems[0];
}

// The case name becomes the test's suffix, so gtest needs it unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Templates, HazardChecksTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs without the fixture on the real asset directory, and reports each problem as a separate
// failure so that one run shows them all.
TEST(HazardChecksAssetsTest, TheGamesOwnAssetsPass) {
    for (const std::string& p : es::game::CheckEnemyHazards(es::platform::DefaultAssetsDir()))
        ADD_FAILURE() << p;
}

}  // namespace
