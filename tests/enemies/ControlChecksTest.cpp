// What the asset check says about controllable enemies, rangers and their
// projectiles, and the two area casters: each gap is named with the file, the
// object and the component.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "enemies/ControlChecks.h"
#include "platform/data/AssetDb.h"

namespace fs = std::filesystem;

namespace {

// A knight that mind control may take, with both strikes and both schedulers.
const char* kKnightParts = R"(
  {"type": "Rigidbody2D"}, {"type": "BoxCollider2D"},
  {"type": "EnemyAttackWithAnimWhenControlled", "enabled": false, "attackTrigger": {"object": "AttackWhenControlled"}})";
// The name must match the object references in kKnightParts and kControlledWalk. The strike starts
// inactive and sits on the ControlledEnemy layer.
const char* kStrike =
    R"({"name": "AttackWhenControlled", "layer": "ControlledEnemy", "active": false, "components": [
  {"type": "BoxCollider2D", "isTrigger": true}, {"type": "EnemyAttackTriggerWhenControlled"}]})";

// Builds the JSON by joining text, so each argument has to fit its place. The walk text follows a
// comma inside the EnemyWalk component and must hold at least one member; extraChildren follows
// kStrike in the children array and must begin with a comma. With parts false the body, the
// collider and the controlled scheduler are left out, but the strike object stays.
std::string Enemy(const std::string& walk, const std::string& extraChildren = "", bool parts = true) {
    return R"({"root": {"name": "Knight", "layer": "Enemy", "components": [{"type": "EnemyWalk", )" + walk +
           "}" + (parts ? std::string(",") + kKnightParts : std::string()) + R"(], "children": [)" + kStrike +
           extraChildren + "]}}";
}

// The one EnemyWalk reference a controllable knight needs to pass when it is no ranger.
const char* kControlledWalk = R"("AttackWhenControlled": {"object": "AttackWhenControlled"})";
// Begins with a comma because it is appended after kStrike. The ordinary shooter fires
// shots/Arrow, which is the same for every case; the twin fires shots/TwinArrow, which each case
// supplies itself.
const char* kShooters = R"(,
  {"name": "Shooter", "components": [{"type": "EnemyRangedAttack", "Projectile": {"template": "shots/Arrow"}}]},
  {"name": "TwinShooter", "active": false, "components": [{"type": "EnemyRangedAttackWhenControlled",
     "Projectile": {"template": "shots/TwinArrow"}}]})";
// Refers to both objects of kShooters, so the two texts are used together.
const char* kRangerWalk = R"("AttackWhenControlled": {"object": "AttackWhenControlled"}, "Ranger": true,
  "RangedAttack": {"object": "Shooter"}, "RangedAttackWhenControlled": {"object": "TwinShooter"})";

// The extra text lands right after the Explosion member, inside the projectile component, so it
// must begin with a comma when it is not empty. The explosion names effects/Puff, which SetUp()
// writes, so that reference resolves.
std::string Arrow(const char* behaviour, const char* layer, const char* extra = "") {
    return std::string(R"({"root": {"name": "Arrow", "layer": ")") + layer + R"(", "components": [
  {"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "CircleCollider2D", "isTrigger": true},
  {"type": ")" +
           behaviour + R"(", "speed": 70, "lifeTime": 2, "Explosion": {"template": "effects/Puff"})" + extra +
           "}]}}";
}

// One knight and one controlled projectile, written to disk as templates and checked together. The
// name becomes both the test's name and part of its directory.
struct CheckCase {
    const char* name;
    std::string enemy;      ///< templates/enemies/Knight.json
    std::string twinArrow;  ///< templates/shots/TwinArrow.json
    const char* expected;   ///< a part of the one problem, or empty when there is none
};

const std::vector<CheckCase>& Cases() {
    // Each failing case breaks one thing in a setup that otherwise passes, so one problem is
    // expected. The knight without its strike passes "Ranger": false only to give EnemyWalk a
    // member. A knight with AllowMindControll false passes without any controlled parts. The last
    // case fires a template with no projectile component, and that is not reported.
    static const std::vector<CheckCase> kCases = {
        {"AControllableKnightIsFine", Enemy(kControlledWalk),
         Arrow("ProjectileEnemyWhenControlled", "ControlledEnemy"), ""},
        {"AKnightThatCannotBeControlledNeedsNoTwins", Enemy(R"("AllowMindControll": false)", "", false),
         Arrow("ProjectileEnemyWhenControlled", "ControlledEnemy"), ""},
        {"AKnightWithoutItsControlledStrike", Enemy(R"("Ranger": false)"),
         Arrow("ProjectileEnemyWhenControlled", "ControlledEnemy"),
         "component EnemyWalk: AttackWhenControlled is not set"},
        {"AKnightWithoutTheControlledScheduler", Enemy(kControlledWalk, "", false),
         Arrow("ProjectileEnemyWhenControlled", "ControlledEnemy"), "no EnemyAttackWithAnimWhenControlled"},
        {"ARangerWithItsShootersIsFine", Enemy(kRangerWalk, kShooters),
         Arrow("ProjectileEnemyWhenControlled", "ControlledEnemy"), ""},
        {"ARangerWithoutAShooter", Enemy(std::string(kControlledWalk) + R"(, "Ranger": true)"),
         Arrow("ProjectileEnemyWhenControlled", "ControlledEnemy"), "Ranger is set but RangedAttack is not"},
        {"AControlledArrowThatWouldStopOnTheHeroine", Enemy(kRangerWalk, kShooters),
         Arrow("ProjectileEnemyWhenControlled", "Default"), "is on a layer that meets the heroine"},
        {"AControlledShooterFiringOrdinaryArrows", Enemy(kRangerWalk, kShooters),
         Arrow("ProjectileEnemy", "ControlledEnemy"), "carries ProjectileEnemy, which hurts the heroine"},
        {"AShooterLayingSomethingElseThanProjectiles", Enemy(kRangerWalk, kShooters),
         R"({"root": {"name": "Mine", "components": [{"type": "BoxCollider2D"}]}})", ""},
    };
    return kCases;
}

class ControlChecksTest : public ::testing::TestWithParam<CheckCase> {
  protected:
    void SetUp() override {
        // The process id and the case name keep tests that run side by side out of each other's
        // directories.
        dir = fs::temp_directory_path() /
              ("emberstaff-controlcheck-" + std::to_string(::getpid()) + "-" + GetParam().name);
        // Clears what an aborted run with the same process id may have left.
        fs::remove_all(dir);
        Write("templates/effects/Puff.json", R"({"root": {"name": "Puff"}})");
        // The ordinary arrow is a valid one in every case, so a reported projectile problem comes
        // from the twin arrow.
        Write("templates/shots/Arrow.json", Arrow("ProjectileEnemy", "Enemy"));
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& relative, const std::string& text) {
        // An ofstream does not create directories, so the parents are made first.
        fs::create_directories((dir / relative).parent_path());
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the check reads it.
        std::ofstream(dir / relative) << text;
    }
    fs::path dir;
};

TEST_P(ControlChecksTest, NamesWhatAnEnemyOrItsProjectileLacks) {
    Write("templates/enemies/Knight.json", GetParam().enemy);
    Write("templates/shots/TwinArrow.json", GetParam().twinArrow);
    const std::vector<std::string> problems = es::game::CheckControlAssets(dir);
    const std::string expected = GetParam().expected;
    if (expected.empty()) {
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    // Fatal, because the lines below read problems[0]. One gap must give one message, not a chain
    // of them.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "none" : problems.back());
    // The quote after Knight is left open on purpose, so the match holds for the root and for any
    // object whose printed name begins with Knight.
    EXPECT_NE(problems[0].find("enemies/Knight.json: object \"Knight"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(expected), std::string::npos) << problems[0];
}

// GoogleTest allows only letters, digits and underscores in these names and requires them to be
// unique, which binds the name field of every case.
INSTANTIATE_TEST_SUITE_P(Templates, ControlChecksTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ControlChecksSceneTest, AnAreaCasterWhoseAreaWouldNeverTakeAnEnemyIsNamed) {
    const fs::path dir =
        fs::temp_directory_path() / ("emberstaff-controlscene-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    // The area has two gaps at once: the tag "Controll" where a Levitate area needs "Levitation",
    // and no "active": false, so it starts switched on. The checks below expect the problems in
    // that order.
    std::ofstream(dir / "scenes" / "arena.json") << R"({"objects": [{"name": "Character", "components": [
        {"type": "Levitate", "Levivatee": {"object": "Character/Lift"}}], "children": [
        {"name": "Lift", "tag": "Controll", "layer": "PlayerAttack", "components": [
          {"type": "CircleCollider2D", "isTrigger": true}]}]}]})";
    const std::vector<std::string> problems = es::game::CheckControlAssets(dir);
    // Removed before the assertions, so a failing ASSERT leaves no directory behind.
    fs::remove_all(dir);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(
        problems[0].find("arena.json: object \"Character\", component Levitate: the area \"Lift\" is tagged "
                         "\"Controll\", the enemies react to \"Levitation\""),
        std::string::npos)
        << problems[0];
    EXPECT_NE(problems[1].find("starts switched on"), std::string::npos) << problems[1];
}

TEST(ControlChecksSceneTest, TheGamesOwnAssetsPass) {
    // Each problem becomes a failure of its own and the loop goes on, so one run lists every gap
    // in the real assets.
    for (const std::string& p : es::game::CheckControlAssets(es::platform::DefaultAssetsDir()))
        ADD_FAILURE() << p;
}

}  // namespace
