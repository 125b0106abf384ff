// The enemies' blasts: the ordinary one hurts the heroine once and throws her up,
// the controlled one hurts enemies the same way; each grows with the level when it
// is created, and neither touches the other side.
#include <gtest/gtest.h>

#include <memory>

#include "combat/CombatLog.h"
#include "enemies/MobExplosionDmg.h"
#include "support/EnemyFixtures.h"

using namespace es::platform;
using es::game::CombatLog;
using es::game::EnemyBlast;
using es::game::MobConExplosionDmg;
using es::game::MobExplosionDmg;
using es::test::EnemyBattle;
using es::test::TestWorld;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;
constexpr float kHeroineHealth = 1000.0f;

class MobExplosionDmgTest : public ::testing::Test {
  protected:
    void Battle(float coefficient = 1.0f) {
        EnemyBattle::Setup setup;
        setup.coefficient = coefficient;
        setup.heroineAt = {0.0f, 0.0f, 0.0f};
        setup.heroineHealth = kHeroineHealth;
        battle = std::make_unique<EnemyBattle>(world, setup);
    }

    /// A blast on `layer` with a trigger circle of radius 6 at `at`.
    template <class T>
    T* Blast(const char* name, const char* layer, Vec3 at = {}) {
        GameObject* go = world.Create(name);
        go->SetLayer(es::test::LayerNamed(layer));
        go->transform().SetPosition(at);
        auto* circle = go->AddComponent<CircleCollider2D>();
        circle->isTrigger = true;
        circle->radius = 6.0f;
        T* blast = go->AddComponent<T>();
        blast->damage = 10.0f;
        blast->CritChancePer = 20.0f;
        blast->CritDamagePer = 100.0f;
        return blast;
    }

    float HeroineLost() const { return kHeroineHealth - battle->heroine().currenthealth; }

    TestWorld world;
    std::unique_ptr<EnemyBattle> battle;
};

TEST_F(MobExplosionDmgTest, HurtsTheHeroineOnceAndThrowsHerUp) {
    Battle();
    Blast<MobExplosionDmg>("EnemyExplosion", "Enemy");
    world.Step(1, kDt);  // the blast comes to life over her; she enters it at the next step
    world.Step(1, kDt);
    EXPECT_FLOAT_EQ(HeroineLost(), 10.0f);
    // A force of 7000 for one 0.02 s step on her mass of 1.
    EXPECT_NEAR(battle->heroineBody->velocity.y, EnemyBlast::kThrowForce * kDt, 1.0f);

    // Standing in it for longer does not hurt her again.
    battle->heroineBody->velocity = {};
    world.StepSeconds(0.5f, kDt);
    EXPECT_FLOAT_EQ(HeroineLost(), 10.0f);
    EXPECT_EQ(battle->PlainHits(), 1);

    // The battle report counts it by the blast's name.
    const auto& taken = world.engine().Get<CombatLog>().taken();
    ASSERT_TRUE(taken.contains("EnemyExplosion"));
    EXPECT_EQ(taken.find("EnemyExplosion")->second.hits, 1);
    EXPECT_DOUBLE_EQ(taken.find("EnemyExplosion")->second.damage, 10.0);
}

TEST_F(MobExplosionDmgTest, ACriticalBlastDealsItsCriticalDamage) {
    Battle();
    Blast<MobExplosionDmg>("EnemyExplosion", "Enemy");
    world.Script({0.1f});  // 20 > 10: critical
    world.Step(2, kDt);
    EXPECT_FLOAT_EQ(HeroineLost(), 20.0f);
    EXPECT_EQ(battle->CriticalHits(), 1);
}

struct GrowthCase {
    float c;
    float damage, critChance, critDamage;
};

class MobExplosionDmgGrowthTest : public MobExplosionDmgTest,
                                  public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(MobExplosionDmgGrowthTest, BothBlastsGrowWithTheFactorWhenCreatedAndCapTheirCriticals) {
    const GrowthCase c = GetParam();
    Battle(c.c);
    auto* ordinary = Blast<MobExplosionDmg>("EnemyExplosion", "Enemy", {500.0f, 0.0f, 0.0f});
    auto* controlled =
        Blast<MobConExplosionDmg>("ControlledEnemyExplosion", "ControlledEnemy", {-500.0f, 0.0f, 0.0f});
    world.Step(1, kDt);
    for (EnemyBlast* blast : {static_cast<EnemyBlast*>(ordinary), static_cast<EnemyBlast*>(controlled)}) {
        EXPECT_FLOAT_EQ(blast->damage, c.damage);
        EXPECT_FLOAT_EQ(blast->CritChancePer, c.critChance);
        EXPECT_FLOAT_EQ(blast->CritDamagePer, c.critDamage);
    }
    EXPECT_EQ(ordinary->rbplayer.get(), battle->heroineBody);
}

INSTANTIATE_TEST_SUITE_P(Factors, MobExplosionDmgGrowthTest,
                         ::testing::Values(GrowthCase{1.0f, 10.0f, 20.0f, 100.0f},
                                           GrowthCase{3.0f, 30.0f, 60.0f, 300.0f},
                                           GrowthCase{10.0f, 100.0f, 80.0f, 500.0f}));

TEST_F(MobExplosionDmgTest, TheEnemiesBlastLeavesEnemiesAlone) {
    Battle();
    battle->heroine().transform().SetPosition({300.0f, 0.0f, 0.0f});
    es::test::EnemyParts knight = es::test::CreateEnemy(world, es::test::EnemyValues{}, {2.0f, 0.0f, 0.0f});
    Blast<MobExplosionDmg>("EnemyExplosion", "Enemy");
    world.StepSeconds(0.3f, kDt);
    EXPECT_FLOAT_EQ(knight.health->currenthealth, knight.health->maxhealth);
}

TEST_F(MobExplosionDmgTest, TheControlledBlastHurtsAndThrowsEnemiesButNeverTheHeroine) {
    Battle();
    es::test::EnemyParts knight = es::test::CreateEnemy(world, es::test::EnemyValues{}, {3.0f, 0.0f, 0.0f});
    auto* blast = Blast<MobConExplosionDmg>("ControlledEnemyExplosion", "ControlledEnemy");
    world.Step(1, kDt);
    world.Step(1, kDt);
    EXPECT_FLOAT_EQ(knight.health->currenthealth, knight.health->maxhealth - 10.0f);
    EXPECT_EQ(blast->rbmob.get(), knight.body);
    EXPECT_NEAR(knight.body->velocity.y, EnemyBlast::kThrowForce * kDt, 1.0f);

    // The heroine stands in the middle of it and is untouched, whatever meets her.
    world.StepSeconds(0.3f, kDt);
    EXPECT_FLOAT_EQ(HeroineLost(), 0.0f);
    blast->OnTriggerEnter2D(*battle->heroineBox);
    EXPECT_FLOAT_EQ(HeroineLost(), 0.0f);
    EXPECT_TRUE(world.engine().Get<CombatLog>().taken().empty());
}

}  // namespace
