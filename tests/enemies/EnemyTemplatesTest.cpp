// Every enemy kind the battle sends in loads cleanly from its template, fights the
// heroine on a floor, and keeps its strike and hop regions on the layers that let
// them meet her and the level but never the other enemies.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "combat/CombatLog.h"
#include "platform/data/AssetDb.h"
#include "platform/physics/PhysicsLayers.h"
#include "support/EnemyFixtures.h"

using namespace es::platform;
using es::test::EnemyBattle;
using es::test::EnemyParts;
using es::test::TestWorld;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;

struct TemplateCase {
    const char* name;
    bool bat;           ///< bats fly and carry no hop regions; knights walk on the floor and hop
    bool boss = false;  ///< a boss strikes with the boss sound and casts
    bool ranger = false;  ///< stands off and shoots
};

void PrintTo(const TemplateCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<TemplateCase>& AllEnemies() {
    static const std::vector<TemplateCase> kAll = {
        {"enemies/AttackKnight", false},   {"enemies/BatAttacker", true},
        {"enemies/BatSimple", true},       {"enemies/BatTank", true},
        {"enemies/BloodyKnight", false},   {"enemies/BossKnight", false, true},
        {"enemies/BossPyre", false, true}, {"enemies/DarkKnight", false},
        {"enemies/FastKnight", false},     {"enemies/GiantBat", true},
        {"enemies/MinerKnight", false},    {"enemies/RegenKnight", false},
        {"enemies/SimpleKnight", false},   {"enemies/StarterKnight", false},
        {"enemies/RangerKnight", false, false, true},
        {"enemies/TankKnight", false}};
    return kAll;
}

std::vector<TemplateCase> Knights() {
    std::vector<TemplateCase> knights;
    for (const TemplateCase& c : AllEnemies())
        if (!c.bat) knights.push_back(c);
    return knights;
}

std::string CaseName(const ::testing::TestParamInfo<TemplateCase>& info) {
    return std::string(info.param.name).substr(std::string("enemies/").size());
}

/// A child region of an enemy: the layer it sits on, the layers it must meet for its
/// rule to work, and those it must never meet.
struct RegionRule {
    const char* child;
    const char* layer;
    std::vector<const char*> meets;
    std::vector<const char*> never;
};

// The strike and the hop onto the heroine look for her ("Player"); the obstacle hop
// looks for the level ("Ground"). None may touch another enemy, or a crowd hops on
// itself. The controlled strike is aimed at the enemies, never at the heroine nor at
// the controlled enemy itself, whose body is on "ControlledEnemy" while it lasts.
const std::vector<RegionRule>& Regions() {
    static const std::vector<RegionRule> kRegions = {
        {"Attack (1)", "Enemy", {"Player"}, {"Enemy"}},
        {"JumpTriggerObstacle", "Enemy", {"Ground"}, {"Enemy"}},
        {"JumpTriggerPlayer", "Enemy", {"Player"}, {"Enemy"}},
        {"AttackWhenControlled", "ControlledEnemy", {"Enemy"}, {"Player", "ControlledEnemy"}},
        // A bat's dodge sees the heroine's spells coming.
        {"EvadeZone", "Enemy", {"PlayerAttack"}, {"Enemy"}},
        // A boss's cast sees her come near, and its spell burns her.
        {"BossCast", "Enemy", {"Player"}, {"Enemy"}},
        {"BossSpell", "Enemy", {"Player"}, {"Enemy"}},
    };
    return kRegions;
}

bool Meets(int layer, const char* other) {
    return PhysicsLayers::Collide(layer, PhysicsLayers::NameToLayer(other));
}

class EnemyTemplatesTest : public ::testing::TestWithParam<TemplateCase> {
  protected:
    TemplateRef Load() {
        AssetDb::TemplateResult r = world.engine().Get<AssetDb>().LoadTemplate(GetParam().name);
        EXPECT_TRUE(r.errors.empty()) << r.errors.front();
        return r.templ;
    }
    /// How far below its centre a knight's feet are; bats fly well above the floor.
    static float FloorTop(const EnemyParts& e, bool bat) {
        if (bat) return -30.0f;
        return -0.5f * e.root->GetComponent<BoxCollider2D>()->size.y;
    }
    TestWorld world;
};

TEST_P(EnemyTemplatesTest, EnemyFromItsTemplateWalksUpToTheHeroineAndStrikesHer) {
    const TemplateCase c = GetParam();
    EnemyBattle::Setup setup;
    setup.heroineAt = {-80.0f, 0.0f, 0.0f};
    setup.heroineMass = 1e6f;
    EnemyBattle battle(world, setup);
    TemplateRef templ = Load();
    ASSERT_NE(templ, nullptr);

    EnemyParts e = es::test::CreateEnemy(world, templ, {0.0f, c.bat ? 20.0f : 0.0f, 0.0f});
    es::test::AddFloor(world, FloorTop(e, c.bat));
    ASSERT_NE(e.walk, nullptr);
    ASSERT_NE(e.trigger, nullptr);
    EXPECT_EQ(e.trigger->BatSound, c.bat);
    EXPECT_EQ(e.root->GetComponent<es::game::MobGroundChecker>() != nullptr, !c.bat);
    world.StepSeconds(8.0f, kDt);

    // A ranger stands off and shoots; the others walk up and strike.
    EXPECT_LT(e.root->transform().position().x, c.ranger ? -10.0f : -40.0f);
    EXPECT_FALSE(e.walk->facingRight);
    EXPECT_LT(e.root->transform().localScale().x, 0.0f);
    EXPECT_LT(battle.heroine().currenthealth, battle.heroine().maxhealth);
    if (c.ranger)
        EXPECT_GT(world.engine().Get<es::game::CombatLog>().taken().count("EnemyArrow"), 0u);
    else
        EXPECT_GT(es::test::Sound(world, c.bat    ? "BatAttack"
                                         : c.boss ? "AirAttackHit"
                                                  : "KnightAttack")
                      ->playCount(),
                  0);
    EXPECT_EQ(e.anim->GetBool("Ground"), !c.bat);
}

TEST_P(EnemyTemplatesTest, RegionsSitOnLayersThatMeetTheHeroineAndTheLevelButNoOtherEnemy) {
    const TemplateCase c = GetParam();
    TemplateRef templ = Load();
    ASSERT_NE(templ, nullptr);
    EnemyParts e = es::test::CreateEnemy(world, templ);
    ASSERT_NE(e.walk, nullptr);

    // The body returns to its own layer after control; the heroine's strike has to
    // reach it there, and it stands on the level.
    EXPECT_EQ(PhysicsLayers::LayerToName(e.root->layer()), "Enemy");
    EXPECT_EQ(e.walk->newname, "Enemy");
    for (const char* other : {"Player", "PlayerAttack", "Ground"})
        EXPECT_TRUE(Meets(e.root->layer(), other)) << "body and " << other;

    for (const RegionRule& rule : Regions()) {
        SCOPED_TRACE(rule.child);
        GameObject* region = e.root->FindChild(rule.child);
        const bool hop = std::string(rule.child).starts_with("Jump");
        if (hop && c.bat) {
            EXPECT_EQ(region, nullptr) << "bats do not hop";
            continue;
        }
        if (!region && std::string(rule.child) == "EvadeZone") continue;  // only some bats dodge
        if (!region && !c.boss && std::string(rule.child).starts_with("Boss")) continue;
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(PhysicsLayers::LayerToName(region->layer()), rule.layer);
        for (const char* other : rule.meets) EXPECT_TRUE(Meets(region->layer(), other)) << "meets " << other;
        for (const char* other : rule.never) EXPECT_FALSE(Meets(region->layer(), other)) << "never " << other;
    }

    // Any other trigger region on the enemy would go unchecked above.
    for (GameObject* child : e.root->children()) {
        const Collider2D* box = child->GetComponent<Collider2D>();
        if (!box || !box->isTrigger) continue;
        EXPECT_TRUE(std::ranges::any_of(Regions(), [&](const RegionRule& r) {
            return child->name() == r.child;
        })) << child->name();
    }
}

TEST_P(EnemyTemplatesTest, EnemiesStandingInOneAnotherNeitherHopNorSwing) {
    const TemplateCase c = GetParam();
    EnemyBattle::Setup setup;
    setup.heroineAt = {-400.0f, 0.0f, 0.0f};  // too far to reach within the test
    EnemyBattle battle(world, setup);
    TemplateRef templ = Load();
    ASSERT_NE(templ, nullptr);
    EnemyParts first;
    for (float x : {0.0f, 2.0f, 4.0f}) {
        EnemyParts e = es::test::CreateEnemy(world, templ, {x, c.bat ? 20.0f : 0.0f, 0.0f});
        if (!first.root) first = e;
    }
    es::test::AddFloor(world, FloorTop(first, c.bat));
    world.StepSeconds(3.0f, kDt);
    EXPECT_EQ(es::test::Sound(world, "KnightJump")->playCount(), 0);
    EXPECT_EQ(es::test::Sound(world, c.bat ? "BatAttack" : "KnightAttack")->playCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Enemies, EnemyTemplatesTest, ::testing::ValuesIn(AllEnemies()), CaseName);

TEST(EnemyTemplatesTableTest, TheTableCoversEveryEnemyTemplate) {
    TestWorld world;
    std::vector<std::string> onDisk;
    for (const std::string& name : world.engine().Get<AssetDb>().TemplateNames())
        if (name.starts_with("enemies/")) onDisk.push_back(name);
    std::vector<std::string> inTable;
    for (const TemplateCase& c : AllEnemies()) inTable.emplace_back(c.name);
    std::ranges::sort(inTable);
    EXPECT_EQ(inTable, onDisk);
}

// The hop regions still meet what they are for: a crate of the level in the way,
// and the heroine up ahead on a ledge.
class KnightTemplatesTest : public EnemyTemplatesTest {};

TEST_P(KnightTemplatesTest, KnightHopsWhenACrateOfTheLevelStandsInItsWay) {
    EnemyBattle::Setup setup;
    setup.heroineAt = {-80.0f, 0.0f, 0.0f};
    setup.heroineMass = 1e6f;
    EnemyBattle battle(world, setup);
    TemplateRef templ = Load();
    ASSERT_NE(templ, nullptr);
    EnemyParts e = es::test::CreateEnemy(world, templ);
    const float floorTop = FloorTop(e, false);
    es::test::AddFloor(world, floorTop);
    // As tall as the knight's waist, so that it covers the obstacle region ahead of its shins.
    GameObject* crate = world.Create("Crate");
    crate->SetLayer(es::test::LayerNamed("Ground"));
    crate->transform().SetPosition({-30.0f, floorTop / 2.0f, 0.0f});
    crate->AddComponent<BoxCollider2D>()->size = {6.0f, -floorTop, 0.0f};

    world.StepSeconds(6.0f, kDt);
    EXPECT_GT(es::test::Sound(world, "KnightJump")->playCount(), 0);
}

TEST_P(KnightTemplatesTest, KnightHopsAtTheHeroineAboveItAhead) {
    TemplateRef templ = Load();
    ASSERT_NE(templ, nullptr);
    EnemyParts e = es::test::CreateEnemy(world, templ);
    GameObject* leap = e.root->FindChild("JumpTriggerPlayer");
    ASSERT_NE(leap, nullptr);
    // The knight faces her, to the left, so its region ahead lies mirrored.
    Vec3 ahead = leap->transform().localPosition();
    EnemyBattle::Setup setup;
    setup.heroineAt = {-ahead.x, ahead.y, 0.0f};
    setup.heroineMass = 1e6f;
    EnemyBattle battle(world, setup);
    es::test::AddFloor(world, FloorTop(e, false));

    world.StepSeconds(2.5f, kDt);
    EXPECT_GT(es::test::Sound(world, "KnightJump")->playCount(), 0);
    EXPECT_EQ(battle.heroine().currenthealth, battle.heroine().maxhealth) << "she is above the strike";
}

INSTANTIATE_TEST_SUITE_P(Knights, KnightTemplatesTest, ::testing::ValuesIn(Knights()), CaseName);

}  // namespace
