// The heroine's health: hit resolution, regeneration, and death and revive.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "combat/Damage.h"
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
// This must stay the inverse of kDt: 8 frames x 0.125 s = 1 s.
constexpr int kPerSecond = 8;
// A roll against any chance below 99.9 fails with this value.
constexpr float kFail = 0.999f;
// A roll of 0 is below any chance greater than 0, so a case that uses it must also store a
// positive chance.
constexpr float kSucceed = 0.0f;

using Strings = std::vector<std::string>;

// Each test stores its keys and starts the heroine through BeginWith, then scripts the rolls a hit
// will draw, evade first and block second, and lets time pass with Seconds.
class DamageTest : public ::testing::Test {
  protected:
    TestWorld world;
    // Declared after the world because it is constructed from it; members are initialised in
    // declaration order.
    HeroineVitals vitals{world};
    Damage& damage() { return *vitals.damage; }

    /// Stores the keys Damage reads when created; `base` alone gives that maximum.
    struct Keys {
        // The defaults describe a heroine with 100 maximum health and no perks, so a test names
        // only the keys it is about.
        float base = 100, bought = 0, healthPer = 0, regenPer = 0;
        float defense = 0, blockChance = 0, blockStrength = 0, evade = 0;
        int absorption = 0, thirst = 0;
    };
    // All keys are written before Begin, since Damage takes its percentages at creation and a
    // later write to them would have no effect on the test.
    void BeginWith(const Keys& k) {
        ProgressStore& s = world.store();
        keys::BaseHealth.Set(s, k.base);
        keys::BoughtHealth.Set(s, k.bought);
        keys::HealthPer.Set(s, k.healthPer);
        keys::HealthRegenPer.Set(s, k.regenPer);
        keys::DefensePer.Set(s, k.defense);
        keys::BlockChancePer.Set(s, k.blockChance);
        keys::BlockStrengthPer.Set(s, k.blockStrength);
        keys::EvadeChance.Set(s, k.evade);
        keys::MagicAbsorbationFeature.Set(s, k.absorption);
        keys::ThirstForLife.Set(s, k.thirst);
        vitals.Begin(kDt);
    }
    // An overload rather than a default argument: Keys{} as a default argument would need the
    // member initialisers before the enclosing class is complete, which common compilers reject.
    void BeginWith() { BeginWith(Keys{}); }
    // The frame count is truncated, so pass multiples of 0.125: 4.875 s gives 39 frames, but 0.3 s
    // would give only 2.
    void Seconds(float s) { world.Step(static_cast<int>(s * kPerSecond), kDt); }
    /// Lowers health by `amount` with a hit that nothing mitigates.
    void Wound(float amount) {
        // One value for the evade roll and one for the block roll; both are drawn even when the
        // stored chances are 0. With the absorption perk, mana can still pay for the hit.
        world.Script({kFail, kFail});
        damage().ChangeHealth(-amount);
    }
};

// ---- maximum and creation ------------------------------------------------------------------

struct MaximumCase {
    float base, bought, healthPer, regenPer;
    float maxhealth, regenRate, potionRate, threshold;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const MaximumCase& c, std::ostream* os) {
    *os << "base " << c.base << " bought " << c.bought << " HealthPer " << c.healthPer << " HealthRegenPer "
        << c.regenPer;
}

class DamageMaximumTest : public DamageTest, public ::testing::WithParamInterface<MaximumCase> {};

TEST_P(DamageMaximumTest, ComesFromTheStoreAndStartsFull) {
    const MaximumCase& c = GetParam();
    BeginWith({.base = c.base, .bought = c.bought, .healthPer = c.healthPer, .regenPer = c.regenPer});
    EXPECT_FLOAT_EQ(damage().maxhealth, c.maxhealth);
    EXPECT_FLOAT_EQ(damage().regenRate, c.regenRate);
    EXPECT_FLOAT_EQ(damage().potionRegenRate, c.potionRate);
    EXPECT_FLOAT_EQ(damage().betterRegenThreshold, c.threshold);
    EXPECT_FLOAT_EQ(damage().currenthealth, c.maxhealth);
}

// First row: (50 + 10) x 1.2 = 72, with regeneration at 2.5 percent of that (1.8), the potion at 6
// percent (4.32) and the threshold at a quarter (18). In the second row a regeneration bonus of
// 100 doubles both rates and leaves the threshold alone.
INSTANTIATE_TEST_SUITE_P(Cases, DamageMaximumTest,
                         ::testing::Values(MaximumCase{50, 10, 20, 0, 72, 1.8f, 4.32f, 18},
                                           MaximumCase{50, 10, 20, 100, 72, 3.6f, 8.64f, 18},
                                           MaximumCase{100, 0, 0, 0, 100, 2.5f, 6.0f, 25}));

struct EvadeCapCase {
    float stored, used;
};

void PrintTo(const EvadeCapCase& c, std::ostream* os) {
    *os << "stored " << c.stored;
}

class DamageEvadeCapTest : public DamageTest, public ::testing::WithParamInterface<EvadeCapCase> {};

TEST_P(DamageEvadeCapTest, StoredEvadeIsCappedAtEighty) {
    BeginWith({.evade = GetParam().stored});
    EXPECT_FLOAT_EQ(damage().EvadeChance, GetParam().used);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamageEvadeCapTest,
                         ::testing::Values(EvadeCapCase{95, 80}, EvadeCapCase{80, 80}, EvadeCapCase{30, 30}));

TEST_F(DamageTest, AStoredNinetyFiveEvadesOnlyAsEighty) {
    BeginWith({.evade = 95});
    world.Script({0.85f, kFail});  // 95 would evade, 80 does not
    damage().ChangeHealth(-10);
    EXPECT_FLOAT_EQ(damage().currenthealth, 90.0f);
    // One value is enough here, because an evaded hit never reaches the block roll. Health stays
    // at the 90 left by the first hit.
    world.Script({0.79f});
    damage().ChangeHealth(-10);
    EXPECT_FLOAT_EQ(damage().currenthealth, 90.0f);
    EXPECT_EQ(vitals.Count("FloatingEvade"), 1);
}

TEST_F(DamageTest, FindsItsSoundsCameraAndSpriteWhenCreated) {
    BeginWith();
    EXPECT_EQ(damage().Block.get(), vitals.blockSound);
    EXPECT_EQ(damage().Crit.get(), vitals.critSound);
    EXPECT_EQ(damage().CameraAnim.get(), vitals.cameraAnim);
    EXPECT_EQ(damage().sprite.get(), vitals.sprite);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((Color{damage().R, damage().G, damage().B, damage().A}), HeroineVitals::kHeroineColor);
}

// ---- hit resolution --------------------------------------------------------------------------

struct MitigationCase {
    // Amounts and changes are signed, so a hit is negative. The shown text is rounded while the
    // health change is not.
    float amount, defense, blockStrength;
    bool blocked, potion;
    float change;
    const char* shown;
};

void PrintTo(const MitigationCase& c, std::ostream* os) {
    *os << c.amount << " defence " << c.defense << (c.blocked ? " blocked " : " unblocked ")
        << c.blockStrength << (c.potion ? " with potion" : "");
}

class DamageMitigationTest : public DamageTest, public ::testing::WithParamInterface<MitigationCase> {};

// Each reduction applies to what the previous one left. The first row goes from -100 to -50 by
// defence, to -25 by the block and to -5 by the potion, which lets a fifth through.
TEST_P(DamageMitigationTest, DefenceThenBlockThenPotion) {
    const MitigationCase& c = GetParam();
    BeginWith({.defense = c.defense, .blockChance = 50, .blockStrength = c.blockStrength});
    vitals.inventory->DefPotionInUse = c.potion;
    world.Step(1, kDt);  // the potion flag is copied in the frame step
    // With a block chance of 50, the roll of 0 blocks and 0.999 does not. The evade roll comes
    // first and has to fail for the hit to get this far.
    world.Script({kFail, c.blocked ? kSucceed : kFail});
    damage().ChangeHealth(c.amount);
    EXPECT_FLOAT_EQ(damage().currenthealth, 100.0f + c.change);
    EXPECT_FLOAT_EQ(damage().dmgshow, c.change);
    EXPECT_EQ(vitals.Texts(c.blocked ? "FloatingDamageBlock" : "FloatingDamage"), Strings{c.shown});
    EXPECT_FLOAT_EQ(vitals.healthFill->value(), (100.0f + c.change) / 100.0f);
    // An empty script proves the hit drew both rolls, whether or not it was blocked.
    EXPECT_EQ(world.random().Remaining(), 0u);
}

// The last row separates the number from its text: health drops by exactly 23.6, while the player
// sees -24.
INSTANTIATE_TEST_SUITE_P(Cases, DamageMitigationTest,
                         ::testing::Values(MitigationCase{-100, 50, 50, true, true, -5, "-5"},
                                           MitigationCase{-100, 50, 50, true, false, -25, "-25"},
                                           MitigationCase{-100, 50, 50, false, false, -50, "-50"},
                                           MitigationCase{-100, 0, 0, false, true, -20, "-20"},
                                           MitigationCase{-23.6f, 0, 0, false, false, -23.6f, "-24"}));

struct FeedbackCase {
    // The template name and text identify the one floating text expected; the three counts are
    // exact, so 0 means the sound or effect must not occur.
    bool critical, blocked, potion;
    const char* text;
    const char* shownText;
    int blockPlays, critPlays, repulses;
};

void PrintTo(const FeedbackCase& c, std::ostream* os) {
    *os << (c.critical ? "critical" : "normal") << (c.blocked ? ", blocked" : "")
        << (c.potion ? ", potion" : "");
}

class DamageFeedbackTest : public DamageTest, public ::testing::WithParamInterface<FeedbackCase> {};

TEST_P(DamageFeedbackTest, EachKindOfHitHasItsTextSoundsAndEffects) {
    const FeedbackCase& c = GetParam();
    BeginWith({.blockChance = 50, .blockStrength = 50});
    vitals.inventory->DefPotionInUse = c.potion;
    world.Step(1, kDt);
    world.Script({kFail, c.blocked ? kSucceed : kFail});
    if (c.critical)
        damage().ChangeHealthCrit(-10);
    else
        damage().ChangeHealth(-10);

    EXPECT_EQ(vitals.Texts(c.text), Strings{c.shownText});
    // Summing over all four damage templates catches a hit that shows a second text besides the
    // expected one.
    EXPECT_EQ(vitals.Count("FloatingDamage") + vitals.Count("FloatingDamageCrit") +
                  vitals.Count("FloatingDamageBlock") + vitals.Count("FloatingDamageCritBlock"),
              1);
    EXPECT_EQ(vitals.blockSound->playCount(), c.blockPlays);
    EXPECT_EQ(vitals.critSound->playCount(), c.critPlays);
    auto repulses = vitals.Created("BlockRepulse");
    ASSERT_EQ(static_cast<int>(repulses.size()), c.repulses);
    // The repulse is a child of the character and so moves with her, while the hit effect below
    // has no parent and stays where the hit landed.
    for (GameObject* repulse : repulses) EXPECT_EQ(repulse->parent(), vitals.character);
    EXPECT_EQ(vitals.cameraAnim->TriggerCount("shake"), 1);
    auto hits = vitals.Created("HitEffect");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->parent(), nullptr);
    EXPECT_EQ(hits[0]->transform().position(), HeroineVitals::kHeroinePosition);
}

// Block strength 50 turns 10 into 5, and the potion then leaves a fifth of it, 1. The exclamation
// mark belongs to the critical texts, blocked or not.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamageFeedbackTest,
    ::testing::Values(FeedbackCase{false, false, false, "FloatingDamage", "-10", 0, 0, 0},
                      FeedbackCase{false, true, false, "FloatingDamageBlock", "-5", 1, 0, 1},
                      FeedbackCase{true, false, false, "FloatingDamageCrit", "-10!", 0, 0, 0},
                      FeedbackCase{true, true, false, "FloatingDamageCritBlock", "-5!", 1, 1, 1},
                      FeedbackCase{true, true, true, "FloatingDamageCritBlock", "-1!", 0, 1, 1},
                      FeedbackCase{false, true, true, "FloatingDamageBlock", "-1", 1, 0, 1}));

TEST_F(DamageTest, MissingTemplatesSkipTheirStepsOnly) {
    // The component exists as soon as the fixture is built, so its templates can be cleared before
    // BeginWith starts it.
    damage().FloatingDamage = nullptr;
    damage().HitEffect = nullptr;
    BeginWith();
    Wound(10);
    EXPECT_FLOAT_EQ(damage().currenthealth, 90.0f);
    EXPECT_EQ(vitals.CountAllShown(), 0);
    // The shake still has to come, which shows that a null template skips its own step and does
    // not end the hit early.
    EXPECT_EQ(vitals.cameraAnim->TriggerCount("shake"), 1);
}

TEST_F(DamageTest, ImmuneSwallowsEvenACriticalHit) {
    BeginWith();
    // An arbitrary fill that does not match full health: any refresh of the bar during the hit
    // would overwrite it with 1 and be noticed.
    vitals.healthFill->SetValue(0.37f);
    damage().Immune = true;
    damage().ChangeHealthCrit(-500);
    EXPECT_FLOAT_EQ(damage().currenthealth, 100.0f);
    EXPECT_FLOAT_EQ(vitals.healthFill->value(), 0.37f);
    EXPECT_EQ(vitals.cameraAnim->TriggerCount("shake"), 0);
    EXPECT_EQ(vitals.Count("FloatingImmune"), 1);
    EXPECT_EQ(vitals.CountAllShown(), 1);
    EXPECT_EQ(vitals.critSound->playCount(), 0);
    // Immunity is checked before the evade roll, so nothing is drawn, and the test scripts no
    // rolls.
    EXPECT_EQ(world.random().Drawn(), 0u);
}

TEST_F(DamageTest, AnEvadedHitOnlyFlashesTheSprite) {
    BeginWith({.evade = 50});
    vitals.healthFill->SetValue(0.37f);
    // 0.2 is below the 50 percent evade chance, so this single roll ends the hit.
    world.Script({0.2f});
    damage().ChangeHealthCrit(-40);
    EXPECT_FLOAT_EQ(damage().currenthealth, 100.0f);
    EXPECT_FLOAT_EQ(vitals.healthFill->value(), 0.37f);
    EXPECT_EQ(vitals.cameraAnim->TriggerCount("shake"), 0);
    EXPECT_EQ(vitals.Count("FloatingEvade"), 1);
    EXPECT_EQ(vitals.CountAllShown(), 1);
    EXPECT_EQ(world.random().Drawn(), 1u);  // no block roll
    Color flashed = HeroineVitals::kHeroineColor;
    // The flash halves only the alpha. The steps below require it to last through 0.25 s and to be
    // gone by 0.375 s, with the original colour restored exactly.
    flashed.a *= 0.5f;
    EXPECT_EQ(vitals.sprite->color, flashed);
    Seconds(0.25f);
    EXPECT_EQ(vitals.sprite->color, flashed);
    Seconds(0.125f);
    EXPECT_EQ(vitals.sprite->color, HeroineVitals::kHeroineColor);
}

TEST_F(DamageTest, HealthStaysWithinZeroAndTheMaximum) {
    BeginWith();
    // Far more than her 100 health, so an unclamped result would be -150 and the bar's fill would
    // be negative as well.
    Wound(250);
    EXPECT_EQ(damage().currenthealth, 0.0f);
    EXPECT_EQ(vitals.healthFill->value(), 0.0f);
    Wound(10);  // hits go on landing on a dead heroine
    EXPECT_EQ(damage().currenthealth, 0.0f);

    // The upper limit needs a heroine at full health, and the first one is at 0, so a second world
    // is set up. A positive amount goes through the same entry point as a hit.
    TestWorld other;
    HeroineVitals healthy{other};
    healthy.Begin(kDt);
    other.Script({kFail, kFail});
    healthy.damage->ChangeHealth(30);
    EXPECT_FLOAT_EQ(healthy.damage->currenthealth, healthy.damage->maxhealth);
}

// ---- absorption into mana -------------------------------------------------------------------

struct AbsorptionCase {
    int perk;
    float hit;
    bool absorbed;
    float healthChange, manaAfter;
};

void PrintTo(const AbsorptionCase& c, std::ostream* os) {
    *os << "perk " << c.perk << " hit " << c.hit;
}

class DamageAbsorptionTest : public DamageTest, public ::testing::WithParamInterface<AbsorptionCase> {};

TEST_P(DamageAbsorptionTest, AHitHerManaCoversIsPaidMostlyFromMana) {
    const AbsorptionCase& c = GetParam();
    BeginWith({.absorption = c.perk});
    vitals.mana->ChangeMana(-70);  // 30 of 100
    world.Script({kFail, kFail});
    damage().ChangeHealth(c.hit);

    EXPECT_NEAR(damage().currenthealth, 100.0f + c.healthChange, 1e-4f);
    EXPECT_NEAR(vitals.mana->currentmana, c.manaAfter, 1e-4f);
    // Damage's own copy still shows the 30 mana from before the hit, even when the absorption has
    // already lowered the real value to 1.5.
    EXPECT_FLOAT_EQ(damage().currentMana, 30.0f);
    EXPECT_FALSE(damage().MagicAbsorbationParticlesOn);
    // An absorbed hit shows its own pair of effects in place of the ordinary hit effect.
    EXPECT_EQ(vitals.Count("HitEffect"), c.absorbed ? 0 : 1);
    auto effects = vitals.Created("MagicAbsorbationEffect");
    auto hitEffects = vitals.Created("MagicAbsorbationHitEffect");
    if (c.absorbed) {
        EXPECT_EQ(vitals.Texts("FloatingRegen"), Strings{"+29"});  // 28.5
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0]->parent(), vitals.character);
        ASSERT_EQ(hitEffects.size(), 1u);
        EXPECT_EQ(hitEffects[0]->parent(), nullptr);
        EXPECT_EQ(vitals.Count("ManaDrainEffect"), 2);  // the setup's spend and the absorption
    } else {
        EXPECT_EQ(vitals.Count("FloatingRegen"), 0);
        EXPECT_TRUE(effects.empty());
        EXPECT_TRUE(hitEffects.empty());
        EXPECT_EQ(vitals.Count("ManaDrainEffect"), 1);
    }
}

// Perk values 1 and 2 act alike here. One point more than her mana, 31 against 30, is not split:
// the whole hit goes to health and the mana stays at 30.
INSTANTIATE_TEST_SUITE_P(Cases, DamageAbsorptionTest,
                         ::testing::Values(AbsorptionCase{1, -30, true, -1.5f, 1.5f},
                                           AbsorptionCase{2, -30, true, -1.5f, 1.5f},
                                           AbsorptionCase{1, -31, false, -31, 30},
                                           AbsorptionCase{0, -30, false, -30, 30}));

TEST_F(DamageTest, AbsorbingAHitRestartsTheQuietTimeOfConcentration) {
    BeginWith({.absorption = 1});
    vitals.mana->ChangeMana(-70);
    // A value other than zero is planted so that the reset shows. No frame runs before the check,
    // so only the hit can have changed it.
    vitals.mana->timerBetterRegen = 9.0f;
    Wound(10);
    EXPECT_EQ(vitals.mana->timerBetterRegen, 0.0f);
}

// The remaining 5 mana would cover an amount of 3, so size alone cannot be what keeps the heal out
// of absorption. Health goes from 95 to 98, under the maximum, so clamping cannot hide a wrong
// result.
TEST_F(DamageTest, AHealThroughAHitEntryPointIsNotTurnedIntoMana) {
    BeginWith({.absorption = 1});
    Wound(100);  // her 100 mana covers it: 95 health, 5 mana
    const float health = damage().currenthealth;
    const float mana = vitals.mana->currentmana;
    world.Script({kFail, kFail});
    damage().ChangeHealth(3);
    EXPECT_FLOAT_EQ(damage().currenthealth, health + 3.0f);
    EXPECT_FLOAT_EQ(vitals.mana->currentmana, mana);
}

// ---- regeneration ---------------------------------------------------------------------------

struct RegenCase {
    const char* name;
    int thirst;
    bool potion;
    // The maximum is 72 in every case, which makes the threshold for fast regeneration 18.
    float health;  // after the wound, of 72
    float seconds;
    float after;
};

void PrintTo(const RegenCase& c, std::ostream* os) {
    *os << c.name;
}

class DamageRegenTest : public DamageTest, public ::testing::WithParamInterface<RegenCase> {};

TEST_P(DamageRegenTest, RegeneratesOnItsClock) {
    const RegenCase& c = GetParam();
    BeginWith({.base = 50, .bought = 10, .healthPer = 20, .thirst = c.thirst});
    // The wound is the difference from 72, so the health column can be read directly as the
    // starting value.
    Wound(72.0f - c.health);
    vitals.inventory->HpPotionInUse = c.potion;
    Seconds(c.seconds);
    EXPECT_NEAR(damage().currenthealth, c.after, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamageRegenTest,
                         ::testing::Values(RegenCase{"normal, just before 5 s", 0, false, 50, 4.875f, 50},
                                           RegenCase{"normal at 5 s", 0, false, 50, 5, 51.8f},
                                           RegenCase{"normal at 10 s", 0, false, 50, 10, 53.6f},
                                           RegenCase{"fast below a quarter", 1, false, 10, 1, 13.6f},
                                           RegenCase{"fast stops at a quarter", 1, false, 16, 1.5f, 19.6f},
                                           RegenCase{"no fast above a quarter", 1, false, 20, 4.875f, 20},
                                           RegenCase{"no fast with perk value 2", 2, false, 10, 4.875f, 10},
                                           RegenCase{"potion every second", 0, true, 50, 2, 58.64f},
                                           RegenCase{"potion stops at the maximum", 0, true, 70, 2, 72}));

TEST_F(DamageTest, TicksShowTheirTextAndTheFastAndPotionOnesTheirEffect) {
    BeginWith({.base = 50, .bought = 10, .healthPer = 20, .thirst = 1});
    Wound(62);  // 10 of 72
    // Exactly one fast tick falls in this half second: 10 + 1.8 = 11.8, shown rounded as +2.
    Seconds(0.5f);
    EXPECT_EQ(vitals.Texts("FloatingRegen"), Strings{"+2"});
    auto effects = vitals.Created("BetterRegenEffect");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->parent(), vitals.character);
    EXPECT_FLOAT_EQ(vitals.healthFill->value(), 11.8f / 72.0f);

    // The potion's second starts counting here, at 0.5 s, so its first tick falls at 1.5 s,
    // together with a fast one.
    vitals.inventory->HpPotionInUse = true;
    Seconds(1.0f);
    // Fast ticks at 1 and 1.5 s, the potion's at 1.5 s just before the fast one.
    EXPECT_EQ(vitals.Count("BetterRegenEffect"), 4);
    // The order of the texts is the order of the ticks. Health runs 11.8, 13.6, then 17.92 after
    // the potion; that is still below 18, so the fast tick of the same frame also counts.
    EXPECT_EQ(vitals.Texts("FloatingRegen"), (Strings{"+2", "+2", "+4", "+2"}));
}

TEST_F(DamageTest, NoRegenerationAtZeroHealth) {
    BeginWith({.thirst = 1});
    vitals.inventory->HpPotionInUse = true;
    Wound(100);
    // 12 s is long enough for normal, fast and potion ticks alike, so a missing check for zero
    // health in any of the three would show up.
    Seconds(12.0f);
    EXPECT_EQ(damage().currenthealth, 0.0f);
    EXPECT_EQ(vitals.Count("FloatingRegen"), 0);
}

// The flat part is read again and the percentage is not: (60 + 10) x 1.2 = 84. With the newly
// stored 0 percent it would be 70. Rate and threshold follow the new maximum.
TEST_F(DamageTest, UpdateHealthHealsToTheNewMaximumWithThePercentagesReadAtCreation) {
    BeginWith({.base = 50, .bought = 10, .healthPer = 20});
    Wound(40);
    keys::BaseHealth.Set(world.store(), 60.0f);
    keys::HealthPer.Set(world.store(), 0.0f);  // not read again
    damage().UpdateHealth();
    EXPECT_FLOAT_EQ(damage().maxhealth, 84.0f);
    EXPECT_FLOAT_EQ(damage().currenthealth, 84.0f);
    EXPECT_FLOAT_EQ(damage().betterRegenThreshold, 21.0f);
    EXPECT_FLOAT_EQ(damage().regenRate, 2.1f);
    EXPECT_FLOAT_EQ(vitals.healthFill->value(), 1.0f);
}

TEST_F(DamageTest, HealAddsBelowTheMaximumOnly) {
    BeginWith();
    // At full health the call must do nothing visible, not even show a text for an amount of zero.
    damage().Heal(10);
    EXPECT_FLOAT_EQ(damage().currenthealth, 100.0f);
    EXPECT_EQ(vitals.CountAllShown(), 0);

    Wound(30);
    // The wound has already shown its own text and effect, so the heal is measured from here: one
    // regeneration text and one effect, hence the + 2.
    const int hitTexts = vitals.CountAllShown();
    damage().Heal(12.4f);
    EXPECT_FLOAT_EQ(damage().currenthealth, 82.4f);
    EXPECT_FLOAT_EQ(vitals.healthFill->value(), 0.824f);
    EXPECT_EQ(vitals.Texts("FloatingRegen"), Strings{"+12"});
    EXPECT_EQ(vitals.Count("BetterRegenEffect"), 1);
    EXPECT_EQ(vitals.CountAllShown(), hitTexts + 2);
}

// ---- death and revive ------------------------------------------------------------------------

class DamageDeathTest : public DamageTest {
  protected:
    // The heroine is already started for every test of this group, so they must not call BeginWith
    // again.
    void SetUp() override { BeginWith(); }

    // Both deaths, the one before the revive and the final one, must leave the screen in this same
    // state.
    void ExpectDeathVisuals() {
        EXPECT_TRUE(vitals.invisPlat->activeSelf());
        EXPECT_TRUE(vitals.killAll->activeSelf());
        for (GameObject* hidden : {vitals.inventoryButton, vitals.mainBar, vitals.distance, vitals.pause,
                                   vitals.hole1, vitals.hole2})
            EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
    }
    /// What the revive behaviour does when the reward is earned: full health and mana.
    void RestoreAndEarnRevive() {
        // Health, mana and flag are all set between two frames, so Damage finds her already
        // refilled when it reads the flag in its next step.
        damage().currenthealth = damage().maxhealth;
        vitals.mana->currentmana = vitals.mana->maxmana;
        // Mana is written directly to the field, so its bar has to be refreshed by hand. The
        // health bar is left for the revive itself to update.
        vitals.mana->UpdateManaBar();
        damage().revive = true;
    }
};

TEST_F(DamageDeathTest, FirstDeathOffersTheReviveTwoSecondsLater) {
    Wound(100);
    EXPECT_FALSE(damage().killed);  // noticed in the next frame step
    world.Step(1, kDt);
    EXPECT_TRUE(damage().killed);
    EXPECT_FALSE(damage().revived);
    EXPECT_EQ(vitals.anim->TriggerCount("Death"), 1);
    EXPECT_TRUE(vitals.growth->Block);
    ExpectDeathVisuals();

    // The delay counts from the frame that noticed the death: 15 frames later the panel is still
    // hidden, and the 16th completes the 2 s.
    Seconds(1.875f);
    EXPECT_FALSE(vitals.revivePanel->activeSelf());
    Seconds(0.125f);
    EXPECT_TRUE(vitals.revivePanel->activeSelf());
    // While the offer is open, waiting alone must not end the run, and the death animation must
    // not be triggered again on later frames.
    Seconds(10.0f);
    EXPECT_FALSE(vitals.gameOver->activeSelf());
    EXPECT_EQ(vitals.anim->TriggerCount("Death"), 1);
}

TEST_F(DamageDeathTest, TheReviveRestoresTheScreenButNotInventoryOrPause) {
    Wound(100);
    Seconds(3.0f);
    // Switched on by hand, since a first death never shows it; otherwise the check that the revive
    // hides it would pass trivially.
    vitals.gameOver->SetActive(true);
    RestoreAndEarnRevive();
    world.Step(1, kDt);

    EXPECT_TRUE(damage().revived);
    EXPECT_FALSE(damage().killed);
    EXPECT_FALSE(vitals.growth->Block);
    EXPECT_EQ(vitals.anim->TriggerCount("Revive"), 1);
    // Still one: the revive frame must not register another death.
    EXPECT_EQ(vitals.anim->TriggerCount("Death"), 1);
    EXPECT_FALSE(vitals.gameOver->activeSelf());
    EXPECT_FALSE(vitals.invisPlat->activeSelf());
    EXPECT_FALSE(vitals.killAll->activeSelf());
    for (GameObject* shown : {vitals.mainBar, vitals.distance, vitals.hole1, vitals.hole2})
        EXPECT_TRUE(shown->activeSelf()) << shown->name();
    EXPECT_FALSE(vitals.inventoryButton->activeSelf());
    EXPECT_FALSE(vitals.pause->activeSelf());
    EXPECT_FLOAT_EQ(vitals.healthFill->value(), 1.0f);
    EXPECT_FLOAT_EQ(vitals.manaFill->value(), 1.0f);

    Seconds(5.0f);  // the revive is played once
    EXPECT_EQ(vitals.anim->TriggerCount("Revive"), 1);
    EXPECT_TRUE(damage().revived);
}

TEST_F(DamageDeathTest, ADeathAfterTheReviveShowsGameOverTwoSecondsLaterAndNoOffer) {
    Wound(100);
    Seconds(3.0f);
    vitals.revivePanel->SetActive(false);  // the offer's countdown removes itself on the revive
    RestoreAndEarnRevive();
    world.Step(1, kDt);

    // The single revive is used up by now, so this death takes the other branch: the same visuals
    // and the same 2 s delay, but with game over at the end.
    Wound(100);
    world.Step(1, kDt);
    EXPECT_TRUE(damage().killed);
    EXPECT_TRUE(vitals.growth->Block);
    EXPECT_EQ(vitals.anim->TriggerCount("Death"), 2);
    ExpectDeathVisuals();
    Seconds(1.875f);
    EXPECT_FALSE(vitals.gameOver->activeSelf());
    Seconds(0.125f);
    EXPECT_TRUE(vitals.gameOver->activeSelf());
    Seconds(10.0f);
    EXPECT_FALSE(vitals.revivePanel->activeSelf());
    EXPECT_EQ(vitals.anim->TriggerCount("Revive"), 1);
}

// Stands in for the revive behaviour: once the reward is earned it refills the heroine
// in its frame step and publishes the flag she polls.
template <int kOrder>
class ReviveStandIn : public Behaviour {
  public:
    static constexpr const char* kTypeName = "ReviveStandIn";
    const TypeInfo& Type() const override { return TypeOf<ReviveStandIn>(); }
    // The order decides whether Update runs before or after that of Damage within a frame, which
    // is the only difference between the two aliases below.
    static void Describe(TypeBuilder& t) { t.Order(kOrder); }

    Ref<Damage> heroine;
    // Set by the test. Together with `used` it limits the refill to one frame, so she is not
    // healed again after a later death.
    bool earned = false;
    bool used = false;

    void Update() override {
        if (!earned || used) return;
        heroine->currenthealth = heroine->maxhealth;
        used = true;
    }
};

using EarlyRevive = ReviveStandIn<Damage::kExecutionOrder - 1>;
using LateRevive = ReviveStandIn<Damage::kExecutionOrder + 1>;

// Runs a full first death and then one frame in which the refill and the revive flag meet. The
// component order chosen by the template argument decides which of the two Damage sees first.
template <class StandIn>
void EarnReviveInOneFrame(TestWorld& world, HeroineVitals& vitals) {
    GameObject* host = world.Create("RewardHost");
    auto* standIn = host->AddComponent<StandIn>();
    standIn->heroine = vitals.damage;
    // The host is spawned and stepped once before the hit, so that its start is over and its
    // Update takes part in the frame that matters.
    world.Spawn(host);
    world.Step(1, kDt);  // its Start
    world.Script({kFail, kFail});
    vitals.damage->ChangeHealth(-1000);
    world.Step(1, kDt);  // first death
    // The reward arrives between frames: the revive behaviour's flag and the copy Damage takes.
    standIn->earned = true;
    // The flag is set before the frame for both orders, so Damage always sees it; only the moment
    // of the refill differs.
    vitals.damage->revive = true;
    world.Step(1, kDt);
}

// The refill runs one order step ahead, so Damage reads 100 health together with the flag and
// finds no second death to handle.
TEST_F(DamageDeathTest, ARestoreOrderedBeforeDamageRevivesHerInTheSameFrame) {
    EarnReviveInOneFrame<EarlyRevive>(world, vitals);
    EXPECT_TRUE(damage().revived);
    EXPECT_FALSE(damage().killed);
    EXPECT_FLOAT_EQ(damage().currenthealth, damage().maxhealth);
    // Longer than the 2 s delay, so a game over scheduled by mistake would have appeared by now.
    Seconds(3.0f);
    EXPECT_FALSE(vitals.gameOver->activeSelf());
    EXPECT_EQ(vitals.anim->TriggerCount("Death"), 1);
}

TEST_F(DamageDeathTest, ARestoreOrderedAfterDamageWouldEndTheRun) {
    // Why the revive behaviour must run first: Damage revives her at 0 health and
    // its final-death step ends the run in the same frame.
    EarnReviveInOneFrame<LateRevive>(world, vitals);
    // Both flags end up true: the revive was used, and the health was still 0 when the final check
    // ran. The refill later in that frame does not undo the death.
    EXPECT_TRUE(damage().revived);
    EXPECT_TRUE(damage().killed);
    EXPECT_EQ(vitals.anim->TriggerCount("Death"), 2);
}

// The flag is acted on even while she is alive, and this spends the revive. The next death
// therefore goes straight to game over without an offer.
TEST_F(DamageDeathTest, ReviveFlagWithoutADeathUsesTheOneRevive) {
    damage().revive = true;
    world.Step(1, kDt);
    EXPECT_TRUE(damage().revived);
    EXPECT_EQ(vitals.anim->TriggerCount("Revive"), 1);
    Wound(100);
    world.Step(1, kDt);
    Seconds(2.0f);
    EXPECT_TRUE(vitals.gameOver->activeSelf());
    EXPECT_FALSE(vitals.revivePanel->activeSelf());
}

TEST_F(DamageDeathTest, WithoutGrowthOrPanelsTheDeathStillRuns) {
    vitals.growth->DestroyComponent(vitals.growth);
    damage().RevivePanel = nullptr;
    damage().anim = nullptr;
    // A frame with the growth component gone and the references empty comes first, so that
    // ordinary steps are covered as well as the death.
    world.Step(1, kDt);
    Wound(100);
    world.Step(1, kDt);
    EXPECT_TRUE(damage().killed);
    // Runs past the 2 s mark at which the offer would open, so the empty panel reference is really
    // reached.
    Seconds(3.0f);
    EXPECT_TRUE(damage().killed);
}

}  // namespace
