// The authored knight and bat load cleanly and fight the heroine on a floor.
#include <gtest/gtest.h>

#include <memory>

#include "platform/AssetDb.h"
#include "support/EnemyFixtures.h"

using namespace es::platform;
using es::test::EnemyBattle;
using es::test::EnemyParts;
using es::test::TestWorld;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;

struct TemplateCase {
    const char* name;
    bool bat;
    float floorTop;  ///< the knight stands on the floor; the bat flies above it
};

class EnemyTemplatesTest : public ::testing::TestWithParam<TemplateCase> {
  protected:
    TestWorld world;
};

TEST_P(EnemyTemplatesTest, EnemyFromItsTemplateWalksUpToTheHeroineAndStrikesHer) {
    const TemplateCase c = GetParam();
    EnemyBattle::Setup setup;
    setup.heroineAt = {-80.0f, 0.0f, 0.0f};
    setup.heroineMass = 1e6f;
    EnemyBattle battle(world, setup);
    es::test::AddFloor(world, c.floorTop);
    AssetDb::TemplateResult r = world.engine().Get<AssetDb>().LoadTemplate(c.name);
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    ASSERT_NE(r.templ, nullptr);

    EnemyParts e = es::test::CreateEnemy(world, r.templ, {0.0f, c.bat ? 20.0f : 0.0f, 0.0f});
    ASSERT_NE(e.walk, nullptr);
    ASSERT_NE(e.trigger, nullptr);
    EXPECT_EQ(e.trigger->BatSound, c.bat);
    EXPECT_EQ(e.root->GetComponent<es::game::MobGroundChecker>() != nullptr, !c.bat);
    world.StepSeconds(8.0f, kDt);

    EXPECT_LT(e.root->transform().position().x, -40.0f);
    EXPECT_FALSE(e.walk->facingRight);
    EXPECT_LT(e.root->transform().localScale().x, 0.0f);
    EXPECT_LT(battle.heroine().currenthealth, battle.heroine().maxhealth);
    EXPECT_GT(es::test::Sound(world, c.bat ? "BatAttack" : "KnightAttack")->playCount(), 0);
    EXPECT_EQ(e.anim->GetBool("Ground"), !c.bat);
}

INSTANTIATE_TEST_SUITE_P(Enemies, EnemyTemplatesTest,
                         ::testing::Values(TemplateCase{"enemies/SimpleKnight", false, -8.0f},
                                           TemplateCase{"enemies/BatSimple", true, -30.0f}));

TEST(EnemyTemplatesCrowdTest, KnightsStandingInOneAnotherNeitherHopNorSwing) {
    TestWorld world;
    EnemyBattle::Setup setup;
    setup.heroineAt = {-400.0f, 0.0f, 0.0f};  // beyond the chase
    EnemyBattle battle(world, setup);
    es::test::AddFloor(world, -8.0f);
    AssetDb::TemplateResult r = world.engine().Get<AssetDb>().LoadTemplate("enemies/SimpleKnight");
    ASSERT_NE(r.templ, nullptr);
    for (float x : {0.0f, 2.0f, 4.0f}) es::test::CreateEnemy(world, r.templ, {x, 0.0f, 0.0f});
    world.StepSeconds(3.0f, kDt);
    EXPECT_EQ(es::test::Sound(world, "KnightJump")->playCount(), 0);
    EXPECT_EQ(es::test::Sound(world, "KnightAttack")->playCount(), 0);
}

}  // namespace
