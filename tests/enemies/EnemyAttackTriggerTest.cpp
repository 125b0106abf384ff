// An enemy's melee strike on the heroine: growth and caps, the swing and its
// wind-up, critical hits, knock-back and the enemy's pause, the deflect potion,
// and the strike period in a stepped scene.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "enemies/EnemyAttackTrigger.h"
#include "support/EnemyFixtures.h"

using namespace es::platform;
using es::game::EnemyAttackTrigger;
using es::test::EnemyBattle;
using es::test::EnemyParts;
using es::test::EnemyValues;
using es::test::TestWorld;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;
// Must equal the health the battle gives the heroine, since HeroineLost() subtracts from it.
constexpr float kHeroineHealth = 1000.0f;

class EnemyAttackTriggerTest : public ::testing::Test {
  protected:
    // Call this before Knight() when a test needs its own setup; Knight() makes a default battle
    // if there is none yet.
    void Battle(EnemyBattle::Setup setup = {}) { battle = std::make_unique<EnemyBattle>(world, setup); }

    /// A knight at the origin facing left, the heroine 20 units ahead in its strike region.
    EnemyParts Knight(EnemyValues v = {}) {
        if (!battle) Battle();
        return es::test::CreateEnemy(world, std::move(v));
    }

    float HeroineLost() const { return kHeroineHealth - battle->heroine().currenthealth; }
    /// A sound object of the running scene (none is found before the first frame).
    AudioSource& Sound(const char* name) { return *es::test::Sound(world, name); }

    /// Steps until `done` holds (at most `seconds`); false if it never did.
    template <class Pred>
    bool StepUntil(Pred done, float seconds = 2.0f) {
        // The condition is tested after each step, so at least one step always runs. When it
        // returns true, the world's clock still stands at the frame in which the condition first
        // held, and tests use that to time events.
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            world.Step(1, kDt);
            if (done()) return true;
        }
        return false;
    }

    TestWorld world;
    // Declared after the world, so it is destroyed first.
    std::unique_ptr<EnemyBattle> battle;
};

// ---- growth and caps ----------------------------------------------------------------------------

struct ScalingCase {
    float c;
    float critChance;
    float critDamage;
    bool absoluteCrit;
    float damageAfter;
    float critChanceAfter;
    float critDamageAfter;
};

// Joins the battle helpers with a parameter; the other parameterised suites below are built the
// same way.
class EnemyAttackTriggerScalingTest : public EnemyAttackTriggerTest,
                                      public ::testing::WithParamInterface<ScalingCase> {};

TEST_P(EnemyAttackTriggerScalingTest, GrowsWithTheFactorWhenCreatedThenCapsTheCriticalValues) {
    const ScalingCase c = GetParam();
    EnemyBattle::Setup setup;
    setup.coefficient = c.c;
    Battle(setup);
    EnemyParts e = Knight();
    // Set before the first step, because the enemy grows and caps its values when it starts.
    e.trigger->CritChancePer = c.critChance;
    e.trigger->CritDamagePer = c.critDamage;
    e.trigger->AbsoluteCrit = c.absoluteCrit;
    world.Step(1, kDt);
    EXPECT_FLOAT_EQ(e.trigger->damage, c.damageAfter);
    EXPECT_FLOAT_EQ(e.trigger->CritChancePer, c.critChanceAfter);
    EXPECT_FLOAT_EQ(e.trigger->CritDamagePer, c.critDamageAfter);

    // Later growth does not reach an enemy already made.
    battle->vitals.growth->Coefficient = 10.0f;
    world.Step(1, kDt);
    EXPECT_FLOAT_EQ(e.trigger->damage, c.damageAfter);
}

// With factor 2 the authored damage of 10 becomes 20 and critical damage of 100 becomes 200, while
// 300 stops at the cap of 500. A chance of 50 ends at the cap of 80, or at 100 with AbsoluteCrit.
// The rows with factor 1 show that 79 and 499, just under the caps, stay as they are, and that 120
// is cut to 100 even without growth.
INSTANTIATE_TEST_SUITE_P(Factors, EnemyAttackTriggerScalingTest,
                         ::testing::Values(ScalingCase{2.0f, 50.0f, 100.0f, false, 20.0f, 80.0f, 200.0f},
                                           ScalingCase{2.0f, 50.0f, 100.0f, true, 20.0f, 100.0f, 200.0f},
                                           ScalingCase{2.0f, 0.0f, 300.0f, false, 20.0f, 0.0f, 500.0f},
                                           ScalingCase{1.0f, 79.0f, 499.0f, false, 10.0f, 79.0f, 499.0f},
                                           ScalingCase{1.0f, 120.0f, 100.0f, true, 10.0f, 100.0f, 100.0f}));

TEST_F(EnemyAttackTriggerTest, WithoutTheGrowthFactorTheAuthoredValuesStay) {
    // No EnemyBattle is made here, so there is no heroine and no growth factor, and the sounds
    // have to be added by hand. Knight() would create a battle, hence the direct CreateEnemy().
    es::test::AddSounds(world, es::test::kEnemySounds);
    EnemyParts e = es::test::CreateEnemy(world);
    e.trigger->CritChancePer = 90.0f;
    world.Step(1, kDt);
    EXPECT_EQ(e.trigger->damage, 10.0f);
    EXPECT_EQ(e.trigger->CritChancePer, 80.0f);  // the cap still holds
    EXPECT_EQ(e.trigger->CritDamagePer, 100.0f);
    EXPECT_EQ(e.trigger->Character.get(), nullptr);
    // A strike with nobody to hit goes nowhere.
    e.trigger->Attack();
}

struct SoundCase {
    bool bat;
    bool boss;
    const char* sound;
};

class EnemyAttackTriggerSoundTest : public EnemyAttackTriggerTest,
                                    public ::testing::WithParamInterface<SoundCase> {};

TEST_P(EnemyAttackTriggerSoundTest, PicksTheAttackSoundOfItsKind) {
    const SoundCase c = GetParam();
    EnemyParts e = Knight();
    e.trigger->BatSound = c.bat;
    e.trigger->BossSound = c.boss;
    world.Step(1, kDt);
    // Compares addresses: the trigger must have found this very sound object, and below the
    // battle's own heroine, body and health.
    EXPECT_EQ(e.trigger->AttackSound.get(), &Sound(c.sound));
    EXPECT_EQ(e.trigger->Character.get(), battle->vitals.character);
    EXPECT_EQ(e.trigger->rbplayer.get(), battle->heroineBody);
    EXPECT_EQ(e.trigger->statsMob.get(), e.health);
}

// The last row sets both flags and shows that the bat's sound goes before the boss's.
INSTANTIATE_TEST_SUITE_P(Kinds, EnemyAttackTriggerSoundTest,
                         ::testing::Values(SoundCase{false, false, "KnightAttack"},
                                           SoundCase{true, false, "BatAttack"},
                                           SoundCase{false, true, "AirAttackHit"},
                                           SoundCase{true, true, "BatAttack"}));

// ---- the swing -----------------------------------------------------------------------------------------

TEST_F(EnemyAttackTriggerTest, HeroineInTheLiveRegionHearsTheSwingAndIsHitAfterTheWindUp) {
    EnemyParts e = Knight();
    // The sound marks the moment of entry. The default limit of 2 s is enough, since the region
    // goes live about once in 1.05 s.
    ASSERT_TRUE(StepUntil([&] { return Sound("KnightAttack").playCount() == 1; }));
    const double entered = world.engine().time().time;
    EXPECT_EQ(e.anim->TriggerCount("Attacking"), 1);
    EXPECT_EQ(e.trigger->stats.get(), &battle->heroine());
    // At the swing she has lost nothing yet; the damage waits for the wind-up.
    EXPECT_EQ(HeroineLost(), 0.0f);

    ASSERT_TRUE(StepUntil([&] { return HeroineLost() > 0.0f; }));
    // Time is read once a frame, so the hit may be seen up to one frame late.
    EXPECT_NEAR(world.engine().time().time - entered, EnemyAttackTrigger::kWindUp, kDt);
    EXPECT_FLOAT_EQ(HeroineLost(), 10.0f);
    EXPECT_EQ(battle->PlainHits(), 1);
}

TEST_F(EnemyAttackTriggerTest, HeroineWhoStepsOutDuringTheWindUpIsStillHit) {
    Knight();
    ASSERT_TRUE(StepUntil([&] { return Sound("KnightAttack").playCount() == 1; }));
    // Moved after the swing has begun but before it lands: the hit is settled on entry, and
    // leaving the region does not cancel it.
    battle->vitals.character->transform().SetPosition({-300.0f, 0.0f, 0.0f});
    world.StepSeconds(0.2f, kDt);
    EXPECT_FLOAT_EQ(HeroineLost(), 10.0f);
}

TEST_F(EnemyAttackTriggerTest, WithoutTheAnimationTheHitLandsInTheFrameOfTheEntry) {
    EnemyParts e = Knight();
    // Set before the first step, so it already holds for the first entry.
    e.trigger->DoNOtTriggerAnimation = true;
    ASSERT_TRUE(StepUntil([&] { return Sound("KnightAttack").playCount() == 1; }));
    // No further step is taken after the sound, so the damage must have come in the same frame.
    EXPECT_FLOAT_EQ(HeroineLost(), 10.0f);
    EXPECT_EQ(e.anim->TriggerCount("Attacking"), 0);
}

TEST_F(EnemyAttackTriggerTest, OnlyAnObjectWithHeroineHealthIsStruck) {
    EnemyBattle::Setup setup;
    setup.heroineAt = {-300.0f, 0.0f, 0.0f};
    Battle(setup);
    EnemyParts e = Knight();
    GameObject* rock = world.Create("Rock");
    // The rock takes the place in the strike region where the heroine usually stands, while she is
    // far off at x = -300.
    rock->transform().SetPosition({-20.0f, 0.0f, 0.0f});
    rock->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
    rock->AddComponent<BoxCollider2D>();
    // Longer than one strike period of 1.05 s, so the region is live at least once with the rock
    // in it.
    world.StepSeconds(1.5f, kDt);
    EXPECT_EQ(Sound("KnightAttack").playCount(), 0);
    EXPECT_EQ(e.trigger->stats.get(), nullptr);
    EXPECT_EQ(e.anim->TriggerCount("Attacking"), 0);
}

// ---- the hit ---------------------------------------------------------------------------------------------

struct RollCase {
    float critChance;
    float critDamage;
    float roll;
    bool critical;
    float dealt;
};

class EnemyAttackTriggerRollTest : public EnemyAttackTriggerTest,
                                   public ::testing::WithParamInterface<RollCase> {};

TEST_P(EnemyAttackTriggerRollTest, CriticalWhenTheChanceBeatsTheRoll) {
    const RollCase c = GetParam();
    EnemyParts e = Knight();
    e.trigger->CritChancePer = c.critChance;
    e.trigger->CritDamagePer = c.critDamage;
    // This step lets the trigger start and cap its values, and it comes before the script so that
    // it cannot use up the scripted roll.
    world.Step(1, kDt);
    world.Script({c.roll});
    // Called directly, which skips the region, the swing and the wind-up.
    e.trigger->Attack();
    // Shows that the attack really drew the scripted roll.
    EXPECT_EQ(world.random().Remaining(), 0u);
    EXPECT_FLOAT_EQ(HeroineLost(), c.dealt);
    EXPECT_EQ(battle->CriticalHits(), c.critical ? 1 : 0);
    EXPECT_EQ(battle->PlainHits(), c.critical ? 0 : 1);
    EXPECT_EQ(e.health->currenthealth, e.health->maxhealth);  // no deflect potion
}

// The roll times 100 must be strictly below the chance: 49 is critical against 50, 50 is not, and
// a chance of 0 never is, even on a roll of 0. A critical hit deals damage * (1 + CritDamagePer /
// 100), so 100 gives 20. In the last row 600 is first capped to 500, which gives 10 * 6 = 60.
INSTANTIATE_TEST_SUITE_P(Rolls, EnemyAttackTriggerRollTest,
                         ::testing::Values(RollCase{50.0f, 100.0f, 0.49f, true, 20.0f},
                                           RollCase{50.0f, 100.0f, 0.5f, false, 10.0f},
                                           RollCase{0.0f, 100.0f, 0.0f, false, 10.0f},
                                           RollCase{80.0f, 600.0f, 0.0f, true, 60.0f}));

class EnemyAttackTriggerDeflectTest : public EnemyAttackTriggerTest,
                                      public ::testing::WithParamInterface<bool> {};

TEST_P(EnemyAttackTriggerDeflectTest, UnderTheDeflectPotionTheEnemyTakesTheSameHitThroughTheSameEntry) {
    const bool critical = GetParam();
    EnemyParts e = Knight();
    // A chance of 50 lets the scripted roll alone decide: 0.0 is critical and 0.9 is not.
    e.trigger->CritChancePer = 50.0f;
    battle->vitals.inventory->NoNamePotionInUse = true;
    // The trigger copies the potion's state during its update, so the flag follows the inventory
    // only after a step.
    world.Step(1, kDt);
    EXPECT_TRUE(e.trigger->DeflectPotionUsed);
    // One roll is scripted for both hits, since the enemy takes back the same damage of the same
    // kind.
    world.Script({critical ? 0.0f : 0.9f});
    e.trigger->Attack();
    const float dealt = critical ? 20.0f : 10.0f;
    EXPECT_FLOAT_EQ(HeroineLost(), dealt);
    EXPECT_FLOAT_EQ(e.health->maxhealth - e.health->currenthealth, dealt);
    // Both the heroine and the enemy show the hit as its kind.
    EXPECT_EQ(battle->vitals.Count(critical ? "FloatingDamageCrit" : "FloatingDamage"), 2);
    // Neither side may show the other kind of number.
    EXPECT_EQ(battle->vitals.Count(critical ? "FloatingDamage" : "FloatingDamageCrit"), 0);

    battle->vitals.inventory->NoNamePotionInUse = false;
    world.Step(1, kDt);
    EXPECT_FALSE(e.trigger->DeflectPotionUsed);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyAttackTriggerDeflectTest, ::testing::Bool());

// ---- knock-back ------------------------------------------------------------------------------------------

TEST_F(EnemyAttackTriggerTest, KnockBackThrowsTheHeroineForwardAndUpHopsTheEnemyAndPausesIt) {
    EnemyParts e = Knight();
    world.Step(1, kDt);
    e.trigger->Attack();
    Rigidbody2D& heroine = *battle->heroineBody;
    EXPECT_FLOAT_EQ(heroine.velocity.y, 1000.0f);          // the impulse acts at once
    EXPECT_FLOAT_EQ(heroine.pendingForce().x, -10000.0f);  // forward is -x for a knight facing left
    EXPECT_FLOAT_EQ(e.body->pendingForce().y, 100.0f);
    EXPECT_TRUE(e.trigger->AttackCdStun);

    world.Step(1, kDt);
    // The pending force turns into velocity over one step: -10000 times the step length for a body
    // of mass 1.
    EXPECT_NEAR(heroine.velocity.x, -10000.0f * kDt, 1e-2f);
    // The walk picks up the trigger's flag one step after the hit.
    EXPECT_TRUE(e.walk->AttackCdStun);
    world.StepSeconds(0.1f, kDt);
    EXPECT_FALSE(e.trigger->AttackCdStun);
    // The trigger's own flag has dropped again by now, but the walk keeps the pause on a longer
    // timer of its own and stands still until that runs out.
    EXPECT_TRUE(e.walk->AttackCdStun);
    EXPECT_EQ(e.walk->moveSpeed, 0.0f);
    world.StepSeconds(0.4f, kDt);
    EXPECT_FALSE(e.walk->AttackCdStun);
}

TEST_F(EnemyAttackTriggerTest, KnockBackOfAnEnemyFacingRightThrowsTowardPlusX) {
    EnemyValues v;
    // Only the facing differs from the test above, so the same push must change its sign.
    v.facingRight = true;
    EnemyParts e = Knight(v);
    world.Step(1, kDt);
    e.trigger->Attack();
    EXPECT_FLOAT_EQ(battle->heroineBody->pendingForce().x, 10000.0f);
}

TEST_F(EnemyAttackTriggerTest, WithoutKnockBackNothingIsPushedAndNothingPauses) {
    EnemyParts e = Knight();
    e.trigger->offKnockBack = true;
    world.Step(1, kDt);
    e.trigger->Attack();
    EXPECT_FLOAT_EQ(HeroineLost(), 10.0f);
    // An impulse shows in the velocity and a force in the pending force, so both are checked to
    // rule out either kind of push.
    EXPECT_EQ(battle->heroineBody->velocity, Vec2());
    EXPECT_EQ(battle->heroineBody->pendingForce(), Vec2());
    EXPECT_EQ(e.body->pendingForce(), Vec2());
    EXPECT_FALSE(e.trigger->AttackCdStun);
    // The call that would end the pause must not be scheduled either.
    EXPECT_FALSE(e.trigger->IsInvoking("AttackCdStunFalse"));
    // The walk would react only in a later frame, so every one of the next ten is checked and a
    // short pause cannot slip by.
    for (int i = 0; i < 10; ++i) {
        world.Step(1, kDt);
        EXPECT_FALSE(e.walk->AttackCdStun);
        EXPECT_EQ(e.walk->AttackCdStunTimer, 0.0f);
    }
}

// ---- the strike period
// -------------------------------------------------------------------------------------

struct PeriodCase {
    bool enraged;
    double period;
};

class EnemyAttackTriggerPeriodTest : public EnemyAttackTriggerTest,
                                     public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(EnemyAttackTriggerPeriodTest, HeroineStandingInFrontIsStruckOncePerAttackPeriod) {
    const PeriodCase c = GetParam();
    // Frames of 1/128 s add up exactly; so heavy a heroine is not thrown out of reach.
    constexpr float kFrame = 1.0f / 128.0f;
    EnemyBattle::Setup setup;
    // An upward impulse of 1000 on this mass gives a speed of only 0.001, so she stays in the
    // strike region for all six seconds.
    setup.heroineMass = 1e6f;
    Battle(setup);
    EnemyValues v;
    // A heavier knight hardly moves from its own hop, which keeps the region in place too.
    v.mass = 100.0f;
    EnemyParts e = Knight(v);
    // Speeds up the pulse before its first step, so every period measured is already the short
    // one.
    if (c.enraged) e.pulse->UpdateSpeed();

    std::vector<double> hits;
    float lost = 0.0f;
    for (int i = 0; i < static_cast<int>(6.0f / kFrame); ++i) {
        world.Step(1, kFrame);
        // A rise in lost health marks a hit, at most one per frame; the sum checked below would
        // expose two hits falling together or a critical one.
        if (HeroineLost() > lost) {
            lost = HeroineLost();
            hits.push_back(world.engine().time().time);
        }
    }
    // Six seconds hold about five strikes at 1.05 s and more when enraged. It also makes sure
    // there are gaps, or the mean would divide by zero.
    ASSERT_GE(hits.size(), 4u);
    EXPECT_FLOAT_EQ(lost, 10.0f * static_cast<float>(hits.size()));
    std::vector<double> gaps;
    for (size_t i = 1; i < hits.size(); ++i) gaps.push_back(hits[i] - hits[i - 1]);
    // A single gap may be off by a physics step plus a frame, since contacts are found in the one
    // and the region switches in the other.
    for (double gap : gaps) EXPECT_NEAR(gap, c.period, Time::kFixedDeltaTime + kFrame);
    const double mean = std::accumulate(gaps.begin(), gaps.end(), 0.0) / static_cast<double>(gaps.size());
    // Those errors even out over several strikes, so the mean can be held to a much tighter limit.
    EXPECT_NEAR(mean, c.period, 0.01);
}

// Rage halves only the dead time: 1.0 + 0.05 s becomes 0.5 + 0.05 s, not half of the whole period.
INSTANTIATE_TEST_SUITE_P(Pulses, EnemyAttackTriggerPeriodTest,
                         ::testing::Values(PeriodCase{false, 1.05}, PeriodCase{true, 0.55}));

}  // namespace
