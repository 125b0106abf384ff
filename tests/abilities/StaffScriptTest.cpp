// The delayed-release caster: mana check at the press, arming 0.44 s later,
// payment at the release, and a cooldown that runs only while the mana suffices.
#include <gtest/gtest.h>

#include "abilities/StaffScript.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using es::game::StaffScript;
using es::test::TestWorld;

namespace {

// Puts the caster on the stage with a cooldown of 1 s and a button to lock. Tests call
// FireBallSpawn directly, so a press reaches the caster even while the button is locked.
class StaffScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        staff = stage.heroine->AddComponent<StaffScript>();
        staff->anim = stage.anim;
        staff->projectile = stage.Spell("Rain", "Rain");
        staff->shotPoint = stage.shotPoint;
        staff->ToDisableWhileCast = stage.button;
        staff->startTimeBtwShots = 1.0f;
    }
    // The cast animation is a flag that stays up until the release, so it also shows whether a
    // spell is still pending.
    bool Animating() const { return stage.anim->GetBool("CastFireball"); }

    TestWorld world;
    es::test::CasterStage stage{world};
    StaffScript* staff = nullptr;
};

struct ManaCase {
    float mana;
    bool releases;
};

class StaffScriptManaTest : public StaffScriptTest, public ::testing::WithParamInterface<ManaCase> {};

// Runs 0.6 s, past the arming at 0.44 s, so a refused press and a completed cast both end with a
// free button and cast cleared.
TEST_P(StaffScriptManaTest, APressNeedsTheWholeCost) {
    stage.Begin(GetParam().mana);
    staff->FireBallSpawn();
    world.StepSeconds(0.6f);
    EXPECT_EQ(stage.Made("Rain"), GetParam().releases ? 1 : 0);
    // A release takes 10, so 25 becomes 15 and 10 becomes 0, while a refused press leaves 9 at 9.
    EXPECT_FLOAT_EQ(stage.mana->currentmana, GetParam().releases ? GetParam().mana - 10.0f : GetParam().mana);
    EXPECT_TRUE(stage.button->interactable);
    EXPECT_FALSE(staff->cast);
}

// 10 and 9 sit on either side of the cost and show that an exact 10 is enough.
INSTANTIATE_TEST_SUITE_P(Mana, StaffScriptManaTest,
                         ::testing::Values(ManaCase{10.0f, true}, ManaCase{9.0f, false},
                                           ManaCase{0.0f, false}, ManaCase{25.0f, true}));

// Looks at the cast just before the release, at 0.4 s, and just after it, at 0.47 s.
TEST_F(StaffScriptTest, ThePressLocksTheButtonAndTheSpellGoesOff044sLaterWhenItIsPaid) {
    stage.Begin(30.0f);
    staff->FireBallSpawn();
    EXPECT_FALSE(stage.button->interactable);
    EXPECT_TRUE(staff->cast);
    world.StepSeconds(0.4f);
    EXPECT_TRUE(Animating());
    EXPECT_EQ(stage.Made("Rain"), 0);
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 30.0f);  // nothing paid yet

    world.StepSeconds(0.07f);
    EXPECT_EQ(stage.Made("Rain"), 1);
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 20.0f);
    EXPECT_TRUE(stage.button->interactable);
    EXPECT_FALSE(Animating());
    // The cooldown is still whole, so the release fell in the last frame that ran; a further frame
    // would have counted some of it down.
    EXPECT_FLOAT_EQ(staff->timeBtwShots, 1.0f);
    const Vec3 at = stage.shotPoint->transform().position();
    EXPECT_EQ((*stage.created)[0]->transform().position().x, at.x);
}

// The second call comes at 0.2 s, before the spell is armed. Had it been accepted, a second rain
// would have followed or the mana would have dropped to 10.
TEST_F(StaffScriptTest, ASecondPressWhileCastingIsIgnored) {
    stage.Begin(30.0f);
    staff->FireBallSpawn();
    world.StepSeconds(0.2f);
    staff->FireBallSpawn();
    world.StepSeconds(1.0f);
    EXPECT_EQ(stage.Made("Rain"), 1);
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 20.0f);
}

// The mana is tested at the press and again at the release. In between the spell stays armed, with
// the button locked and the animation on, for as long as the mana is short.
TEST_F(StaffScriptTest, AnArmedSpellWaitsForTheManaAndPaysWhenItGoesOff) {
    stage.Begin(10.0f);
    staff->FireBallSpawn();
    stage.mana->currentmana = 5.0f;  // spent elsewhere before the release
    world.StepSeconds(1.0f);
    EXPECT_EQ(stage.Made("Rain"), 0);
    EXPECT_TRUE(Animating());
    EXPECT_FALSE(stage.button->interactable);

    stage.mana->currentmana = 10.0f;
    // One frame is enough, because the spell was armed long before and waited for the mana alone.
    world.Step();
    EXPECT_EQ(stage.Made("Rain"), 1);
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 0.0f);
}

// The first rain falls by 0.5 s, which puts the end of the cooldown near 1.5 s. The second press
// is armed at about 0.94 s, yet there is still one rain at 1.4 s and the second appears by 1.55 s.
TEST_F(StaffScriptTest, TheCooldownHoldsTheNextReleaseAndRunsOnlyWhileTheManaSuffices) {
    stage.Begin(100.0f);
    staff->FireBallSpawn();
    world.StepSeconds(0.5f);  // first release; the cooldown of 1 s starts
    staff->FireBallSpawn();   // armed 0.44 s later, released when the cooldown is over
    world.StepSeconds(0.9f);
    EXPECT_EQ(stage.Made("Rain"), 1);
    world.StepSeconds(0.15f);
    EXPECT_EQ(stage.Made("Rain"), 2);

    stage.mana->currentmana = 5.0f;  // below the cost: the clock stands still
    world.StepSeconds(0.5f);
    // Had the clock run for that half second, about 0.5 would be left. The slack below 1 allows
    // for the few frames between the second release and the loss of mana.
    EXPECT_GT(staff->timeBtwShots, 0.95f);
}

}  // namespace
