// The dive's damage region: refreshed at level-up, the potion read at each
// contact, and the mine part switched on by its perk.
#include <gtest/gtest.h>

#include "combat/AttackTrigger.h"
#include "combat/DmgOnCollide.h"
#include "progress/StoreKeys.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using es::game::DmgOnCollide;
using es::game::EnemyHealth;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

// With 20 base, 6 bought and a 50 percent bonus, the strike is (20 + 6) * 1.5 = 39, the figure the
// tests below start from.
class DmgOnCollideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        canvas = es::test::AddCanvas(world);
        keys::BaseAir.Set(world.store(), 20.0f);
        keys::BoughtAir.Set(world.store(), 6.0f);
        keys::DamagePer.Set(world.store(), 50.0f);
        dive = es::test::AddSpellObject<DmgOnCollide>(world, "AirAttack", {0.0f, 100.0f, 0.0f});
        mine = world.Create("AirMine", &dive->gameObject());
        // The mine starts inactive, so finding it active later can only mean that the dive
        // switched it on.
        mine->SetActive(false);
        dive->AirAttackMineTriggerObj = mine;
    }

    TestWorld world;
    es::test::CanvasParts canvas;
    DmgOnCollide* dive = nullptr;
    GameObject* mine = nullptr;
};

TEST_F(DmgOnCollideTest, TheStrikesLevelUpRefreshReadsOnlyTheNewBaseAndBoughtDamage) {
    es::test::HeroineParts heroine = es::test::AddHeroine(world);
    heroine.trigger->AirObjWithScritpToUpdate = &dive->gameObject();
    world.Step();
    EXPECT_FLOAT_EQ(dive->damage, 39.0f);

    keys::BaseAir.Set(world.store(), 30.0f);
    keys::DamagePer.Set(world.store(), 0.0f);  // the bonus stays as read when created
    // Only base and bought damage are read again: (30 + 6) * 1.5 = 54. Had the new bonus of 0 been
    // read too, the result would be 36.
    heroine.trigger->UpdateAttack();
    EXPECT_FLOAT_EQ(dive->damage, 54.0f);
}

TEST_F(DmgOnCollideTest, ThePotionCountsFromTheNextContactOn) {
    EnemyHealth* knight = es::test::QuietKnight(world, {0.0f, 200.0f, 0.0f});
    world.Step();
    dive->OnTriggerEnter2D(es::test::Body(knight));
    // The flag changes between two contacts with no frame in between, so the doubling to 78 must
    // be decided inside the contact itself.
    canvas.inventory->DamagePotionInUse = true;
    dive->OnTriggerEnter2D(es::test::Body(knight));
    EXPECT_FLOAT_EQ(knight->currenthealth, 500.0f - 39.0f - 78.0f);
    // The region stays open after a contact, so one dive can strike again.
    EXPECT_TRUE(dive->GetComponent<Collider2D>()->enabled());
}

struct PerkCase {
    int stored;
    bool mineOn;
};

class DmgOnCollidePerkTest : public DmgOnCollideTest, public ::testing::WithParamInterface<PerkCase> {};

TEST_P(DmgOnCollidePerkTest, TheMinePartIsSwitchedOnOnlyByThePerk) {
    keys::AirAttackMineTrigger.Set(world.store(), GetParam().stored);
    world.Step();
    EXPECT_EQ(mine->activeSelf(), GetParam().mineOn);
}

// The stored 2 pins the rule that the perk counts as bought at exactly 1, not at any nonzero
// value.
INSTANTIATE_TEST_SUITE_P(Stored, DmgOnCollidePerkTest,
                         ::testing::Values(PerkCase{0, false}, PerkCase{1, true}, PerkCase{2, false}));

}  // namespace
