// The fireball caster: payment at the press, the release after the cast time,
// the button locked until a moment after it, and the piercing perk.
#include <gtest/gtest.h>

#include "abilities/StaffScriptBall.h"
#include "progress/StoreKeys.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using es::game::StaffScriptBall;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

// Sets up the caster on the shared stage, with both fireball templates and a button that reaches
// it by the names of its component and operation.
class StaffScriptBallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ball = stage.heroine->AddComponent<StaffScriptBall>();
        ball->anim = stage.anim;
        ball->projectile = stage.Spell("FireBall");
        ball->piercingProjectile = stage.Spell("PiercingFireBall");
        ball->shotPoint = stage.shotPoint;
        ball->ToDisableWhileCast = stage.button;
        // The button calls FireBallSpawn by name, so tests that use Click cover the whole way from
        // the button's lock to the cast.
        stage.button->onClick.push_back({stage.heroine, "StaffScriptBall", "FireBallSpawn", {}});
    }

    TestWorld world;
    // Built from world, so it has to be declared after it: members are initialised in the order of
    // declaration.
    es::test::CasterStage stage{world};
    StaffScriptBall* ball = nullptr;
};

// The checks stand on both sides of each change: no fireball at 0.18 s and one at 0.23 s, the
// button locked at 0.68 s and free at 0.75 s.
TEST_F(StaffScriptBallTest, PaysAtThePressReleasesAfterTheCastAndUnlocksHalfASecondLater) {
    stage.Begin(3.0f);
    ASSERT_TRUE(stage.button->Click());
    // The stage began with 3, exactly the cost, so the payment leaves 0 before a single frame has
    // run.
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 0.0f);
    EXPECT_FALSE(stage.button->interactable);
    EXPECT_EQ(stage.anim->TriggerCount("CastFireballSimple"), 1);

    world.StepSeconds(0.18f);
    EXPECT_EQ(stage.Made("FireBall"), 0);
    world.StepSeconds(0.05f);
    EXPECT_EQ(stage.Made("FireBall"), 1);
    EXPECT_FALSE(stage.button->interactable);

    world.StepSeconds(0.45f);
    EXPECT_FALSE(stage.button->interactable);
    world.StepSeconds(0.07f);
    EXPECT_TRUE(stage.button->interactable);
    EXPECT_EQ(stage.Made("FireBall"), 1);
}

TEST_F(StaffScriptBallTest, APressWithTooLittleManaDoesNothing) {
    stage.Begin(2.9f);
    // The click itself counts as delivered; it is the caster that turns it down, leaving mana,
    // button and animation alone.
    EXPECT_TRUE(stage.button->Click());
    world.StepSeconds(1.0f);
    EXPECT_EQ(stage.Made("FireBall"), 0);
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 2.9f);
    EXPECT_TRUE(stage.button->interactable);
    EXPECT_EQ(stage.anim->TriggerCount("CastFireballSimple"), 0);
}

TEST_F(StaffScriptBallTest, TwoPressesInOneFramePayForOneFireballOnly) {
    stage.Begin(10.0f);
    stage.button->Click();
    stage.button->Click();  // the button is already locked
    world.StepSeconds(1.0f);
    // One payment of 3 from 10; a second one would have left 4.
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 7.0f);
    EXPECT_EQ(stage.Made("FireBall"), 1);
}

struct PerkCase {
    int stored;
    const char* made;
};

class StaffScriptBallPerkTest : public StaffScriptBallTest, public ::testing::WithParamInterface<PerkCase> {};

// The stored value has to be exactly 1: the row with 2 gets the plain fireball, just as 0 does.
TEST_P(StaffScriptBallPerkTest, ThePiercingFireballReplacesThePlainOneOnlyWithThePerk) {
    keys::PiercingFireball.Set(world.store(), GetParam().stored);
    stage.Begin(10.0f);
    ball->FireBallSpawn();
    world.StepSeconds(0.3f);
    EXPECT_EQ(stage.Made(GetParam().made), 1);
    // The sum rules out a cast that releases both kinds.
    EXPECT_EQ(stage.Made("FireBall") + stage.Made("PiercingFireBall"), 1);
}

INSTANTIATE_TEST_SUITE_P(Stored, StaffScriptBallPerkTest,
                         ::testing::Values(PerkCase{1, "PiercingFireBall"}, PerkCase{0, "FireBall"},
                                           PerkCase{2, "FireBall"}));

}  // namespace
