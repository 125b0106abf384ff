// The mine button: mana checked at the press, the "Mine" animation while the
// cast runs, the mine dropped 0.44 s later at the marker and paid only then.
#include <gtest/gtest.h>

#include "abilities/MineScript.h"
#include "combat/CombatLog.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using es::game::MineScript;
using es::test::TestWorld;

namespace {

// Builds the mine spell by hand on the heroine of a small stage, without the battle scene, so
// mana, time and cooldown are under the test's control.
class MineScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mine = stage.heroine->AddComponent<MineScript>();
        mine->anim = stage.anim;
        mine->projectile = stage.Spell("FlyingMine", "Mine");
        mine->shotPoint = stage.shotPoint;
        mine->ToDisableWhileCast = stage.button;
        mine->startTimeBtwShots = 1.0f;
    }
    int Casts() { return world.engine().Get<es::game::CombatLog>().of(es::game::DamageKind::Mine).casts; }

    TestWorld world;
    // Built from the world, so it has to be declared after it.
    es::test::CasterStage stage{world};
    MineScript* mine = nullptr;
};

struct ManaCase {
    float mana;
    bool lays;
};

class MineScriptManaTest : public MineScriptTest, public ::testing::WithParamInterface<ManaCase> {};

TEST_P(MineScriptManaTest, APressNeedsTheWholeCost) {
    stage.Begin(GetParam().mana);
    mine->MineSpawn();
    world.StepSeconds(0.6f);
    EXPECT_EQ(stage.Made("FlyingMine"), GetParam().lays ? 1 : 0);
    EXPECT_FLOAT_EQ(stage.mana->currentmana, GetParam().lays ? GetParam().mana - 10.0f : GetParam().mana);
    EXPECT_EQ(Casts(), GetParam().lays ? 1 : 0);
    EXPECT_TRUE(stage.button->interactable);
}

// 10 is exactly the cost and must be enough, 9.9 lies just below it, and 50 must come down to 40.
INSTANTIATE_TEST_SUITE_P(Mana, MineScriptManaTest,
                         ::testing::Values(ManaCase{10.0f, true}, ManaCase{9.9f, false},
                                           ManaCase{50.0f, true}));

TEST_F(MineScriptTest, TheCastAnimatesLocksTheButtonAndDropsTheMineAtTheMarker044sLater) {
    stage.Begin(30.0f);
    mine->MineSpawn();
    mine->MineSpawn();  // a second press during the cast changes nothing
    EXPECT_FALSE(stage.button->interactable);
    // 0.4 s is just short of the 0.44 s cast: the animation runs, but nothing is dropped or paid
    // yet.
    world.StepSeconds(0.4f);
    EXPECT_TRUE(stage.anim->GetBool("Mine"));
    EXPECT_EQ(stage.Made("FlyingMine"), 0);
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 30.0f);

    // Brings the total to 0.47 s, just past the drop. One mine and one payment of 10 also prove
    // that the second press was ignored.
    world.StepSeconds(0.07f);
    ASSERT_EQ(stage.Made("FlyingMine"), 1);
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 20.0f);
    EXPECT_FALSE(stage.anim->GetBool("Mine"));
    EXPECT_TRUE(stage.button->interactable);
    EXPECT_FLOAT_EQ(mine->timeBtwShots, 1.0f);
    const Vec3 at = stage.shotPoint->transform().position();
    const Vec3 laid = (*stage.created)[0]->transform().position();
    EXPECT_EQ(laid.x, at.x);
    EXPECT_EQ(laid.y, at.y);
}

}  // namespace
