// What a spell button shows: the cost, the wait of the cast and the cooldown,
// and the "no mana" look.
#include <gtest/gtest.h>

#include "abilities/AttackButton.h"
#include "abilities/MineScript.h"
#include "abilities/Controll.h"
#include "abilities/SpellButtonHud.h"
#include "abilities/StaffScript.h"
#include "abilities/StaffScriptBall.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using es::game::SpellButtonHud;
using es::test::TestWorld;

namespace {

// Puts the HUD on the stage's button with a cost text and a shade, but with no spell. Each test
// connects one spell to it, and the HUD reads cost, cast and cooldown from that one. The display
// follows only when the world steps, so a change has to be followed by a step before it is
// checked.
class SpellButtonHudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject* go = &stage.button->gameObject();
        hud = go->AddComponent<SpellButtonHud>();
        hud->button = stage.button;
        cost = world.Create("Cost", go)->AddComponent<Text>();
        shade = world.Create("Shade", go)->AddComponent<Image>();
        hud->costText = cost;
        hud->shade = shade;
    }

    TestWorld world;
    es::test::CasterStage stage{world};
    SpellButtonHud* hud = nullptr;
    Text* cost = nullptr;
    Image* shade = nullptr;
};

TEST_F(SpellButtonHudTest, TheFireballButtonShowsItsCostAndTheWaitUntilItUnlocks) {
    auto* ball = stage.heroine->AddComponent<es::game::StaffScriptBall>();
    ball->projectile = stage.Spell("FireBall");
    ball->ToDisableWhileCast = stage.button;
    hud->ball = ball;
    stage.Begin(10.0f);
    world.Step();
    EXPECT_EQ(cost->text, "3");
    EXPECT_EQ(cost->color, hud->costColor);
    EXPECT_FLOAT_EQ(shade->fillAmount(), 0.0f);
    EXPECT_FALSE(hud->waiting);

    ball->FireBallSpawn();
    world.StepSeconds(0.1f);  // casting
    EXPECT_TRUE(hud->waiting);
    EXPECT_FLOAT_EQ(shade->fillAmount(), 1.0f);
    // 0.45 s after the press, 0.25 s of the 0.5 s wait is over, so the shade should be about half
    // full. The bounds of 0.3 and 0.7 leave room for the step size.
    world.StepSeconds(0.35f);  // released 0.25 s ago, unlocks 0.5 s after the release
    EXPECT_TRUE(hud->waiting);
    EXPECT_GT(shade->fillAmount(), 0.3f);
    EXPECT_LT(shade->fillAmount(), 0.7f);
    // Now about 0.6 s after the release, past the 0.5 s, so the wait is over and the shade empty.
    world.StepSeconds(0.35f);
    EXPECT_FALSE(hud->waiting);
    EXPECT_FLOAT_EQ(shade->fillAmount(), 0.0f);
}

// Nothing is cast here, so the full shade comes from the missing mana alone: 9 against a cost of
// 10. Exactly 10 is enough and clears it.
TEST_F(SpellButtonHudTest, ARainTooDearForHerManaShowsFullyShadedWithTheCostInRed) {
    auto* staff = stage.heroine->AddComponent<es::game::StaffScript>();
    staff->manaToWaste = 10.0f;
    hud->staff = staff;
    stage.Begin(9.0f);
    world.Step();
    EXPECT_EQ(cost->text, "10");
    EXPECT_FALSE(hud->enoughMana);
    EXPECT_EQ(cost->color, hud->noManaColor);
    EXPECT_FLOAT_EQ(shade->fillAmount(), 1.0f);
    EXPECT_EQ(shade->color, hud->noManaShadeColor);

    stage.mana->currentmana = 10.0f;
    world.Step();
    EXPECT_TRUE(hud->enoughMana);
    EXPECT_FLOAT_EQ(shade->fillAmount(), 0.0f);
}

TEST_F(SpellButtonHudTest, TheRainsCooldownDrainsTheShade) {
    auto* staff = stage.heroine->AddComponent<es::game::StaffScript>();
    staff->projectile = stage.Spell("Rain", "Rain");
    staff->startTimeBtwShots = 2.0f;
    hud->staff = staff;
    stage.Begin(50.0f);
    staff->FireBallSpawn();
    world.StepSeconds(0.5f);  // released; the 2 s cooldown starts
    ASSERT_EQ(stage.Made("Rain"), 1);
    // Half of the 2 s cooldown has passed, so half of the shade is left. The margin covers the
    // short time between the release and the end of the wait above.
    world.StepSeconds(1.0f);
    EXPECT_NEAR(shade->fillAmount(), 0.5f, 0.05f);
    EXPECT_TRUE(hud->waiting);
}

TEST_F(SpellButtonHudTest, TheMineButtonShowsItsCostCastAndCooldown) {
    auto* mine = stage.heroine->AddComponent<es::game::MineScript>();
    mine->projectile = stage.Spell("FlyingMine", "Mine");
    mine->ToDisableWhileCast = stage.button;
    mine->startTimeBtwShots = 1.0f;
    hud->mine = mine;
    stage.Begin(30.0f);
    world.Step();
    EXPECT_EQ(cost->text, "10");
    EXPECT_FALSE(hud->waiting);
    mine->MineSpawn();
    // Less than the 0.44 s cast. The cooldown has not begun, so the shade stays full instead of
    // draining.
    world.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(shade->fillAmount(), 1.0f) << "casting";
    // 0.95 s after the press is about 0.51 s after the release, which leaves about 0.49 of the 1 s
    // cooldown.
    world.StepSeconds(0.75f);  // released 0.5 s ago: half the cooldown to go
    EXPECT_NEAR(shade->fillAmount(), 0.5f, 0.05f);
}

TEST_F(SpellButtonHudTest, TheDiveButtonShowsItsCostAndAJumpWhoseDiveIsSpent) {
    auto* dive = stage.heroine->AddComponent<es::game::AttackButton>();
    hud->dive = dive;
    stage.Begin(30.0f);
    // Set by hand, because this stage has no controller to tell the dive that she has jumped.
    dive->AllowUse = true;
    world.Step();
    EXPECT_EQ(cost->text, "15");
    EXPECT_FLOAT_EQ(shade->fillAmount(), 0.0f);
    dive->AttackFromAirActivator1();  // no controller: she counts as in the air all along
    world.Step();
    // The 15 mana left would still pay for another dive, so the full shade checked next comes from
    // the spent jump and not from a lack of mana.
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 15.0f);
    EXPECT_TRUE(hud->waiting);
    EXPECT_FLOAT_EQ(shade->fillAmount(), 1.0f);
    // Below the cost of 15, so the missing mana must show even while the button is waiting.
    stage.mana->currentmana = 10.0f;
    world.Step();
    EXPECT_FALSE(hud->enoughMana);
    EXPECT_EQ(cost->color, hud->noManaColor);
}

}  // namespace

TEST_F(SpellButtonHudTest, TheMindControlButtonCountsItsTenSecondLockDown) {
    auto* control = stage.heroine->AddComponent<es::game::Controll>();
    control->ToDisableWhileCast = stage.button;
    control->Controll1 = world.Create("ControlArea", stage.heroine);
    hud->controll = control;
    // Only this test gives the HUD a text for the countdown. It stays empty until the release, and
    // again once the lock is over.
    Text* lock = world.Create("Lock", &stage.button->gameObject())->AddComponent<Text>();
    hud->lockText = lock;
    stage.Begin(100.0f);
    world.Step();
    EXPECT_EQ(cost->text, "20");
    EXPECT_EQ(lock->text, "");

    control->LevivateActivation();
    world.StepSeconds(0.2f);  // casting: all of the wait still to go
    EXPECT_FLOAT_EQ(shade->fillAmount(), 1.0f);
    EXPECT_EQ(lock->text, "");
    world.StepSeconds(0.3f);  // released about 0.1 s ago
    // About 9.9 s are left and the text shows 10, so the seconds are rounded up.
    EXPECT_EQ(lock->text, "10");
    world.StepSeconds(5.0f);
    EXPECT_EQ(lock->text, "5");
    // About 5.1 s after the release, 4.9 of the 10 s are left: a shade of 0.49 and, rounded up,
    // the 5 in the text.
    EXPECT_NEAR(shade->fillAmount(), 0.49f, 0.02f);
    // Takes the time since the release to about 10.1 s, just past the lock, so the button, the
    // shade and the text must all be back to normal.
    world.StepSeconds(5.0f);
    EXPECT_TRUE(stage.button->interactable);
    EXPECT_FALSE(hud->waiting);
    EXPECT_EQ(lock->text, "");
    EXPECT_FLOAT_EQ(shade->fillAmount(), 0.0f);
}
