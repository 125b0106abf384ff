// The fireball's blast strikes once: the first thing it meets takes it.
#include <gtest/gtest.h>

#include "combat/FireBallExplodeTrigger.h"
#include "progress/StoreKeys.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using es::game::EnemyHealth;
using es::game::FireBallExplodeTrigger;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

// The store values make one strike cost (20 + 6) * 1.5 = 39, so a knight with 500 health is left
// with 461. Apart from the test with two knights, the tests call OnTriggerEnter2D by hand, which
// fixes the order of contacts; the knight there stands 100 units away from the blast so that
// physics brings no contact of its own.
class FireBallExplodeTriggerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        canvas = es::test::AddCanvas(world);
        keys::BaseFireball.Set(world.store(), 20.0f);
        keys::BoughtFireball.Set(world.store(), 6.0f);
        keys::DamagePer.Set(world.store(), 50.0f);
    }

    TestWorld world;
    es::test::CanvasParts canvas;
};

TEST_F(FireBallExplodeTriggerTest, ABlastThatMeetsAWallFirstHurtsNobodyAfterwards) {
    GameObject* wall = es::test::AddWall(world, 100.0f);
    EnemyHealth* knight = es::test::QuietKnight(world, {0.0f, 200.0f, 0.0f});
    auto* blast = es::test::AddSpellObject<FireBallExplodeTrigger>(world, "Blast", {0.0f, 100.0f, 0.0f});
    world.Step();

    blast->OnTriggerEnter2D(*wall->GetComponent<Collider2D>());
    EXPECT_FALSE(blast->collider1->enabled());
    // A direct call reaches the handler even though collider1 is now off, so the handler itself
    // has to refuse a second contact.
    blast->OnTriggerEnter2D(es::test::Body(knight));
    EXPECT_FLOAT_EQ(knight->currenthealth, 500.0f);
}

TEST_F(FireBallExplodeTriggerTest, OnlyTheFirstOfTwoEnemiesTouchedInOneStepIsHit) {
    // Both knights overlap the blast from its first physics step on.
    EnemyHealth* first = es::test::QuietKnight(world, {-3.0f, 0.0f, 0.0f});
    EnemyHealth* second = es::test::QuietKnight(world, {3.0f, 0.0f, 0.0f});
    auto* blast = es::test::AddSpellObject<FireBallExplodeTrigger>(world, "Blast", {0.0f, 0.0f, 0.0f});
    world.Step(3);
    // Physics decides which knight is met first, so only the sum is checked: 961 means one hit,
    // while 922 would mean that both were struck.
    EXPECT_FLOAT_EQ(first->currenthealth + second->currenthealth, 1000.0f - 39.0f);
    EXPECT_FALSE(blast->collider1->enabled());
}

TEST_F(FireBallExplodeTriggerTest, AnEnemysRegionDoesNotUseTheBlastUp) {
    EnemyHealth* knight = es::test::QuietKnight(world, {0.0f, 200.0f, 0.0f});
    GameObject* region = world.Create("Attack (1)");
    auto* box = region->AddComponent<BoxCollider2D>();
    box->isTrigger = true;
    auto* blast = es::test::AddSpellObject<FireBallExplodeTrigger>(world, "Blast", {0.0f, 100.0f, 0.0f});
    world.Step();

    // The region's box is a trigger, unlike the wall and the knight's body, which do use the blast
    // up. The collider has to stay on here so that the knight after it still takes the full 39.
    blast->OnTriggerEnter2D(*box);
    EXPECT_TRUE(blast->collider1->enabled());
    blast->OnTriggerEnter2D(es::test::Body(knight));
    EXPECT_FLOAT_EQ(knight->currenthealth, 461.0f);
    EXPECT_FALSE(blast->collider1->enabled());
}

TEST_F(FireBallExplodeTriggerTest, ThePotionCountsAsItWasWhenTheBlastWasCreated) {
    EnemyHealth* knight = es::test::QuietKnight(world, {0.0f, 200.0f, 0.0f});
    auto* blast = es::test::AddSpellObject<FireBallExplodeTrigger>(world, "Blast", {0.0f, 100.0f, 0.0f});
    world.Step();
    // The flag changes only after a frame has passed, so the blast must keep the answer it took
    // earlier: the hit costs the plain 39 and damageX2 stays false.
    canvas.inventory->DamagePotionInUse = true;  // drunk after the blast appeared
    blast->OnTriggerEnter2D(es::test::Body(knight));
    EXPECT_FLOAT_EQ(knight->currenthealth, 461.0f);
    EXPECT_FALSE(blast->damageX2);
}

TEST_F(FireBallExplodeTriggerTest, ABlastTouchedBeforeItsFirstFrameStillDealsItsDamage) {
    EnemyHealth* knight = es::test::QuietKnight(world, {0.0f, 200.0f, 0.0f});
    world.Step();
    auto* blast = es::test::AddSpellObject<FireBallExplodeTrigger>(world, "Blast", {0.0f, 100.0f, 0.0f});
    // No Step may come between creation and contact. A frame would run Start and hide a damage
    // value that is only ready from then on.
    world.Spawn(&blast->gameObject());  // alive, Start not yet run
    blast->OnTriggerEnter2D(es::test::Body(knight));
    EXPECT_FLOAT_EQ(knight->currenthealth, 461.0f);
}

}  // namespace
