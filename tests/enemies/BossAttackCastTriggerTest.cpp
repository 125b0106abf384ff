// A boss's spell cast when the heroine comes near.
#include <gtest/gtest.h>

#include "enemies/BossAttackCastTrigger.h"
#include "enemies/TakeDamageZone.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/EnemyFixtures.h"

using namespace es::platform;
using es::game::BossAttackCastTrigger;
using es::test::EnemyBattle;
using es::test::TestWorld;

namespace {

// Frames as long as the engine's fixed time step, so the step counts and seconds below are counted
// in fixed steps.
constexpr float kDt = Time::kFixedDeltaTime;

class BossAttackCastTriggerTest : public ::testing::Test {
  protected:
    // The heroine waits at x = -300 while the cast region is a trigger box 30 wide around the
    // origin, so nothing is cast until a test moves her.
    BossAttackCastTriggerTest() {
        EnemyBattle::Setup setup;
        setup.heroineAt = {-300.0f, 0.0f, 0.0f};
        battle = std::make_unique<EnemyBattle>(world, setup);
        GameObject* boss = world.Create("Boss");
        anim = boss->AddComponent<Animator>();
        GameObject* region = world.Create("BossCast", boss);
        auto* box = region->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        box->size = {30.0f, 10.0f, 0.0f};
        spell = world.Create("BossSpell", boss);
        // Switched off before the first step, so a spell seen active later was shown by the cast.
        spell->SetActive(false);
        cast = region->AddComponent<BossAttackCastTrigger>();
        cast->anim = anim;
        cast->BossAttack = spell;
    }

    // She is placed, not walked, so a step must follow before the region can notice her.
    void Approach(float x = 0.0f) { battle->vitals.character->transform().SetPosition({x, 0.0f, 0.0f}); }
    void Leave() { battle->vitals.character->transform().SetPosition({-300.0f, 0.0f, 0.0f}); }
    // The sound is looked up in the running world and dereferenced, so call this only after a
    // first step.
    int SoundPlays() { return es::test::Sound(world, "BossAttack")->playCount(); }

    TestWorld world;
    // Declared after the world, so it is destroyed before the world it was built on.
    std::unique_ptr<EnemyBattle> battle;
    Animator* anim = nullptr;
    GameObject* spell = nullptr;
    BossAttackCastTrigger* cast = nullptr;
};

// The spell shows after CastTime, 0.7 s, and stays for SpellTime, 1.2 s. It is still hidden at
// about 0.6 s, shown at 0.72 s and 1.72 s, and gone at 1.92 s, just past 0.7 + 1.2 = 1.9 s.
TEST_F(BossAttackCastTriggerTest, HeroineComingNearStartsACastThatShowsTheSpellForItsTime) {
    world.Step(1, kDt);
    Approach();
    world.Step(2, kDt);
    EXPECT_EQ(anim->TriggerCount("Attacking"), 1);
    EXPECT_FALSE(spell->activeSelf());

    world.StepSeconds(0.6f, kDt);
    EXPECT_FALSE(spell->activeSelf());
    world.StepSeconds(0.12f, kDt);
    EXPECT_TRUE(spell->activeSelf());
    EXPECT_EQ(SoundPlays(), 1);

    world.StepSeconds(1.0f, kDt);
    EXPECT_TRUE(spell->activeSelf());
    world.StepSeconds(0.2f, kDt);
    EXPECT_FALSE(spell->activeSelf());
}

TEST_F(BossAttackCastTriggerTest, EveryApproachCastsEvenOverARunningCast) {
    world.Step(1, kDt);
    Approach();
    world.Step(2, kDt);
    Leave();
    // She has to be out of the region for a step, or the second approach would not count as a new
    // entry.
    world.Step(2, kDt);
    Approach();
    world.Step(2, kDt);
    world.StepSeconds(1.0f, kDt);
    EXPECT_EQ(anim->TriggerCount("Attacking"), 2);
    EXPECT_EQ(SoundPlays(), 2);
}

TEST_F(BossAttackCastTriggerTest, SomethingElseComingNearCastsNothing) {
    world.Step(1, kDt);
    GameObject* rock = world.Create("Rock");
    // Without gravity the rock stays at the origin, inside the region, for the whole second.
    rock->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
    rock->AddComponent<BoxCollider2D>();
    world.StepSeconds(1.0f, kDt);
    EXPECT_EQ(anim->TriggerCount("Attacking"), 0);
    EXPECT_FALSE(spell->activeSelf());
}

TEST_F(BossAttackCastTriggerTest, UpdateSpeedHalvesTheCastAndTheSpell) {
    world.Step(1, kDt);
    cast->UpdateSpeed();
    EXPECT_FLOAT_EQ(cast->CastTime, 0.35f);
    EXPECT_FLOAT_EQ(cast->SpellTime, 0.6f);
    Approach();
    world.Step(2, kDt);
    // With the halved times the spell shows from 0.35 s to 0.95 s after the entry, so it is on at
    // 0.4 s and off at 1.0 s.
    world.StepSeconds(0.4f, kDt);
    EXPECT_TRUE(spell->activeSelf());
    world.StepSeconds(0.6f, kDt);
    EXPECT_FALSE(spell->activeSelf());
}

TEST_F(BossAttackCastTriggerTest, EnragedBossHalvesItsCastAndItsStrikeZone) {
    es::test::EnemyParts boss = es::test::CreateEnemy(world, es::test::EnemyValues{}, {300.0f, 0.0f, 0.0f});
    boss.health->BossSound = true;
    boss.health->Rage = true;
    auto* zone = boss.attack->AddComponent<es::game::TakeDamageZone>();
    zone->TakeEvery = 2.0f;
    // No field set here links the boss's health to this caster or to the zone; both just sit under
    // the same boss. The caster needs no collider, since only its times are checked.
    GameObject* bossCast = world.Create("BossCast", boss.root);
    auto* bossSpell = bossCast->AddComponent<BossAttackCastTrigger>();
    // The parts get one step to start before the hit of 80 sets off the rage, and one more after
    // it for the new values.
    world.Step(1, kDt);
    boss.health->ChangeHealth(-80.0f);
    world.Step(1, kDt);
    EXPECT_FLOAT_EQ(bossSpell->CastTime, 0.35f);
    EXPECT_FLOAT_EQ(bossSpell->SpellTime, 0.6f);
    EXPECT_FLOAT_EQ(zone->TakeEvery, 1.0f);
    EXPECT_FLOAT_EQ(boss.pulse->attackCd, 0.5f);
    EXPECT_FLOAT_EQ(boss.walk->oldSpeed, 30.0f);
}

}  // namespace
