// Hits on an enemy, its growth when created, regeneration, bars, enraging and death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/EnemyHealth.h"
#include "flow/FadeOut.h"
#include "platform/data/AssetDb.h"
#include "platform/physics/PhysicsLayers.h"
#include "progress/Levels.h"
#include "support/GameFixtures.h"

using namespace es::platform;
using es::game::EnemyHealth;
using es::test::KnightValues;
using es::test::TestWorld;

namespace {

// Walks the tree depth first. An object already being destroyed is not counted, but its children
// are still visited, so a count taken right after a removal does not include the removed object
// itself.
void Collect(GameObject& go, const std::string& name, std::vector<GameObject*>& out) {
    if (go.name() == name && !go.IsDestroying()) out.push_back(&go);
    for (GameObject* c : go.children()) Collect(*c, name, out);
}

/// Every object of that name, active or not, anywhere in the scene.
std::vector<GameObject*> Named(Scene& scene, const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* r : scene.roots()) Collect(*r, name, out);
    return out;
}

// Returns a marker text for a null object or one without a WorldText, so a failed lookup shows up
// as a readable mismatch instead of a null dereference.
std::string TextOf(GameObject* go) {
    auto* t = go ? go->GetComponent<WorldText>() : nullptr;
    return t ? t->text : "<none>";
}

int Plays(TestWorld& world, const char* sound) {
    return es::test::Sound(world, sound)->playCount();
}

// The sounds and the canvas are in place before any knight is created, because an enemy picks its
// sounds and reads its growth factor when its Start runs. The canvas carries factor 1, which
// leaves health and mana at their authored 100 and 50.
class EnemyHealthTest : public ::testing::Test {
  protected:
    void SetUp() override {
        es::test::AddSounds(world);
        canvas = es::test::AddCanvas(world, 1.0f);
    }

    /// A knight that has been created (its Start has run).
    EnemyHealth* Ready(KnightValues v = {}) {
        // Start has run when this returns, so fields written afterwards keep exactly the value
        // given. Tests that need growth applied to a field, or a flag read by Start, create the
        // knight themselves and write to it before the first step.
        EnemyHealth* h = es::test::CreateKnight(world, std::move(v));
        world.Step();
        return h;
    }

    TestWorld world;
    es::test::CanvasParts canvas;
};

// Values that make every roll of a hit fail, and pick the third hit sound.
constexpr float kFail = 0.999f;

TEST_F(EnemyHealthTest, HitBelowZeroLeavesExactlyZeroAndTheDeathRunsOnceInTheNextFrame) {
    EnemyHealth* h = Ready();
    // A hit of 150 on 100 health is cut at zero. ChangeHealth only lowers the value; the death is
    // noticed by the next frame, which is why dead is still false and the sound silent until the
    // step below.
    h->ChangeHealth(-150.0f);
    EXPECT_EQ(h->currenthealth, 0.0f);
    EXPECT_FALSE(h->dead);
    EXPECT_EQ(Plays(world, "KnightDeath"), 0);

    world.Step();
    EXPECT_TRUE(h->dead);
    EXPECT_TRUE(h->Dying);
    EXPECT_TRUE(h->GetComponent<Animator>()->GetBool("Dying"));
    EXPECT_EQ(Plays(world, "KnightDeath"), 1);

    // Health stays at zero for thirty more frames, so without a guard the death would run again in
    // each of them.
    world.Step(30);
    EXPECT_EQ(Plays(world, "KnightDeath"), 1);

    // A later hit on the corpse changes nothing the bars show.
    h->ChangeHealth(-10.0f);
    EXPECT_EQ(h->currenthealth, 0.0f);
    EXPECT_EQ(h->healthFill->value(), 0.0f);
    EXPECT_FALSE(h->healthBar1->activeSelf());
    EXPECT_FALSE(h->manaBar1->activeSelf());
}

TEST_F(EnemyHealthTest, EvadedHitKeepsHealthButPlaysTheTail) {
    EnemyHealth* h = Ready({.EvadeChance = 30.0f});
    // The bar is put at a false half by hand. Finding it at 1 after the hit proves that an evaded
    // hit still rewrites the bar from the untouched 100 of 100 health.
    h->healthFill->SetValue(0.5f);
    // Evade succeeds (30 > 10); the sound cascade takes the first sound (20 < 33).
    world.Script({0.10f, 0.20f});
    h->ChangeHealth(-40.0f);

    EXPECT_EQ(h->currenthealth, 100.0f);
    EXPECT_EQ(h->healthFill->value(), 1.0f);
    EXPECT_EQ(Named(world.scene(), "FloatingEvade").size(), 1u);
    EXPECT_TRUE(Named(world.scene(), "FloatingDamage").empty());
    EXPECT_EQ(Named(world.scene(), "HitEffect").size(), 1u);
    EXPECT_EQ(Plays(world, "KnightGetHit1"), 1);
    // Just two draws: one for the evade and one for the first sound. An evaded hit skips the block
    // and absorption rolls, so a script for it must not hold values for them.
    EXPECT_EQ(world.random().Drawn(), 2u);

    // The sprite flashes half transparent for 0.3 s.
    EXPECT_FLOAT_EQ(h->sprite->color.a, 0.5f);
    // The two waits bracket the 0.3 s flash: still half transparent at 0.25 s, opaque again by
    // 0.35 s.
    world.StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(h->sprite->color.a, 0.5f);
    world.StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(h->sprite->color.a, 1.0f);
    EXPECT_FLOAT_EQ(h->sprite->color.r, 0.8f);
}

TEST_F(EnemyHealthTest, DefenceAppliesBeforeTheBlock) {
    EnemyHealth* h = Ready({.BlockChancePer = 50.0f, .BlockStrengthPer = 50.0f, .DefPer = 50.0f});
    // No evade, block succeeds (50 > 0), absorption fails (chance 0), third hit sound.
    world.Script({kFail, 0.0f, kFail, kFail, kFail});
    h->ChangeHealth(-100.0f);

    // The hit of 100 is halved by defence to 50 and by the block to 25, leaving 75 health. The
    // absorption roll is drawn although 100 exceeds the 50 mana, so the hit is compared with the
    // mana after both reductions.
    EXPECT_EQ(h->currenthealth, 75.0f);
    EXPECT_EQ(h->dmgshow, -25.0f);
    auto texts = Named(world.scene(), "FloatingDamageBlock");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(TextOf(texts[0]), "-25");
    EXPECT_EQ(Plays(world, "BlockSound"), 1);
    auto repulse = Named(world.scene(), "BlockRepulse");
    ASSERT_EQ(repulse.size(), 1u);
    // The repulse is a child of the knight, so it moves along with it.
    EXPECT_EQ(repulse[0]->parent(), &h->gameObject());
    EXPECT_EQ(Plays(world, "KnightGetHit3"), 1);
    // All five scripted values are used up, which fixes the order of draws for a hit that lands:
    // evade, block, absorption, then up to two for the sound.
    EXPECT_EQ(world.random().Remaining(), 0u);
}

// One row per combination of critical and blocked. The row names the single floating text
// expected, and the counts say how often each sound and the repulse appear.
struct FeedbackCase {
    const char* name;
    bool critical;
    bool blocked;
    const char* text;  ///< the floating text's template
    const char* shown;
    int blockPlays;
    int critPlays;
    size_t repulses;
};

class EnemyHealthFeedbackTest : public EnemyHealthTest, public ::testing::WithParamInterface<FeedbackCase> {};

TEST_P(EnemyHealthFeedbackTest, ShowsTheTextAndSoundsOfItsKindOfHit) {
    const FeedbackCase& c = GetParam();
    EnemyHealth* h = Ready({.maxhealth = 200.0f, .BlockChancePer = 50.0f, .BlockStrengthPer = 50.0f});
    // Only the evade and block rolls are scripted, since they settle what this test looks at. The
    // draws after them pick the hit sound or roll an absorption whose chance is 0.
    world.Script({kFail, c.blocked ? 0.0f : kFail});
    if (c.critical)
        h->ChangeHealthCrit(-47.2f);
    else
        h->ChangeHealth(-47.2f);

    // Checks all four templates, so an extra text of another kind fails the test just as a missing
    // one does.
    for (const char* name :
         {"FloatingDamage", "FloatingDamageCrit", "FloatingDamageBlock", "FloatingDamageCritBlock"})
        EXPECT_EQ(Named(world.scene(), name).size(), std::string(name) == c.text ? 1u : 0u) << name;
    // at(0) throws on an empty list, so a text that did not appear fails this test instead of
    // reading past the end.
    EXPECT_EQ(TextOf(Named(world.scene(), c.text).at(0)), c.shown);
    EXPECT_EQ(Plays(world, "BlockSound"), c.blockPlays);
    EXPECT_EQ(Plays(world, "CritSound"), c.critPlays);
    EXPECT_EQ(Named(world.scene(), "BlockRepulse").size(), c.repulses);
}

// The numbers shown are rounded: 47.2 becomes 47, and half of it, 23.6, becomes 24. A critical hit
// adds an exclamation mark but does not raise the damage, so ChangeHealthCrit expects the caller
// to have multiplied it already.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EnemyHealthFeedbackTest,
    ::testing::Values(FeedbackCase{"Normal", false, false, "FloatingDamage", "-47", 0, 0, 0},
                      FeedbackCase{"NormalBlocked", false, true, "FloatingDamageBlock", "-24", 1, 0, 1},
                      FeedbackCase{"Critical", true, false, "FloatingDamageCrit", "-47!", 0, 1, 0},
                      FeedbackCase{"CriticalBlocked", true, true, "FloatingDamageCritBlock", "-24!", 1, 1,
                                   1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyHealthTest, MissingTemplatesSkipTheirFeedback) {
    EnemyHealth* h = Ready({.withFeedback = false});
    // Counting the objects of the whole scene catches anything spawned under any name. The
    // critical sound still plays, as it does not depend on the feedback templates.
    const size_t objects = world.scene().objectCount();
    h->ChangeHealthCrit(-30.0f);
    EXPECT_EQ(h->currenthealth, 70.0f);
    EXPECT_EQ(Plays(world, "CritSound"), 1);
    EXPECT_EQ(world.scene().objectCount(), objects);
}

TEST_F(EnemyHealthTest, AbsorptionPaysMostOfTheHitFromMana) {
    EnemyHealth* h = Ready({.MagicAbsorbationRegenChance = 100.0f, .MagicAbsorbationRegenPer = 95.0f});
    // Set by hand so that the reset to zero is visible; a freshly created knight's clock would be
    // near zero anyway.
    h->timerBetterManaRegen = 4.0f;
    h->ChangeHealth(-40.0f);

    // Of the 40, 95 percent or 38 is paid from mana and 2 from health: 100 - 2 = 98 health and 50
    // - 38 = 12 mana. The floating text shows the 38 that was absorbed.
    EXPECT_FLOAT_EQ(h->currenthealth, 98.0f);
    EXPECT_FLOAT_EQ(h->currentMana, 12.0f);
    EXPECT_FLOAT_EQ(h->manaFill->value(), 12.0f / 50.0f);
    // The mana bar shows while this timer is below zero, and it counts up with time, so -10 keeps
    // the bar visible for ten seconds.
    EXPECT_EQ(h->ManaHideTimer, -10.0f);
    EXPECT_EQ(h->timerBetterManaRegen, 0.0f);
    auto texts = Named(world.scene(), "FloatingRegen");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(TextOf(texts[0]), "+38");
    EXPECT_TRUE(Named(world.scene(), "HitEffect").empty());
    auto aura = Named(world.scene(), "MagicAbsorbationEffect");
    ASSERT_EQ(aura.size(), 1u);
    EXPECT_EQ(aura[0]->parent(), &h->gameObject());
    auto sparks = Named(world.scene(), "MagicAbsorbationHitEffect");
    ASSERT_EQ(sparks.size(), 1u);
    // The sparks have no parent and stay where the hit landed, while the aura above hangs on the
    // knight and follows it.
    EXPECT_EQ(sparks[0]->parent(), nullptr);
    // The flag is already down when the hit returns; left up, it would suppress the plain effect
    // of the next hit.
    EXPECT_FALSE(h->MagicAbsorbationParticlesOn);

    // The next hit that is not absorbed shows the plain hit effect again.
    h->ChangeHealth(-20.0f);
    // The second hit of 20 is larger than the 12 mana left, so it is not absorbed even at a chance
    // of 100.
    EXPECT_EQ(Named(world.scene(), "HitEffect").size(), 1u);
}

// Absorption needs the hit to be strictly smaller than the mana. Here 50 meets 50, so all of it
// comes from health even though the chance is 100.
TEST_F(EnemyHealthTest, HitAsLargeAsTheManaIsNeverAbsorbed) {
    EnemyHealth* h = Ready({.MagicAbsorbationRegenChance = 100.0f, .MagicAbsorbationRegenPer = 95.0f});
    h->timerBetterManaRegen = 4.0f;
    h->ChangeHealth(-50.0f);
    EXPECT_EQ(h->currenthealth, 50.0f);
    EXPECT_EQ(h->currentMana, 50.0f);
    // The clock is reset as part of the absorption attempt, so a hit that is too large for one
    // leaves it running.
    EXPECT_EQ(h->timerBetterManaRegen, 4.0f);
    // Evade, block and the two sound draws: no absorption roll.
    EXPECT_EQ(world.random().Drawn(), 4u);
}

// The counterpart of the case above: the hit of 10 is small enough for an attempt, and the attempt
// alone resets the clock, whether or not the roll succeeds.
TEST_F(EnemyHealthTest, FailedAbsorptionRollStillResetsTheFastManaClock) {
    EnemyHealth* h = Ready({.MagicAbsorbationRegenChance = 30.0f, .MagicAbsorbationRegenPer = 95.0f});
    h->timerBetterManaRegen = 4.0f;
    world.Script({kFail, kFail, 0.30f});  // 30 > 30 fails
    h->ChangeHealth(-10.0f);
    EXPECT_EQ(h->currenthealth, 90.0f);
    EXPECT_EQ(h->currentMana, 50.0f);
    EXPECT_EQ(h->timerBetterManaRegen, 0.0f);
}

// Adding 30 to 90 would give 120 and is cut at 100. The absorption chance is 100 so that the
// unchanged mana proves a positive change skips that step.
TEST_F(EnemyHealthTest, HealIsClampedToTheMaximumAndNeverAbsorbed) {
    EnemyHealth* h = Ready({.MagicAbsorbationRegenChance = 100.0f, .MagicAbsorbationRegenPer = 95.0f});
    h->currenthealth = 90.0f;
    h->ChangeHealth(30.0f);
    EXPECT_EQ(h->currenthealth, 100.0f);
    EXPECT_EQ(h->currentMana, 50.0f);
}

struct CascadeCase {
    float u1, u2;
    int sound;  ///< 1, 2 or 3
};

// The sound is chosen by up to two draws. The first plays sound 1 when 33 exceeds it, the second
// plays sound 2 on the same condition, and sound 3 is what remains. The shares are therefore about
// 33, 22 and 45 percent, not equal thirds.
class EnemyHealthCascadeTest : public EnemyHealthTest, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(EnemyHealthCascadeTest, PicksOneHitSound) {
    const CascadeCase& c = GetParam();
    EnemyHealth* h = Ready({.withFeedback = false});
    // The first two values go to the evade and the block; they must fail, or the cascade would
    // start at another draw than u1.
    world.Script({kFail, kFail, c.u1, c.u2});
    h->ChangeHealth(-60.0f);  // larger than the mana: no absorption roll
    EXPECT_EQ(Plays(world, "KnightGetHit1"), c.sound == 1 ? 1 : 0);
    EXPECT_EQ(Plays(world, "KnightGetHit2"), c.sound == 2 ? 1 : 0);
    EXPECT_EQ(Plays(world, "KnightGetHit3"), c.sound == 3 ? 1 : 0);
}

// The rows sit on both sides of the limit: 0.32 gives 33 > 32 and succeeds, 0.33 gives 33 > 33 and
// fails. The last row shows that a second draw of 0 still means sound 2 once the first has failed.
INSTANTIATE_TEST_SUITE_P(Draws, EnemyHealthCascadeTest,
                         ::testing::Values(CascadeCase{0.32f, kFail, 1}, CascadeCase{0.33f, 0.32f, 2},
                                           CascadeCase{0.33f, 0.33f, 3}, CascadeCase{0.9f, 0.0f, 2}));

TEST_F(EnemyHealthTest, BatsAndBossesUseTheirOwnSounds) {
    EnemyHealth* bat = es::test::CreateKnight(world, {.name = "Bat"});
    // Both flags must be set before the step, because Start turns them into sound references;
    // changing them later would not exchange the sounds.
    bat->BatSound = true;
    bat->BossSound = true;  // the bat wins
    EnemyHealth* boss = es::test::CreateKnight(world, {.name = "Boss"});
    boss->BossSound = true;
    world.Step();
    EXPECT_EQ(bat->DeathSound.get(), es::test::Sound(world, "BatDeath"));
    EXPECT_EQ(bat->GetHitSound2.get(), es::test::Sound(world, "BatGetHit"));
    EXPECT_EQ(boss->DeathSound.get(), es::test::Sound(world, "BossDeath"));
    EXPECT_EQ(boss->GetHitSound3.get(), es::test::Sound(world, "BossGetHit"));
    // Block and critical sounds do not depend on the kind of enemy.
    EXPECT_EQ(bat->Block.get(), es::test::Sound(world, "BlockSound"));
    EXPECT_EQ(boss->Crit.get(), es::test::Sound(world, "CritSound"));
}

// ---- growth when created ------------------------------------------------------------------

TEST_F(EnemyHealthTest, FirstDropChanceLosesItsBaseTerm) {
    EnemyHealth* h = es::test::CreateKnight(world);
    h->chance1 = 50.0f;
    h->chance2 = 50.0f;
    h->chance12 = 20.0f;
    world.Step();
    // Growth adds a tenth of the authored chance times the factor. At factor 1 the others become
    // 50 + 5 = 55 and 20 + 2 = 22, but the first slot keeps just the added part, 5.
    EXPECT_FLOAT_EQ(h->chance1, 5.0f);
    EXPECT_FLOAT_EQ(h->chance2, 55.0f);
    EXPECT_FLOAT_EQ(h->chance12, 22.0f);
}

// Factor 2 doubles health, mana, both regeneration rates and experience. The threshold is a
// quarter of the grown maximum, 160 / 4 = 40, so it has to be worked out after the growth. The
// regeneration interval of 5 s is not scaled.
TEST_F(EnemyHealthTest, GrowthScalesHealthManaRatesAndExperience) {
    canvas.upgrader->Coefficient = 2.0f;
    EnemyHealth* h = es::test::CreateKnight(world, {.maxhealth = 80.0f, .maxMana = 40.0f, .exp = 6.0f});
    world.Step();
    EXPECT_EQ(h->currenthealth, 160.0f);
    EXPECT_EQ(h->maxhealth, 160.0f);
    EXPECT_EQ(h->currentMana, 80.0f);
    EXPECT_EQ(h->maxMana, 80.0f);
    EXPECT_EQ(h->regenRate, 30.0f);
    EXPECT_EQ(h->regenManaRate, 30.0f);
    EXPECT_EQ(h->exp, 12.0f);
    EXPECT_EQ(h->betterRegenThreshold, 40.0f);
    EXPECT_EQ(h->regenEvery, 5.0f);
}

// The pointer to member lets one test body write and read back whichever field a row names. The
// expected value is authored times k, or the cap if that is lower.
struct CapCase {
    const char* name;
    float k;
    float authored;
    bool absoluteBlock;
    float EnemyHealth::*field;
    float expected;
};

class EnemyHealthCapTest : public EnemyHealthTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(EnemyHealthCapTest, ScaledValueStopsAtItsCap) {
    const CapCase& c = GetParam();
    canvas.upgrader->Coefficient = c.k;
    EnemyHealth* h = es::test::CreateKnight(world);
    // Written between creation and the first step, when the growth has not yet run; after the step
    // the value would stay as written and no cap would apply.
    h->*c.field = c.authored;
    h->AbsoluteBlock = c.absoluteBlock;
    world.Step();
    EXPECT_FLOAT_EQ(h->*c.field, c.expected);
}

// Traced by row: evade 30 * 2 = 60 stops at 50, while 30 * 1.5 = 45 passes. Block chance 30 * 3 =
// 90 stops at 80, but AbsoluteBlock lifts that limit to 100, so 90 passes and 30 * 4 = 120 is cut.
// The absorbed part 60 * 2 = 120 stops at 95, so a hit that is absorbed still costs some health.
INSTANTIATE_TEST_SUITE_P(
    Caps, EnemyHealthCapTest,
    ::testing::Values(
        CapCase{"EvadeCappedAt50", 2.0f, 30.0f, false, &EnemyHealth::EvadeChance, 50.0f},
        CapCase{"EvadeBelowCap", 1.5f, 30.0f, false, &EnemyHealth::EvadeChance, 45.0f},
        CapCase{"DefenceAt80", 3.0f, 30.0f, false, &EnemyHealth::DefPer, 80.0f},
        CapCase{"BlockChanceAt80", 3.0f, 30.0f, false, &EnemyHealth::BlockChancePer, 80.0f},
        CapCase{"AbsoluteBlockAt100", 4.0f, 30.0f, true, &EnemyHealth::BlockChancePer, 100.0f},
        CapCase{"AbsoluteBlockBelowCap", 3.0f, 30.0f, true, &EnemyHealth::BlockChancePer, 90.0f},
        CapCase{"BlockStrengthAt80", 3.0f, 30.0f, false, &EnemyHealth::BlockStrengthPer, 80.0f},
        CapCase{"AbsorbChanceAt100", 3.0f, 40.0f, false, &EnemyHealth::MagicAbsorbationRegenChance, 100.0f},
        CapCase{"AbsorbPartAt95", 2.0f, 60.0f, false, &EnemyHealth::MagicAbsorbationRegenPer, 95.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyHealthTest, RegenerationPerksExistOnlyFromGrowthFifty) {
    // Each knight reads the factor in force when it is created, so one world serves all three. The
    // values 49.9 and 50 place the limit and show that 50 itself is included.
    for (float k : {1.0f, 49.9f, 50.0f}) {
        canvas.upgrader->Coefficient = k;
        EnemyHealth* h = es::test::CreateKnight(world);
        // Both flags are authored as true; growth below 50 takes them away.
        h->LowHealthRegen = true;
        h->BetterManaRegen = true;
        world.Step();
        EXPECT_EQ(h->LowHealthRegen, k >= 50.0f) << k;
        EXPECT_EQ(h->BetterManaRegen, k >= 50.0f) << k;
    }
}

TEST_F(EnemyHealthTest, EnemyCreatedBelowFiftyNeverRegeneratesFast) {
    // Factor 10 gives 1000 maximum health, a threshold of 250 and a tick of 150. With the perk
    // still on, health would have risen within the first half second instead of after five.
    canvas.upgrader->Coefficient = 10.0f;
    EnemyHealth* h = es::test::CreateKnight(world, {.withFeedback = false});
    h->LowHealthRegen = true;
    world.Step();
    h->currenthealth = 100.0f;  // well below the threshold of 250
    world.StepSeconds(4.9f);
    EXPECT_EQ(h->currenthealth, 100.0f);
    world.StepSeconds(0.2f);
    EXPECT_EQ(h->currenthealth, 250.0f);  // one normal tick of 150
}

TEST_F(EnemyHealthTest, WithoutTheGrowthFactorTheAuthoredValuesStay) {
    // With the canvas inactive the enemy finds no growth factor and skips the whole growth step,
    // including the cut of the first drop chance, so 50 stays 50 rather than becoming 5.
    canvas.canvas->SetActive(false);
    EnemyHealth* h = es::test::CreateKnight(world, {.EvadeChance = 30.0f});
    h->chance1 = 50.0f;
    world.Step();
    EXPECT_EQ(h->chance1, 50.0f);
    EXPECT_EQ(h->EvadeChance, 30.0f);
    EXPECT_EQ(h->maxhealth, 100.0f);
}

// ---- the frame: bars and regeneration -----------------------------------------------------

TEST_F(EnemyHealthTest, BarsShowOnlyWhileHurtAndAlive) {
    EnemyHealth* h = Ready({.withFeedback = false});
    EXPECT_FALSE(h->healthBar1->activeSelf());
    h->ChangeHealth(-10.0f);
    world.Step();
    EXPECT_TRUE(h->healthBar1->activeSelf());
    EXPECT_FALSE(h->manaBar1->activeSelf());
    // The mana bar depends on its timer and not on missing mana. The timer runs from -0.1 up past
    // zero within the 0.15 s below, and the bar goes.
    h->ManaHideTimer = -0.1f;
    world.Step();
    EXPECT_TRUE(h->manaBar1->activeSelf());
    world.StepSeconds(0.15f);
    EXPECT_FALSE(h->manaBar1->activeSelf());
    // Health is written directly, without ChangeHealth, so the bar must be hidden by the frame's
    // own comparison with the maximum.
    h->currenthealth = 100.0f;
    world.Step();
    EXPECT_FALSE(h->healthBar1->activeSelf());
}

TEST_F(EnemyHealthTest, HealthRegeneratesEveryFiveSecondsWhileHurt) {
    EnemyHealth* h = Ready();
    world.StepSeconds(6.0f);
    EXPECT_EQ(h->timer, 0.0f);  // the timer stands while health is full
    h->currenthealth = 50.0f;
    // The clock starts with the wound, not with the six full-health seconds before it; otherwise
    // the tick would come too early here.
    world.StepSeconds(4.95f);
    EXPECT_EQ(h->currenthealth, 50.0f);
    world.StepSeconds(0.1f);
    EXPECT_EQ(h->currenthealth, 65.0f);
    EXPECT_FLOAT_EQ(h->healthFill->value(), 0.65f);
    auto texts = Named(world.scene(), "FloatingRegen");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(TextOf(texts[0]), "+15");
    // The clock starts over after a tick, so the next one is a full five seconds away.
    EXPECT_LT(h->timer, 0.1f);
}

TEST_F(EnemyHealthTest, RegenerationStopsAtTheMaximum) {
    EnemyHealth* h = Ready({.withFeedback = false});
    // A tick of 15 would take 95 to 110; it is cut at the maximum of 100.
    h->currenthealth = 95.0f;
    world.StepSeconds(5.1f);
    EXPECT_EQ(h->currenthealth, 100.0f);
}

TEST_F(EnemyHealthTest, LowHealthRegeneratesEveryHalfSecondFromGrowthFifty) {
    canvas.upgrader->Coefficient = 50.0f;
    EnemyHealth* h = es::test::CreateKnight(world, {.maxhealth = 2.0f});  // 100 after growth, threshold 25
    h->LowHealthRegen = true;
    h->regenRate = 0.2f;  // 10 per tick after growth
    world.Step();
    h->currenthealth = 10.0f;
    world.StepSeconds(0.45f);
    EXPECT_EQ(h->currenthealth, 10.0f);
    world.StepSeconds(0.1f);
    EXPECT_EQ(h->currenthealth, 20.0f);
    EXPECT_EQ(Named(world.scene(), "BetterRegenEffect").size(), 1u);
    // At 20 the knight is still under the threshold of 25, so one more fast tick follows and
    // carries it to 30. A tick is not cut at the threshold.
    world.StepSeconds(0.5f);
    EXPECT_EQ(h->currenthealth, 30.0f);
    world.StepSeconds(1.0f);
    EXPECT_EQ(h->currenthealth, 30.0f);  // above the threshold: back to the slow pace
}

TEST_F(EnemyHealthTest, ManaBarLagsOneTickBehind) {
    EnemyHealth* h = Ready({.withFeedback = false});
    h->currentMana = 20.0f;
    world.StepSeconds(5.05f);
    EXPECT_EQ(h->currentMana, 35.0f);
    // The bar is written before the tick is added: it shows the old 20 of 50 while the mana is
    // already 35, and catches up to 35 at the next tick.
    EXPECT_FLOAT_EQ(h->manaFill->value(), 20.0f / 50.0f);
    world.StepSeconds(5.0f);
    EXPECT_EQ(h->currentMana, 50.0f);
    EXPECT_FLOAT_EQ(h->manaFill->value(), 35.0f / 50.0f);
}

TEST_F(EnemyHealthTest, FastManaRegenerationAfterTenSecondsUnhit) {
    canvas.upgrader->Coefficient = 50.0f;
    EnemyHealth* h = es::test::CreateKnight(world, {.maxhealth = 2.0f, .maxMana = 20.0f});
    h->BetterManaRegen = true;
    // The normal interval is pushed out to 100 s so that any gain seen here comes from the fast
    // regeneration. The maximum grows to 20 * 50 = 1000, which leaves room above the 500 set
    // below.
    h->regenManaEvery = 100.0f;
    h->regenManaRate = 0.02f;  // 1 per tick after growth
    world.Step();
    h->currentMana = 500.0f;
    world.StepSeconds(9.95f);
    EXPECT_EQ(h->currentMana, 500.0f);
    world.StepSeconds(0.1f);
    EXPECT_EQ(h->currentMana, 501.0f);
    // A fast tick shows the mana bar for about five seconds. The value is given as a range because
    // the timer may already have moved on since the tick.
    EXPECT_GT(h->ManaHideTimer, -5.0f);
    EXPECT_LT(h->ManaHideTimer, -4.9f);
    EXPECT_EQ(Named(world.scene(), "BetterManaRegenEffect").size(), 1u);
    // The ten-second wait applies to the first fast tick; within the next second one more point
    // arrives.
    world.StepSeconds(1.0f);
    EXPECT_EQ(h->currentMana, 502.0f);
}

// The threshold is a quarter of 100. Health of 30 leaves Rage set, 20 clears it, and the change
// happens in the frame, not when health is written.
TEST_F(EnemyHealthTest, RageClearsOnceBelowTheThreshold) {
    EnemyHealth* h = Ready({.withFeedback = false});
    h->Rage = true;
    h->currenthealth = 30.0f;  // threshold 25
    world.Step();
    EXPECT_TRUE(h->Rage);
    h->currenthealth = 20.0f;
    world.Step();
    EXPECT_FALSE(h->Rage);
}

// ---- death --------------------------------------------------------------------------------

TEST_F(EnemyHealthTest, DeathRollsTwelveDropsInOrder) {
    EnemyHealth* h = Ready({.withFeedback = false});
    h->spawn1 = es::test::MarkerTemplate("Gold");
    h->chance1 = 40.0f;
    h->spawn2 = es::test::MarkerTemplate("Crystal");
    h->chance2 = 40.0f;
    h->spawn3 = es::test::MarkerTemplate("BigGold");
    h->chance3 = 40.0f;
    h->spawn12 = es::test::MarkerTemplate("Gem");
    h->chance12 = 40.0f;
    h->currenthealth = 0.0f;
    // Drops 1 and 12 succeed, 2 fails, 3 succeeds; the rest have chance 0.
    std::vector<float> rolls = {0.1f, 0.5f, 0.39f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // The twelfth value belongs to the last slot: 40 > 20 succeeds. Slots with chance 0 also use
    // up a draw, and a draw of 0 does not satisfy 0 > 0, so they drop nothing.
    rolls[11] = 0.2f;
    world.Script(rolls);
    world.Step();
    EXPECT_EQ(world.random().Remaining(), 0u);
    EXPECT_EQ(Named(world.scene(), "Gold").size(), 1u);
    EXPECT_TRUE(Named(world.scene(), "Crystal").empty());
    EXPECT_EQ(Named(world.scene(), "BigGold").size(), 1u);
    EXPECT_EQ(Named(world.scene(), "Gem").size(), 1u);
    // Drops are created without a parent, so they do not vanish when the corpse is removed.
    EXPECT_EQ(Named(world.scene(), "Gold")[0]->parent(), nullptr);
}

TEST_F(EnemyHealthTest, DeathTurnsTheEnemyIntoACorpse) {
    EnemyHealth* h = Ready({.withFeedback = false});
    GameObject& knight = h->gameObject();
    // The body starts with a different constraint, so finding just FreezeRotation afterwards
    // proves that death replaces the setting and lets the corpse fall.
    knight.GetComponent<Rigidbody2D>()->constraints = RigidbodyConstraints2D::FreezePositionY;
    h->currenthealth = 0.0f;
    world.Step();

    EXPECT_EQ(knight.layer(), PhysicsLayers::NameToLayer("Flesh"));
    EXPECT_EQ(knight.GetComponent<SpriteRenderer>()->sortingOrder, 3);
    auto* body = knight.GetComponent<Rigidbody2D>();
    EXPECT_EQ(body->gravityScale, 30.0f);
    EXPECT_EQ(body->constraints, RigidbodyConstraints2D::FreezeRotation);
    for (const char* child :
         {"AliveIndicator", "Attack", "AttackWhenControlled", "JumpTriggerObstacle", "JumpTriggerPlayer"})
        EXPECT_EQ(knight.FindChild(child), nullptr) << child;
    // Death removes the named children one by one, not the whole set: the health bar object
    // remains and is merely hidden.
    EXPECT_NE(knight.FindChild("HealthBar"), nullptr);
    EXPECT_EQ(world.scene().FindWithTag("Alive"), nullptr);
}

TEST_F(EnemyHealthTest, KnightFadesAtTenSecondsAndGoesAtFifteen) {
    EnemyHealth* h = Ready({.withFeedback = false});
    // A Ref turns null once its object is destroyed, which a raw pointer would not; the last check
    // of this test relies on that.
    Ref<GameObject> knight = &h->gameObject();
    auto* bodyFade = knight->AddComponent<es::game::FadeOut>();
    auto* swordFade = knight->AddComponent<es::game::FadeOut1>();
    bodyFade->SetEnabled(false);
    swordFade->SetEnabled(false);
    h->currenthealth = 0.0f;
    world.Step();
    EXPECT_TRUE(h->IsInvoking("FadeOut"));
    // The waits add up to 9.95, 10.05, 14.9 and 15.05 s after death, one just before and one just
    // after each of the two deadlines.
    world.StepSeconds(9.95f);
    EXPECT_TRUE(h->IsInvoking("FadeOut"));
    EXPECT_FALSE(bodyFade->enabled());
    world.StepSeconds(0.1f);
    EXPECT_FALSE(h->IsInvoking("FadeOut"));
    EXPECT_TRUE(bodyFade->enabled());
    EXPECT_TRUE(swordFade->enabled());
    world.StepSeconds(4.85f);
    EXPECT_NE(knight.get(), nullptr);
    world.StepSeconds(0.15f);
    EXPECT_EQ(knight.get(), nullptr);
}

TEST_F(EnemyHealthTest, BatIsRemovedHalfASecondAfterDeathWithoutFading) {
    EnemyHealth* h = es::test::CreateKnight(world, {.name = "Bat", .withFeedback = false});
    h->BatSound = true;
    world.Step();
    Ref<GameObject> bat = &h->gameObject();
    h->currenthealth = 0.0f;
    world.Step();
    // A bat takes the other branch of the death: no fade is scheduled, as the object is gone long
    // before the ten seconds of a knight.
    EXPECT_FALSE(h->IsInvoking("FadeOut"));
    EXPECT_EQ(Plays(world, "BatDeath"), 1);
    world.StepSeconds(0.45f);
    EXPECT_NE(bat.get(), nullptr);
    world.StepSeconds(0.1f);
    EXPECT_EQ(bat.get(), nullptr);
}

// The plain knight in the other death tests lacks these two children and still dies normally, so
// both are optional. Here they exist and must go with the rest.
TEST_F(EnemyHealthTest, DeathRemovesTheOptionalChildrenWhereThereAreAny) {
    EnemyHealth* h = es::test::CreateKnight(world, {.withFeedback = false});
    GameObject& knight = h->gameObject();
    h->RangedAttack = world.Create("RangedAttack", &knight);
    GameObject* mark = world.Create("DarkKnightMark", &knight);
    mark->SetTag("DarkKnightMark");
    h->DarkKnightMark = mark;
    world.Step();
    h->currenthealth = 0.0f;
    world.Step();
    EXPECT_EQ(knight.FindChild("RangedAttack"), nullptr);
    EXPECT_EQ(knight.FindChild("DarkKnightMark"), nullptr);
    EXPECT_EQ(world.scene().FindWithTag("DarkKnightMark"), nullptr);
}

TEST_F(EnemyHealthTest, DeathGivesItsGrownExperienceToTheHeroine) {
    auto* levels = world.Create("Character")->AddComponent<es::game::Levels>();
    canvas.upgrader->Coefficient = 2.0f;
    EnemyHealth* h = es::test::CreateKnight(world, {.exp = 6.0f, .withFeedback = false});
    world.Step();
    // Read after the first frame and compared as a difference, so the test does not depend on the
    // experience the heroine starts with. The gain is the grown 6 * 2 = 12.
    const float before = levels->currentExp;
    h->currenthealth = 0.0f;
    world.Step();
    EXPECT_FLOAT_EQ(levels->currentExp, before + 12.0f);
    world.Step(5);
    EXPECT_FLOAT_EQ(levels->currentExp, before + 12.0f);
}

TEST_F(EnemyHealthTest, CorpseNeitherRegeneratesNorDiesAgain) {
    EnemyHealth* h = Ready({.withFeedback = false});
    h->currenthealth = 0.0f;
    world.Step();
    // Reviving the number does not revive the enemy: six seconds exceed the regeneration interval,
    // yet 50 stays 50, and falling to zero again brings no second death sound.
    h->currenthealth = 50.0f;
    world.StepSeconds(6.0f);
    EXPECT_EQ(h->currenthealth, 50.0f);
    h->currenthealth = 0.0f;
    world.Step();
    EXPECT_EQ(Plays(world, "KnightDeath"), 1);
}

}  // namespace

namespace {

// The authored knight, its floating texts and effects load cleanly and play a hit.
TEST(EnemyHealthTemplateTest, SimpleKnightLoadsAndTakesAHit) {
    TestWorld world;
    es::test::AddSounds(world);
    es::test::AddCanvas(world, 1.0f);
    auto& db = world.engine().Get<AssetDb>();
    for (const char* name : {"enemies/SimpleKnight", "heroine/MerixsCopy"}) {
        AssetDb::TemplateResult r = db.LoadTemplate(name);
        EXPECT_TRUE(r.errors.empty()) << name << ": " << (r.errors.empty() ? "" : r.errors.front());
        ASSERT_NE(r.templ, nullptr) << name;
    }
    for (const std::string& name : db.TemplateNames()) {
        // rfind with position 0 matches only at the start of the name, so this keeps the templates
        // in the two folders and skips the rest.
        if (name.rfind("texts/", 0) != 0 && name.rfind("effects/", 0) != 0) continue;
        AssetDb::TemplateResult r = db.LoadTemplate(name);
        EXPECT_TRUE(r.errors.empty()) << name << ": " << (r.errors.empty() ? "" : r.errors.front());
    }

    EnemyHealth* h = es::test::CreateKnight(world, db.LoadTemplate("enemies/SimpleKnight").templ);
    ASSERT_NE(h, nullptr);
    world.Step();
    EXPECT_EQ(h->gameObject().layer(), PhysicsLayers::NameToLayer("Enemy"));
    EXPECT_FLOAT_EQ(h->chance1, 5.0f);  // the crystal slot: a tenth of its authored 50 at factor 1
    ASSERT_NE(h->healthFill.get(), nullptr);
    // No evade (5 > 99.9 fails), no block, no absorption; the hit shows its number.
    world.Script({0.999f, 0.999f, 0.999f});
    h->ChangeHealth(-10.0f);
    // The template brings 60 health, and 5 percent of the hit is taken off before it lands: 10 *
    // 0.95 = 9.5.
    EXPECT_FLOAT_EQ(h->currenthealth, 60.0f - 9.5f);
    auto texts = Named(world.scene(), "FloatingDamage");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(TextOf(texts[0]), "-10");  // -9.5 rounds away from zero
    EXPECT_EQ(Named(world.scene(), "HitEffect").size(), 1u);
    world.StepSeconds(0.5f);
    EXPECT_TRUE(Named(world.scene(), "HitEffect").empty());  // effects clear themselves away
    world.StepSeconds(3.0f);
    // By now 3.5 s have passed since the hit, and the floating number has removed itself as well.
    EXPECT_TRUE(Named(world.scene(), "FloatingDamage").empty());
}

}  // namespace
