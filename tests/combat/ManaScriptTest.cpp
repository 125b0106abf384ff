// The heroine's mana: its maximum on the fixed base, spending, and the four ways it comes back.
#include <gtest/gtest.h>

#include <ostream>

#include "combat/ManaRegenZone.h"
#include "combat/ManaScript.h"
#include "progress/StoreKeys.h"
#include "support/HeroineVitals.h"
#include "support/TestWorld.h"

using namespace es::platform;
using namespace es::game;
using es::test::HeroineVitals;
using es::test::TestWorld;

namespace {

// An exact binary frame length keeps every timer sum exact: 8 frames are 1 s.
constexpr float kDt = 0.125f;
// Must stay the inverse of kDt, or Seconds would run the wrong number of frames.
constexpr int kPerSecond = 8;

// Drives the mana script frame by frame with the exact step kDt. What the script reads at
// creation, such as the store values, must be in place before BeginWith calls Begin; the tests
// change currentmana, the potion flag and the zone flag afterwards.
class ManaScriptTest : public ::testing::Test {
  protected:
    TestWorld world;
    HeroineVitals vitals{world};
    ManaScript& mana() { return *vitals.mana; }

    void BeginWith(float bought, float manaPer, float regenPer, int concentration = 0) {
        keys::BoughtMana.Set(world.store(), bought);
        keys::ManaPer.Set(world.store(), manaPer);
        keys::ManaRegenPer.Set(world.store(), regenPer);
        keys::Concentration.Set(world.store(), concentration);
        vitals.Begin(kDt);
    }
    // The cast drops any part of a frame, so s should be a multiple of 0.125: 5 - kDt gives 39
    // frames, one short of the 40 that make 5 s.
    void Seconds(float s) { world.Step(static_cast<int>(s * kPerSecond), kDt); }
    // The zone gets no collider, so nothing sets its flag but the test itself.
    ManaRegenZone* AddZone(const char* name = ManaRegenZone::kObjectName) {
        GameObject* go = world.Create(name);
        auto* zone = go->AddComponent<ManaRegenZone>();
        world.Spawn(go);
        return zone;
    }
};

// One row of store values and the results expected from them. The maximum is (100 + bought) * (1 +
// manaPer / 100), so 20 and 50 give 120 * 1.5 = 180. The slow rate is 1.25 % of the maximum and
// the potion rate 3 %, here 2.25 and 5.4, and regenPer 100 doubles both.
struct MaximumCase {
    float baseMana, bought, manaPer, regenPer;
    float maxmana, regenRate, potionRate;
};

// GoogleTest finds this overload through the argument's type and uses it to describe the row when
// a case fails.
void PrintTo(const MaximumCase& c, std::ostream* os) {
    *os << "BaseMana " << c.baseMana << " BoughtMana " << c.bought << " ManaPer " << c.manaPer
        << " ManaRegenPer " << c.regenPer;
}

class ManaScriptMaximumTest : public ManaScriptTest, public ::testing::WithParamInterface<MaximumCase> {};

TEST_P(ManaScriptMaximumTest, StandsOnTheFixedBaseAndStartsFull) {
    const MaximumCase& c = GetParam();
    // The second row stores 500 here and still expects 180: the value is loaded into BaseMana but
    // takes no part in the maximum.
    keys::BaseMana.Set(world.store(), c.baseMana);
    BeginWith(c.bought, c.manaPer, c.regenPer);
    EXPECT_FLOAT_EQ(mana().maxmana, c.maxmana);
    EXPECT_FLOAT_EQ(mana().regenManaRate, c.regenRate);
    EXPECT_FLOAT_EQ(mana().potionRegenManaRate, c.potionRate);
    EXPECT_FLOAT_EQ(mana().currentmana, c.maxmana);
    EXPECT_FLOAT_EQ(mana().BaseMana, c.baseMana);
}

INSTANTIATE_TEST_SUITE_P(Cases, ManaScriptMaximumTest,
                         ::testing::Values(MaximumCase{0, 20, 50, 0, 180, 2.25f, 5.4f},
                                           MaximumCase{500, 20, 50, 0, 180, 2.25f, 5.4f},
                                           MaximumCase{0, 20, 50, 100, 180, 4.5f, 10.8f},
                                           MaximumCase{0, 0, 0, 0, 100, 1.25f, 3.0f}));

// Mana is full after the start, yet the slider keeps the 0.3 it was given; it first moves with a
// change of mana.
TEST_F(ManaScriptTest, StartLeavesTheBarUntouchedUntilTheFirstChange) {
    vitals.manaFill->SetValue(0.3f);
    BeginWith(20, 50, 0);
    EXPECT_FLOAT_EQ(vitals.manaFill->value(), 0.3f);
}

struct ChangeCase {
    float start, amount, after;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.amount << " at " << c.start;
}

class ManaScriptChangeManaTest : public ManaScriptTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ManaScriptChangeManaTest, ClampsToTheRangeAndShowsTheDrainEveryTime) {
    const ChangeCase& c = GetParam();
    BeginWith(20, 50, 0);  // 180
    // Assigned directly rather than through ChangeMana, which would create a drain effect of its
    // own and spoil the count of one below.
    mana().currentmana = c.start;
    // Any value other than zero would do; it makes the reset by ChangeMana visible.
    mana().timerBetterRegen = 7.0f;
    mana().ChangeMana(c.amount);
    EXPECT_FLOAT_EQ(mana().currentmana, c.after);
    EXPECT_FLOAT_EQ(vitals.manaFill->value(), c.after / 180.0f);
    EXPECT_EQ(mana().timerBetterRegen, 0.0f);
    auto drains = vitals.Created("ManaDrainEffect");
    ASSERT_EQ(drains.size(), 1u);
    // Without a parent the effect stays where the heroine stood instead of moving along with her.
    EXPECT_EQ(drains[0]->parent(), nullptr);
    EXPECT_EQ(drains[0]->transform().position(), HeroineVitals::kHeroinePosition);
}

// The first two rows pass the ends of the range: 30 - 50 stops at 0 and 170 + 50 at 180. The last
// changes nothing but still shows the effect and resets the timer.
INSTANTIATE_TEST_SUITE_P(Cases, ManaScriptChangeManaTest,
                         ::testing::Values(ChangeCase{30, -50, 0}, ChangeCase{170, 50, 180},
                                           ChangeCase{100, -20, 80}, ChangeCase{100, 0, 100}));

TEST_F(ManaScriptTest, WithoutDrainEffectTheChangeStillApplies) {
    // Cleared before the start, so the script never has an effect to create; 100 - 40 must still
    // give 60.
    mana().ManaDrainEffect = nullptr;
    BeginWith(0, 0, 0);
    mana().ChangeMana(-40);
    EXPECT_FLOAT_EQ(mana().currentmana, 60.0f);
    EXPECT_EQ(vitals.Count("ManaDrainEffect"), 0);
}

TEST_F(ManaScriptTest, BelowMaximumGainsTheRateEveryFiveSeconds) {
    BeginWith(20, 50, 0);
    mana().ChangeMana(-80);  // 100 of 180
    Seconds(5.0f - kDt);
    EXPECT_FLOAT_EQ(mana().currentmana, 100.0f);
    Seconds(kDt);
    EXPECT_FLOAT_EQ(mana().currentmana, 102.25f);
    EXPECT_FLOAT_EQ(vitals.manaFill->value(), 102.25f / 180.0f);
    // The text shows whole numbers, while the mana itself gains the full 2.25.
    EXPECT_EQ(vitals.Texts("FloatingManaRegen"), (std::vector<std::string>{"+2"}));
    Seconds(5.0f);
    EXPECT_FLOAT_EQ(mana().currentmana, 104.5f);
    // The slow tick shows no effect.
    EXPECT_EQ(vitals.Count("BetterManaRegenEffect"), 0);
}

TEST_F(ManaScriptTest, AtMaximumTheTimersStandStill) {
    BeginWith(20, 50, 0);
    // Long enough for both the five-second tick and the ten quiet seconds, so a running timer
    // would show.
    Seconds(12.0f);
    EXPECT_EQ(mana().timer, 0.0f);
    EXPECT_EQ(mana().timerBetterRegen, 0.0f);
    EXPECT_EQ(vitals.Count("FloatingManaRegen"), 0);
}

struct ConcentrationCase {
    int perk;
    float seconds;
    int ticks;
};

void PrintTo(const ConcentrationCase& c, std::ostream* os) {
    *os << "perk " << c.perk << " after " << c.seconds << " s";
}

class ManaScriptConcentrationTest : public ManaScriptTest,
                                    public ::testing::WithParamInterface<ConcentrationCase> {};

// Each tick is worth 2.25 whether slow or fast, so the final amount gives the number of ticks:
// perk 1 after 12 s has ticks at 5, 10, 11 and 12 s, or 10 + 9 = 19. The rows with perk 2 expect
// the same as perk 0, since only the value 1 switches the fast ticks on.
TEST_P(ManaScriptConcentrationTest, AfterTenQuietSecondsManaComesEverySecond) {
    const ConcentrationCase& c = GetParam();
    BeginWith(20, 50, 0, c.perk);
    mana().ChangeMana(-170);  // 10 of 180: no tick reaches the maximum
    Seconds(c.seconds);
    EXPECT_FLOAT_EQ(mana().currentmana, 10.0f + 2.25f * c.ticks);
}

// Slow ticks at 5 and 10 s; with the perk the tick at 10 s is already a fast one, then 11, 12, ...
INSTANTIATE_TEST_SUITE_P(Cases, ManaScriptConcentrationTest,
                         ::testing::Values(ConcentrationCase{1, 9.875f, 1}, ConcentrationCase{1, 10.0f, 2},
                                           ConcentrationCase{1, 12.0f, 4}, ConcentrationCase{0, 12.0f, 2},
                                           ConcentrationCase{2, 12.0f, 2}));

TEST_F(ManaScriptTest, FastTicksShowTheBetterRegenEffectOnTheHeroine) {
    BeginWith(20, 50, 0, 1);
    mana().ChangeMana(-170);
    Seconds(11.0f);
    auto effects = vitals.Created("BetterManaRegenEffect");
    ASSERT_EQ(effects.size(), 2u);  // at 10 and 11 s
    EXPECT_EQ(effects[0]->parent(), vitals.character);
}

// The spend comes at 11 s. The tick at 11 s also restarted the slow timer, so the next slow tick
// is due at 16 s, and the fast ones can resume at 21 s. The slow tick would be due then as well,
// yet only one gain of 2.25 arrives.
TEST_F(ManaScriptTest, EverySpendRestartsTheTenQuietSeconds) {
    BeginWith(20, 50, 0, 1);
    mana().ChangeMana(-170);
    Seconds(11.0f);  // ticks at 5, 10, 11
    mana().ChangeMana(-1.0f);
    const float afterSpend = mana().currentmana;
    Seconds(9.875f);  // one slow tick at 16 s, no fast one before 21 s
    EXPECT_FLOAT_EQ(mana().currentmana, afterSpend + 2.25f);
    Seconds(0.125f);  // 21 s: ten quiet seconds again
    EXPECT_FLOAT_EQ(mana().currentmana, afterSpend + 4.5f);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(mana().currentmana, afterSpend + 6.75f);
}

// The potion ticks at 1 s and 2 s, giving 85.4 and 90.8. The whole test lasts 4 s, under the five
// of the slow tick, so every gain seen here comes from the potion.
TEST_F(ManaScriptTest, ThePotionAddsItsRateEverySecondWhileItWorks) {
    BeginWith(20, 50, 0);
    mana().ChangeMana(-100);  // 80 of 180
    vitals.inventory->ManaPotionInUse = true;
    Seconds(1.0f - kDt);
    EXPECT_FLOAT_EQ(mana().currentmana, 80.0f);
    EXPECT_TRUE(mana().manaPotionRegen);
    Seconds(kDt);
    EXPECT_FLOAT_EQ(mana().currentmana, 85.4f);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(mana().currentmana, 90.8f);
    EXPECT_EQ(vitals.Texts("FloatingManaRegen"), (std::vector<std::string>{"+5", "+5"}));
    auto effects = vitals.Created("BetterManaRegenEffect");
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->parent(), vitals.character);

    vitals.inventory->ManaPotionInUse = false;
    Seconds(2.0f);
    EXPECT_FALSE(mana().manaPotionRegen);
    EXPECT_FLOAT_EQ(mana().currentmana, 90.8f);
}

TEST_F(ManaScriptTest, TicksOvershootForOneFrameThenTheMaximumHolds) {
    BeginWith(20, 50, 0);
    mana().ChangeMana(-2.0f);  // 178 of 180
    vitals.inventory->ManaPotionInUse = true;
    Seconds(1.0f);
    // The tick adds its full 5.4 to 178 without a clamp; the maximum is enforced on the following
    // frame. Code that reads currentmana must therefore expect a value above maxmana for one
    // frame.
    EXPECT_FLOAT_EQ(mana().currentmana, 183.4f);
    EXPECT_FLOAT_EQ(vitals.manaFill->value(), 1.0f);  // the slider shows the ratio as full
    world.Step(1, kDt);
    EXPECT_FLOAT_EQ(mana().currentmana, 180.0f);
}

// A quarter of 180 is 45, so one tick takes 10 to 55.
TEST_F(ManaScriptTest, InTheZoneAQuarterOfTheMaximumComesEverySecond) {
    BeginWith(20, 50, 0);
    ManaRegenZone* zone = AddZone();
    mana().ChangeMana(-170);  // 10 of 180
    zone->manaRegen = true;
    Seconds(1.0f - kDt);
    EXPECT_FLOAT_EQ(mana().currentmana, 10.0f);
    Seconds(kDt);
    EXPECT_FLOAT_EQ(mana().currentmana, 55.0f);
    EXPECT_FLOAT_EQ(mana().ManaRegenOnCircle, 45.0f);
    EXPECT_EQ(mana().timer, 0.0f);  // the zone tick also restarts the slow one
    EXPECT_EQ(vitals.Texts("FloatingManaRegen"), (std::vector<std::string>{"+45"}));
    EXPECT_EQ(vitals.Count("BetterManaRegenEffect"), 1);

    Seconds(0.5f);
    zone->manaRegen = false;  // leaving stops it at once
    // This ends 3.5 s after the zone tick, which restarted the slow timer, so no slow tick falls
    // due and the amount must stand still.
    Seconds(3.0f);
    EXPECT_FLOAT_EQ(mana().currentmana, 55.0f);
    EXPECT_FALSE(mana().manaRegen);
}

TEST_F(ManaScriptTest, OnlyTheObjectNamedManaRegenZoneCounts) {
    BeginWith(20, 50, 0);
    ManaRegenZone* other = AddZone("SomeOtherZone");
    other->manaRegen = true;
    mana().ChangeMana(-170);
    // Two seconds would bring two ticks from an accepted zone but are too short for the slow one,
    // so the amount stays at 10.
    Seconds(2.0f);
    EXPECT_FALSE(mana().manaRegen);
    EXPECT_FLOAT_EQ(mana().currentmana, 10.0f);
}

TEST_F(ManaScriptTest, RegenerateOnCircleDoesNothingAtTheMaximum) {
    BeginWith(20, 50, 0);
    mana().RegenerateOnCircle();
    EXPECT_FLOAT_EQ(mana().currentmana, 180.0f);
    // Still zero: at the maximum the call returns before the amount is even worked out.
    EXPECT_EQ(mana().ManaRegenOnCircle, 0.0f);
    EXPECT_EQ(vitals.CountAllShown(), 0);
}

// The bought amount is read again but the percentages are not: (100 + 40) * 1.5 = 210, with a rate
// of 210 * 1.25 % = 2.625. Reading them again would give 140 and 3.5. Unlike the start, UpdateMana
// also redraws the bar.
TEST_F(ManaScriptTest, UpdateManaRefillsToTheNewMaximumWithThePercentagesReadAtCreation) {
    BeginWith(20, 50, 0);
    mana().ChangeMana(-100);
    keys::BoughtMana.Set(world.store(), 40.0f);
    keys::ManaPer.Set(world.store(), 0.0f);         // not read again
    keys::ManaRegenPer.Set(world.store(), 100.0f);  // not read again
    mana().UpdateMana();
    EXPECT_FLOAT_EQ(mana().maxmana, 210.0f);
    EXPECT_FLOAT_EQ(mana().currentmana, 210.0f);
    EXPECT_FLOAT_EQ(mana().regenManaRate, 2.625f);
    EXPECT_FLOAT_EQ(vitals.manaFill->value(), 1.0f);
}

TEST_F(ManaScriptTest, UpdateManaBarShowsTheCurrentRatio) {
    BeginWith(0, 0, 0);
    // A direct assignment leaves the slider alone, so the 0.25 below can only come from
    // UpdateManaBar.
    mana().currentmana = 25.0f;
    mana().UpdateManaBar();
    EXPECT_FLOAT_EQ(vitals.manaFill->value(), 0.25f);
}

TEST_F(ManaScriptTest, OperationsAreCallableByName) {
    BeginWith(0, 0, 0);
    // The operation is looked up by a string, so renaming it would break this call at run time and
    // not at compile time.
    mana().Invoke("UpdateMana", 0.0f);
    world.Step(1, kDt);
    EXPECT_FLOAT_EQ(vitals.manaFill->value(), 1.0f);
}

}  // namespace
