// Enemies under the heroine's mind control: the controlled strike lands on other
// enemies at once and never on her, grows like its twin, hands the walk its pause
// flag; the controlled scheduler pulses the controlled region; the swing twin
// follows enemies. In a stepped scene a controlled knight walks to another enemy
// and beats it, then goes back to her side of the fight.
#include <gtest/gtest.h>

#include <memory>

#include "combat/CombatLog.h"
#include "enemies/EnemyAttackTriggerWhenControlled.h"
#include "enemies/MobAttack.h"
#include "support/EnemyFixtures.h"

using namespace es::platform;
using es::game::CombatLog;
using es::game::DamageKind;
using es::test::EnemyBattle;
using es::test::EnemyParts;
using es::test::EnemyValues;
using es::test::TestWorld;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;

class MindControlTest : public ::testing::Test {
  protected:
    explicit MindControlTest(EnemyBattle::Setup setup = {.heroineAt = {-100.0f, 0.0f, 0.0f}})
        : battle(world, setup) {}

    /// A collider on an object with `tag`, for handing to a reaction directly.
    Collider2D& Touch(const char* tag) {
        GameObject* go = world.Create(std::string("Spell ") + tag);
        go->SetTag(tag);
        go->transform().SetPosition({500.0f, 500.0f, 0.0f});
        auto* box = go->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        return *box;
    }
    const CombatLog::Tally& Controlled() {
        return world.engine().Get<CombatLog>().of(DamageKind::Controlled);
    }

    TestWorld world;
    EnemyBattle battle;
};

}  // namespace

TEST_F(MindControlTest, ControlledStrikeLandsOnAnEnemyAtOnceAndNeverOnTheHeroine) {
    EnemyParts striker = es::test::CreateEnemy(world, EnemyValues{}, {0.0f, 0.0f, 0.0f});
    EnemyParts victim = es::test::CreateEnemy(world, EnemyValues{}, {20.0f, 0.0f, 0.0f});
    world.Step(1, kDt);
    es::game::EnemyAttackTriggerWhenControlled& trigger = *striker.controlledTrigger;
    trigger.CritChancePer = 50.0f;

    // A plain and then a critical blow, each in the very call of the entry: no wind-up.
    world.Script({0.9f});
    trigger.OnTriggerEnter2D(*victim.root->GetComponent<Collider2D>());
    EXPECT_FLOAT_EQ(victim.health->currenthealth, 90.0f);
    EXPECT_EQ(striker.anim->TriggerCount("Attacking"), 1);
    EXPECT_TRUE(trigger.AttackCdStun);
    EXPECT_FLOAT_EQ(victim.body->pendingForce().x, -10000.0f);  // forward: it faces left
    world.Script({0.1f});
    trigger.OnTriggerEnter2D(*victim.root->GetComponent<Collider2D>());
    EXPECT_FLOAT_EQ(victim.health->currenthealth, 70.0f);
    EXPECT_EQ(Controlled().hits, 2);
    EXPECT_DOUBLE_EQ(Controlled().damage, 30.0);

    // The heroine has no enemy health: nothing happens, not even the swing.
    trigger.OnTriggerEnter2D(*battle.heroineBox);
    EXPECT_EQ(battle.heroine().currenthealth, battle.heroine().maxhealth);
    EXPECT_EQ(striker.anim->TriggerCount("Attacking"), 2);
    world.StepSeconds(0.15f, kDt);
    EXPECT_FALSE(trigger.AttackCdStun);
}

TEST_F(MindControlTest, ControlledStrikeGrowsAndCapsLikeItsTwin) {
    battle.vitals.growth->Coefficient = 2.0f;
    EnemyParts e = es::test::CreateEnemy(world);
    e.controlledTrigger->CritChancePer = 50.0f;
    e.controlledTrigger->CritDamagePer = 300.0f;
    e.controlledAttack->SetActive(true);  // its creation step runs when it is first shown
    world.Step(1, kDt);
    EXPECT_FLOAT_EQ(e.controlledTrigger->damage, 20.0f);
    EXPECT_FLOAT_EQ(e.controlledTrigger->CritChancePer, 80.0f);
    EXPECT_FLOAT_EQ(e.controlledTrigger->CritDamagePer, 500.0f);
    EXPECT_EQ(e.controlledTrigger->AttackSound.get(), es::test::Sound(world, "KnightAttack"));
}

TEST_F(MindControlTest, ControlledKnightBeatsAnotherEnemyLeavesTheHeroineAloneAndComesBack) {
    EnemyParts striker = es::test::CreateEnemy(world, EnemyValues{}, {0.0f, 0.0f, 0.0f});
    EnemyValues rooted;
    rooted.moveSpeed = 0.0f;
    rooted.mass = 1000.0f;  // the blows' lift would otherwise send it off for good: no gravity here
    EnemyParts victim = es::test::CreateEnemy(world, rooted, {40.0f, 0.0f, 0.0f});
    world.Step(1, kDt);
    striker.walk->OnTriggerEnter2D(Touch("Controll"));

    world.StepSeconds(3.0f, kDt);
    EXPECT_LT(victim.health->currenthealth, victim.health->maxhealth);
    EXPECT_GE(Controlled().hits, 2);  // one blow per pulse of the controlled region
    EXPECT_EQ(battle.heroine().currenthealth, battle.heroine().maxhealth);
    EXPECT_TRUE(striker.walk->facingRight);

    // After its 5.1 s it is one of them again: ordinary parts, layer, marker and mark.
    world.StepSeconds(2.2f, kDt);
    EXPECT_FALSE(striker.walk->InControll);
    EXPECT_FALSE(striker.controlledAttack->activeSelf());
    EXPECT_TRUE(striker.attack->activeSelf());
    EXPECT_EQ(striker.root->layer(), es::test::LayerNamed("Enemy"));
    EXPECT_TRUE(striker.walk->AliveIndicator->activeSelf());
    EXPECT_EQ(striker.walk->target.get(), battle.vitals.character);
    const int hits = Controlled().hits;
    world.StepSeconds(2.0f, kDt);
    EXPECT_EQ(Controlled().hits, hits);
}

TEST_F(MindControlTest, ControlledEnemiesHuntTheNearestOtherEnemyNeitherEachOtherNorThemselves) {
    EnemyParts far = es::test::CreateEnemy(world, EnemyValues{}, {900.0f, 0.0f, 0.0f});
    EnemyParts a = es::test::CreateEnemy(world, EnemyValues{}, {0.0f, 0.0f, 0.0f});
    EnemyParts b = es::test::CreateEnemy(world, EnemyValues{}, {60.0f, 0.0f, 0.0f});
    EnemyParts near = es::test::CreateEnemy(world, EnemyValues{}, {300.0f, 0.0f, 0.0f});
    world.Step(1, kDt);
    a.walk->OnTriggerEnter2D(Touch("Controll"));
    b.walk->OnTriggerEnter2D(Touch("Controll"));
    world.Step(1, kDt);
    EXPECT_EQ(a.walk->target.get(), near.walk->AliveIndicator.get());
    EXPECT_EQ(b.walk->target.get(), near.walk->AliveIndicator.get());
    // The near one falls: they turn to the next.
    world.scene().Destroy(near.walk->AliveIndicator.get());
    world.Step(2, kDt);
    EXPECT_EQ(a.walk->target.get(), far.walk->AliveIndicator.get());
}

TEST(MobAttackWhenControlledTest, SwingsWhileAnEnemyIsInsideAndNotForTheHeroine) {
    TestWorld world;
    GameObject* go = world.Create("Region");
    auto* anim = go->AddComponent<Animator>();
    auto* swing = go->AddComponent<es::game::MobAttackWhenControlled>();
    swing->anim = anim;
    GameObject* heroine = world.Create("Heroine");
    heroine->SetTag("Player");
    auto* heroineBox = heroine->AddComponent<BoxCollider2D>();
    GameObject* enemy = world.Create("Enemy");
    enemy->SetTag("Enemy");
    auto* enemyBox = enemy->AddComponent<BoxCollider2D>();
    world.Step();

    swing->OnTriggerEnter2D(*heroineBox);
    world.Step();
    EXPECT_FALSE(anim->GetBool("Attacking"));
    swing->OnTriggerEnter2D(*enemyBox);
    world.Step();
    EXPECT_TRUE(anim->GetBool("Attacking"));
    swing->OnTriggerExit2D(*heroineBox);
    EXPECT_TRUE(swing->attacking);
    swing->OnTriggerExit2D(*enemyBox);
    world.Step();
    EXPECT_FALSE(anim->GetBool("Attacking"));
}
