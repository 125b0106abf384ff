// A bat's dodge: its chance grows with the level up to 35 %, a lucky roll lets a
// fireball fly through the bat while it darts away, and during a dodge it ignores
// further spells.
#include <gtest/gtest.h>

#include <memory>

#include "combat/CombatLog.h"
#include "combat/FireBallExplodeTrigger.h"
#include "enemies/MobEvade.h"
#include "platform/data/AssetDb.h"
#include "progress/StoreKeys.h"
#include "support/EnemyFixtures.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using es::game::CombatLog;
using es::game::DamageKind;
using es::game::MobEvade;
using es::test::EnemyBattle;
using es::test::TestWorld;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;

class MobEvadeTest : public ::testing::Test {
  protected:
    /// A bat of the battle's template 20 units up at x = 0, the heroine far off to the left.
    void Bat(float coefficient = 1.0f) {
        EnemyBattle::Setup setup;
        setup.coefficient = coefficient;
        setup.heroineAt = {-400.0f, 20.0f, 0.0f};
        battle = std::make_unique<EnemyBattle>(world, setup);
        AssetDb::TemplateResult r = world.engine().Get<AssetDb>().LoadTemplate("enemies/BatSimple");
        ASSERT_TRUE(r.errors.empty()) << r.errors.front();
        bat = es::test::CreateEnemy(world, r.templ, {0.0f, 20.0f, 0.0f});
        GameObject* zone = bat.root->FindChild("EvadeZone");
        ASSERT_NE(zone, nullptr);
        evade = zone->GetComponent<MobEvade>();
        ASSERT_NE(evade, nullptr);
    }

    /// A fireball 40 units to the bat's left, flying at it.
    void Fireball() {
        es::game::keys::BaseFireball.Set(world.store(), 20.0f);
        auto* blast = es::test::AddSpellObject<es::game::FireBallExplodeTrigger>(world, "FireBall",
                                                                                 {-40.0f, 20.0f, 0.0f}, 1.5f);
        blast->gameObject().GetComponent<Rigidbody2D>()->velocity = {150.0f, 0.0f};
    }

    TestWorld world;
    std::unique_ptr<EnemyBattle> battle;
    es::test::EnemyParts bat;
    MobEvade* evade = nullptr;
};

struct ChanceCase {
    float coefficient;
    float authored;
    float chance;
};

class MobEvadeChanceTest : public MobEvadeTest, public ::testing::WithParamInterface<ChanceCase> {};

TEST_P(MobEvadeChanceTest, TheChanceGrowsWithTheFactorButNeverPast35) {
    const ChanceCase c = GetParam();
    Bat(c.coefficient);
    evade->EvadeChance = c.authored;
    world.Step(1, kDt);
    EXPECT_FLOAT_EQ(evade->EvadeChance, c.chance);
}

INSTANTIATE_TEST_SUITE_P(Factors, MobEvadeChanceTest,
                         ::testing::Values(ChanceCase{1.0f, 10.0f, 10.0f}, ChanceCase{3.0f, 10.0f, 30.0f},
                                           ChanceCase{3.5f, 10.0f, 35.0f}, ChanceCase{1000.0f, 10.0f, 35.0f},
                                           ChanceCase{1.0f, 50.0f, 35.0f}));

TEST_F(MobEvadeTest, ABatThatDodgesLetsTheFireballThroughAndDartsAway) {
    Bat();
    world.Step(1, kDt);
    evade->EvadeChance = 100.0f;  // the roll always succeeds; the up-or-down roll then says down
    Fireball();
    const float health = bat.health->currenthealth;
    for (int i = 0; i < 30 && !evade->Evading; ++i) world.Step(1, kDt);
    ASSERT_TRUE(evade->Evading);
    EXPECT_EQ(bat.root->layer(), es::test::LayerNamed("Flesh"));
    const float dart = bat.body->velocity.y;
    EXPECT_LT(dart, -50.0f);
    EXPECT_EQ(world.engine().Get<CombatLog>().of(DamageKind::Fireball).dodged, 1);

    world.StepSeconds(0.5f, kDt);  // the fireball has flown through and away
    EXPECT_FLOAT_EQ(bat.health->currenthealth, health);
    EXPECT_GT(world.scene().Find("FireBall")->transform().position().x, 20.0f);

    world.StepSeconds(0.2f, kDt);  // 0.7 s after the dodge it is back within reach
    EXPECT_FALSE(evade->Evading);
    EXPECT_EQ(bat.root->layer(), es::test::LayerNamed("EnemyGhost"));
    EXPECT_GT(bat.body->velocity.y, 0.05f * dart);  // the dart has died away
}

TEST_F(MobEvadeTest, ABatThatFailsItsRollTakesTheFireball) {
    Bat();
    world.Step(1, kDt);
    evade->EvadeChance = 0.0f;
    Fireball();
    const float health = bat.health->currenthealth;
    world.Step(20, kDt);
    EXPECT_FALSE(evade->Evading);
    EXPECT_LT(bat.health->currenthealth, health);
    EXPECT_EQ(world.engine().Get<CombatLog>().of(DamageKind::Fireball).dodged, 0);
}

TEST_F(MobEvadeTest, WhileDodgingOrFacingOtherAttacksTheBatRollsNothing) {
    Bat();
    world.Step(1, kDt);
    GameObject* rain = es::test::AddVisitor(world, "Rain", 500.0f);
    GameObject* strike = es::test::AddVisitor(world, "PlayersAttack", 600.0f);
    world.Step(1, kDt);
    Collider2D& rainBox = *rain->GetComponent<Collider2D>();
    Collider2D& strikeBox = *strike->GetComponent<Collider2D>();

    evade->EvadeChance = 100.0f;
    const size_t drawn = world.random().Drawn();
    evade->OnTriggerEnter2D(strikeBox);
    EXPECT_EQ(world.random().Drawn(), drawn);
    EXPECT_FALSE(evade->Evading);

    evade->OnTriggerEnter2D(rainBox);
    EXPECT_TRUE(evade->Evading);
    EXPECT_EQ(world.random().Drawn(), drawn + 2);
    bat.root->SetLayer(es::test::LayerNamed("Enemy"));  // to see that a second spell changes nothing
    evade->OnTriggerEnter2D(rainBox);
    EXPECT_EQ(world.random().Drawn(), drawn + 2);
    EXPECT_EQ(bat.root->layer(), es::test::LayerNamed("Enemy"));
}

}  // namespace
