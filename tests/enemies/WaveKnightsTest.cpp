// What sets the wave knights with a trick of their own apart, from their templates: the
// dark knight's mark that holds the waves while he lives, the bloody knight's
// burst when he falls, and the mine a miner leaves where he falls.
#include <gtest/gtest.h>

#include <memory>

#include "combat/CombatLog.h"
#include "platform/data/AssetDb.h"
#include "support/EnemyFixtures.h"

using namespace es::platform;
using es::test::EnemyBattle;
using es::test::TestWorld;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;

class WaveKnightsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnemyBattle::Setup setup;
        setup.heroineAt = {8.0f, 0.0f, 0.0f};
        setup.heroineMass = 1e6f;
        battle = std::make_unique<EnemyBattle>(world, setup);
    }

    es::test::EnemyParts Enemy(const char* name) {
        AssetDb::TemplateResult r = world.engine().Get<AssetDb>().LoadTemplate(name);
        EXPECT_TRUE(r.errors.empty()) << r.errors.front();
        es::test::EnemyParts e = es::test::CreateEnemy(world, r.templ);
        e.walk->moveSpeed = 0.0f;
        return e;
    }

    /// Strikes the enemy down and lets its death sequence run.
    void Kill(const es::test::EnemyParts& e) {
        e.health->ChangeHealth(-1e6f);
        world.Step(3, kDt);
    }

    TestWorld world;
    std::unique_ptr<EnemyBattle> battle;
};

TEST_F(WaveKnightsTest, TheDarkKnightCarriesTheMarkThatHoldsTheWavesUntilHeFalls) {
    es::test::EnemyParts knight = Enemy("enemies/DarkKnight");
    world.Step(2, kDt);
    GameObject* mark = world.scene().FindWithTag("DarkKnightMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->parent(), knight.root);
    Kill(knight);
    EXPECT_EQ(world.scene().FindWithTag("DarkKnightMark"), nullptr);
}

TEST_F(WaveKnightsTest, TheBloodyKnightBurstsWhenHeFallsAndHurtsTheHeroineBesideHim) {
    es::test::EnemyParts knight = Enemy("enemies/BloodyKnight");
    world.Step(2, kDt);
    battle->heroine().currenthealth = battle->heroine().maxhealth;
    knight.root->GetComponent<es::game::EnemyHealth>()->ChangeHealth(-1e6f);
    world.Step(4, kDt);
    const auto& taken = world.engine().Get<es::game::CombatLog>().taken();
    ASSERT_TRUE(taken.contains("BloodBurst"));
    EXPECT_EQ(taken.find("BloodBurst")->second.hits, 1);
    EXPECT_LT(battle->heroine().currenthealth, battle->heroine().maxhealth);
}

TEST_F(WaveKnightsTest, AMinerLaysAMineAtHisFeetEveryFourSecondsWhileTheHeroineIsNear) {
    es::test::AddFloor(world, -7.5f);
    es::test::EnemyParts miner = Enemy("enemies/MinerKnight");
    world.StepSeconds(3.9f, kDt);
    EXPECT_EQ(world.scene().Find("EnemyMine"), nullptr);
    world.StepSeconds(0.2f, kDt);
    GameObject* mine = world.scene().Find("EnemyMine");
    ASSERT_NE(mine, nullptr);
    EXPECT_NEAR(mine->transform().position().x, miner.root->transform().position().x, 1.0f);

    // Far from her he lays none.
    battle->heroine().transform().SetPosition({800.0f, 0.0f, 0.0f});
    mine->transform().SetPosition({-300.0f, 0.0f, 0.0f});
    world.StepSeconds(5.0f, kDt);
    int mines = 0;
    for (GameObject* root : world.scene().roots()) mines += root->name() == "EnemyMine";
    EXPECT_EQ(mines, 1);
}

}  // namespace
