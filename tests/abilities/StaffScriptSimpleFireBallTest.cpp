// Rain and fireball from one caster: release windows 0.8 s after a press, one
// shared cooldown, and windows that close unused.
#include <gtest/gtest.h>

#include "abilities/StaffScriptSimpleFireBall.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using es::game::StaffScriptSimpleFireBall;
using es::test::TestWorld;

namespace {

// Gives one caster both spells from the same shot point, with a cooldown of 1 s between releases.
class StaffScriptSimpleFireBallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        staff = stage.heroine->AddComponent<StaffScriptSimpleFireBall>();
        staff->anim = stage.anim;
        staff->projectileRain = stage.Spell("Rain", "Rain");
        staff->projectileBall = stage.Spell("FireBall");
        staff->shotPointRain = stage.shotPoint;
        staff->shotPointBall = stage.shotPoint;
        staff->startTimeBtwShots = 1.0f;
    }

    TestWorld world;
    es::test::CasterStage stage{world};
    StaffScriptSimpleFireBall* staff = nullptr;
};

// Brackets the opening of the window: nothing at 0.75 s, the rain at 0.85 s. The 12 mana drops by
// 10 at the release, not at the press.
TEST_F(StaffScriptSimpleFireBallTest, TheRainGoesOffInItsWindowAndIsPaidThen) {
    stage.Begin(12.0f);
    staff->FireRainSpawn();
    EXPECT_TRUE(staff->cast);
    world.StepSeconds(0.75f);
    EXPECT_EQ(stage.Made("Rain"), 0);
    EXPECT_TRUE(stage.anim->GetBool("CastFireball"));
    world.StepSeconds(0.1f);
    EXPECT_EQ(stage.Made("Rain"), 1);
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 2.0f);
    EXPECT_FALSE(staff->cast);
    EXPECT_FALSE(stage.anim->GetBool("CastFireball"));
}

// Opens both windows by hand, which skips the wait after a press and makes them meet in one frame.
TEST_F(StaffScriptSimpleFireBallTest, ARainPaidThisFrameLeavesTheFireballCountingTheFreshCooldown) {
    stage.Begin(12.0f);
    staff->LetAttackRain = true;
    staff->LetAttackBall = true;
    world.Step();
    EXPECT_EQ(stage.Made("Rain"), 1);
    EXPECT_EQ(stage.Made("FireBall"), 0);
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 2.0f);
    // The rain sets the cooldown to 1 s, and the fireball's turn later in the same frame finds it
    // running and takes one frame off.
    EXPECT_FLOAT_EQ(staff->timeBtwShots, 1.0f - TestWorld::kFrame);
}

// The cooldown of 5 s still has well over 3 s to run when the fireball's window has come and gone
// at 1.2 s, so the shot is dropped and not postponed.
TEST_F(StaffScriptSimpleFireBallTest, AWindowThatClosesDuringTheCooldownIsLost) {
    stage.Begin(100.0f);
    staff->timeBtwShots = 5.0f;
    staff->FireRainBall();
    world.StepSeconds(1.2f);
    EXPECT_EQ(stage.Made("FireBall"), 0);
    EXPECT_FALSE(staff->LetAttackBall);
    EXPECT_TRUE(staff->cast);  // until a later release clears it
}

// With 2 mana the fireball is not affordable when its window opens, so nothing is made and nothing
// is deducted.
TEST_F(StaffScriptSimpleFireBallTest, APressAcceptedWithTooLittleManaReleasesNothing) {
    stage.Begin(2.0f);
    staff->FireRainBall();
    world.StepSeconds(1.2f);
    EXPECT_EQ(stage.Made("FireBall"), 0);
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 2.0f);
}

}  // namespace
