// What the asset check says about spell templates and casters: a missing
// collider or damage dealer is named with the file, the object and the component.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "abilities/SpellChecks.h"
#include "platform/data/AssetDb.h"

namespace fs = std::filesystem;

namespace {

// A blast that satisfies the fireball cases: FireBallExplodeTrigger is the damage dealer and the
// trigger collider next to it gives it a region. AMineWhoseBlastNeverGoes uses the same template
// for the opposite purpose, because it carries neither FireeExplode nor ExplosionDestroyer.
const char* kBlast = R"({"root": {"name": "Blast", "tag": "FireBall", "layer": "PlayerAttack", "components": [
  {"type": "CircleCollider2D", "isTrigger": true, "radius": 6}, {"type": "FireBallExplodeTrigger"}]}})";
// The burst for the bat cases, FeatureBatExplosion on a trigger collider. It has no tag, and
// ABatWithItsBurstIsFine still expects an empty list, so the tag rule that catches an untagged
// rain must not fire for it.
const char* kBatBurst = R"({"root": {"name": "BatBurst", "layer": "PlayerAttack", "components": [
  {"type": "CircleCollider2D", "isTrigger": true, "radius": 10}, {"type": "FeatureBatExplosion"}]}})";
// A template that exists but holds a sprite and nothing else. A case that refers to it therefore
// tests what the referenced template carries, not whether its file can be found.
const char* kPuff = R"({"root": {"name": "Puff", "components": [{"type": "SpriteRenderer"}]}})";
// The end of the mine chain: ExplosionDmg deals the damage and FireeExplode has its col set.
// ABlastTimerWithoutItsCollider shows the same kind of object with col left out of
// ExplosionDestroyer.
const char* kMineBlast = R"({"root": {"name": "MineBlast", "tag": "Mine", "components": [
  {"type": "CircleCollider2D", "isTrigger": true}, {"type": "ExplosionDmg"}, {"type": "FireeExplode", "col": {"object": "."}}]}})";
// A mine at rest: solid collider, the tag "Mine" and an Explosion that leads on to MineBlast. The
// flying mine cases name it as their Mine, so a sound flying mine follows the path Spell, Placed,
// MineBlast.
const char* kPlaced = R"({"root": {"name": "Placed", "tag": "Mine", "components": [{"type": "Rigidbody2D"},
  {"type": "BoxCollider2D"}, {"type": "MineExplosionSpawn", "Explosion": {"template": "effects/MineBlast"}}]}})";

// One row of the table. The name ends up in both the test's name and its directory's name, so it
// has to be unique and made of letters and digits.
struct CheckCase {
    const char* name;
    const char* spell;     ///< templates/spells/Spell.json
    const char* expected;  ///< a part of the one problem, or empty when there is none
};

// Rows with an empty expectation are whole spells; the other rows may break one rule each, because
// the test demands a single problem. ARainWithoutItsBurn, for example, keeps its "Rain" tag and
// its trigger collider, so that the absent damage dealer is the one thing left to report. When a
// new rule is added to the check, rows that happen to break it as well will fail on the count and
// need completing.
const CheckCase kCases[] = {
    {"AFireballWithItsBlastIsFine",
     R"({"root": {"name": "Spell", "tag": "FireBall", "components": [{"type": "CircleCollider2D", "isTrigger": true},
        {"type": "Projectileplus44", "lifeTime": 1, "destroyEffect": {"template": "effects/Blast"}}]}})",
     ""},
    {"AFireballWithoutACollider",
     R"({"root": {"name": "Spell", "tag": "FireBall", "components": [
        {"type": "Projectileplus44", "lifeTime": 1, "destroyEffect": {"template": "effects/Blast"}}]}})",
     "object \"Spell\", component Projectileplus44: no collider on the object"},
    {"AFireballWhoseImpactDealsNothing",
     R"({"root": {"name": "Spell", "tag": "FireBall", "components": [{"type": "CircleCollider2D", "isTrigger": true},
        {"type": "Projectileplus44", "lifeTime": 1, "destroyEffect": {"template": "effects/Puff"}}]}})",
     "neither it nor its destroyEffect \"effects/Puff\" carries a damage dealer"},
    {"APiercingFireballWithNoExplosion",
     R"({"root": {"name": "Spell", "tag": "FireBall", "components": [{"type": "CircleCollider2D", "isTrigger": true},
        {"type": "FireBallMultiStrike", "lifeTime": 2}]}})",
     "component FireBallMultiStrike: destroyEffect is not set"},
    {"ARainWithoutItsBurn",
     R"({"root": {"name": "Spell", "tag": "Rain", "components": [{"type": "BoxCollider2D", "isTrigger": true},
        {"type": "Projectile"}]}})",
     "component Projectile: no damage dealer"},
    {"ARainTaggedSoEnemiesIgnoreIt",
     R"({"root": {"name": "Spell", "components": [{"type": "BoxCollider2D", "isTrigger": true},
        {"type": "Projectile"}, {"type": "RainExplodeTrigger"}]}})",
     "tag \"Untagged\" is none the enemies react to"},
    {"ADealerOnASolidCollider",
     R"({"root": {"name": "Spell", "tag": "Rain", "components": [{"type": "BoxCollider2D"},
        {"type": "Projectile"}, {"type": "RainExplodeTrigger"}]}})",
     "component RainExplodeTrigger: its collider is not a trigger"},
    {"AFallingSpellThatNeverLives",
     R"({"root": {"name": "Spell", "tag": "FireBall", "components": [{"type": "CircleCollider2D", "isTrigger": true},
        {"type": "Projectile1", "destroyEffect": {"template": "effects/Blast"}}]}})",
     "component Projectile1: lifeTime is not above 0"},
    {"AFlyingMineThatSettlesIsFine",
     R"({"root": {"name": "Spell", "tag": "Mine", "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D"},
        {"type": "MineFly", "Mine": {"template": "spells/Placed"}}]}})",
     ""},
    {"AFlyingMineWithoutABodyNeverFalls",
     R"({"root": {"name": "Spell", "tag": "Mine", "components": [{"type": "CircleCollider2D"},
        {"type": "MineFly", "Mine": {"template": "spells/Placed"}}]}})",
     "component MineFly: no dynamic Rigidbody2D on the object"},
    {"AFlyingMineThatPlacesNoMine",
     R"({"root": {"name": "Spell", "tag": "Mine", "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D"},
        {"type": "MineFly", "Mine": {"template": "effects/Puff"}}]}})",
     "its Mine \"effects/Puff\" carries no MineExplosionSpawn"},
    {"APlacedMineThatEnemiesCannotRunInto",
     R"({"root": {"name": "Spell", "tag": "Mine", "components": [{"type": "BoxCollider2D", "isTrigger": true},
        {"type": "MineExplosionSpawn", "Explosion": {"template": "effects/MineBlast"}}]}})",
     "component MineExplosionSpawn: it needs a solid collider"},
    {"AnUntaggedPlacedMineIsHoppedOver",
     R"({"root": {"name": "Spell", "components": [{"type": "BoxCollider2D"},
        {"type": "MineExplosionSpawn", "Explosion": {"template": "effects/MineBlast"}}]}})",
     "knights hop over untagged things"},
    {"AMineWhoseBlastNeverGoes",
     R"({"root": {"name": "Spell", "tag": "Mine", "components": [{"type": "BoxCollider2D"},
        {"type": "MineExplosionSpawn", "Explosion": {"template": "effects/Blast"}}]}})",
     "carries neither FireeExplode nor ExplosionDestroyer"},
    {"ABlastTimerWithoutItsCollider",
     R"({"root": {"name": "Spell", "tag": "Mine", "components": [{"type": "CircleCollider2D", "isTrigger": true},
        {"type": "ExplosionDmg"}, {"type": "ExplosionDestroyer"}]}})",
     "component ExplosionDestroyer: col is not set"},
    {"ADiveThatNeverEnds",
     R"({"root": {"name": "Spell", "components": [{"type": "AttackFromAir", "attackTrigger": {"object": "Blast"},
        "m_GroundCheck": {"object": "."}, "m_WhatIsGround": ["Ground"]}], "children": [{"name": "Blast", "tag": "Ulta",
        "components": [{"type": "BoxCollider2D", "isTrigger": true}, {"type": "DmgOnCollide"}]}]}})",
     "component AttackFromAir: Destroyer is not an object with SetFalse"},
    {"ADiveButtonWithNoDive",
     R"({"root": {"name": "Spell", "components": [{"type": "Rigidbody2D"}, {"type": "AttackButton", "rb": {"object": "."}}]}})",
     "component AttackButton: AttackFromAirActivator is not an object with AttackFromAir"},
    {"ABatWithItsBurstIsFine",
     R"({"root": {"name": "Spell", "components": [{"type": "FeatureBatDestroy", "Explosion": {"template": "effects/BatBurst"}}],
        "children": [{"name": "Bite", "components": [{"type": "BoxCollider2D", "isTrigger": true}, {"type": "FeatureBatAttackTrigger"}]}]}})",
     ""},
    {"ABatThatLeavesNoBurst", R"({"root": {"name": "Spell", "components": [{"type": "FeatureBatDestroy"}]}})",
     "component FeatureBatDestroy: Explosion is not set"},
    {"ABatWhoseBurstHurtsNobody",
     R"({"root": {"name": "Spell", "components": [{"type": "FeatureBatDestroy", "Explosion": {"template": "effects/Puff"}}]}})",
     "its Explosion \"effects/Puff\" carries no FeatureBatExplosion"},
    {"ABiteWithoutARegion",
     R"({"root": {"name": "Spell", "components": [{"type": "FeatureBatAttackTrigger"}]}})",
     "component FeatureBatAttackTrigger: no collider on the object"},
};

// Gives each row an asset directory of its own on disk, since the check takes a directory and not
// parsed text.
class SpellChecksTest : public ::testing::TestWithParam<CheckCase> {
  protected:
    // Lays out the templates that the spells refer to. They are part of the checked directory in
    // every row, so they must raise no problem themselves: one flaw in Puff or Placed would upset
    // the count in the whole table.
    void SetUp() override {
        // The process id separates test processes that run side by side, and the case name
        // separates the rows within one process.
        dir = fs::temp_directory_path() /
              ("emberstaff-spellcheck-" + std::to_string(::getpid()) + "-" + GetParam().name);
        // Process ids get reused, so a run that broke off earlier may have left a directory of
        // this name. Stale files in it would be checked along with the new ones.
        fs::remove_all(dir);
        // A reference leaves out the "templates/" prefix and the ".json" ending: the cases reach
        // this file as "effects/Blast".
        Write("templates/effects/Blast.json", kBlast);
        Write("templates/effects/Puff.json", kPuff);
        Write("templates/effects/MineBlast.json", kMineBlast);
        Write("templates/spells/Placed.json", kPlaced);
        Write("templates/effects/BatBurst.json", kBatBurst);
    }
    // GoogleTest runs this after a failed ASSERT in the test body too, so a failing row leaves no
    // directory behind.
    void TearDown() override { fs::remove_all(dir); }
    // Puts one file under the asset directory; the path is relative to it and uses forward
    // slashes.
    void Write(const std::string& relative, const std::string& text) {
        // An ofstream does not create directories, so without this line the file would not be
        // opened and the text would be lost.
        fs::create_directories((dir / relative).parent_path());
        // The stream is a temporary that is closed at the end of the statement, so the text is on
        // disk before the check reads it.
        std::ofstream(dir / relative) << text;
    }
    fs::path dir;
};

// Runs the check over the five support templates and the row's spell, then compares the outcome
// with the row.
TEST_P(SpellChecksTest, NamesWhatASpellTemplateLacks) {
    Write("templates/spells/Spell.json", GetParam().spell);
    const std::vector<std::string> problems = es::game::CheckSpellAssets(dir);
    const std::string expected = GetParam().expected;
    if (expected.empty()) {
        // The message is evaluated only when the expectation fails, which is when the list has an
        // element, so front() is not reached on an empty list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    // ASSERT, not EXPECT, because the lines below index the first element. Here the failure may
    // also come from an empty list, hence the choice before back().
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "none" : problems.back());
    EXPECT_NE(problems[0].find("spells/Spell.json"), std::string::npos) << problems[0];
    // A search for a part of the text leaves the wording around it free to change, while the
    // object, component or reason in the row must stay.
    EXPECT_NE(problems[0].find(expected), std::string::npos) << problems[0];
}

// The generator replaces the default number with the row's name, so a failure reads
// NamesWhatASpellTemplateLacks/ARainWithoutItsBurn instead of ending in an index.
INSTANTIATE_TEST_SUITE_P(Templates, SpellChecksTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers scene files, which hold a list of "objects" where a template has one "root". There is no
// templates directory here, and its absence must not add a second problem.
TEST(SpellChecksSceneTest, ACasterInASceneWithNothingToCastIsNamed) {
    const fs::path dir = fs::temp_directory_path() / ("emberstaff-spellscene-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "arena.json")
        << R"({"objects": [{"name": "Character", "components": [{"type": "StaffScript"}]}]})";
    const std::vector<std::string> problems = es::game::CheckSpellAssets(dir);
    // The problems are already in memory, so the directory can go before the assertions, one of
    // which may leave the test early.
    fs::remove_all(dir);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(
        problems[0].find("arena.json: object \"Character\", component StaffScript: projectile is not set"),
        std::string::npos)
        << problems[0];
}

// Both components are left bare and lack several references at once, so the test looks for chosen
// messages and does not fix their number.
TEST(SpellChecksSceneTest, AControlCastWithoutItsBatsAndAFeatureShopMissingAButtonAreNamed) {
    const fs::path dir = fs::temp_directory_path() / ("emberstaff-batscene-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "arena.json") << R"({"objects": [
        {"name": "Character", "components": [{"type": "Controll"}]},
        {"name": "Features", "components": [{"type": "FeaturesShop"}]}]})";
    const std::vector<std::string> problems = es::game::CheckSpellAssets(dir);
    fs::remove_all(dir);
    // True when at least one problem contains the part; the order of the problems does not matter.
    auto has = [&](const std::string& part) {
        for (const std::string& p : problems)
            if (p.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("arena.json: object \"Character\", component Controll: FeatureBat is not set"));
    EXPECT_TRUE(has("component Controll: SpawnPoint5 is not set"));
    // The shop's messages name the feature they concern, so this one and the next pick different
    // features to show that the name is passed through.
    EXPECT_TRUE(has("object \"Features\", component FeaturesShop: the plus or minus button of \"BatSpawn\""));
    EXPECT_TRUE(has("component FeaturesShop: the label of \"AbsoluteCrit\" is not set"));
    EXPECT_TRUE(has("component FeaturesShop: FeaturePointsT is not set"));
}

// Runs the same check over the real assets. Each problem becomes a failure of its own without
// stopping the loop, so one run lists them all; an empty list passes.
TEST(SpellChecksSceneTest, TheGamesOwnAssetsPass) {
    for (const std::string& p : es::game::CheckSpellAssets(es::platform::DefaultAssetsDir()))
        ADD_FAILURE() << p;
}

}  // namespace
