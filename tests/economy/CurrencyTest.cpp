// The battle's gold and crystal counters on "RewardHost": what they show and what
// reaches the store.
#include <gtest/gtest.h>

#include "progress/StoreKeys.h"
#include "support/EconomyFixtures.h"

using namespace es::platform;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

class CurrencyTest : public ::testing::Test {
  protected:
    void SetUp() {
        // Stored before the reward host is added, so the counter takes 40 as its starting value in
        // the first step.
        keys::Crystals.Set(world.store(), 40.0f);
        host = es::test::AddRewardHost(world);
        world.Step();
    }
    // The fallback of -1 keeps a missing value apart from a stored 0.
    float Stored() { return keys::Crystals.Get(world.store(), -1.0f); }

    TestWorld world;
    es::test::RewardHostParts host;
};

TEST_F(CurrencyTest, GoldShownIsTheGoldGatheredLessTheGoldSpentFromTheNextFrame) {
    host.gold->PlusGold(7.0f);
    // MinusGold expects the price as a negative number and adds it: 7 + (-5) = 2. Rcoins changes
    // at once, while coins and the label follow in the next step.
    host.gold->MinusGold(-5.0f);  // a potion priced 5
    EXPECT_FLOAT_EQ(host.gold->Rcoins, 2.0f);
    EXPECT_EQ(host.goldLabel->text, "0");
    world.Step();
    EXPECT_FLOAT_EQ(host.gold->coins, 2.0f);
    EXPECT_EQ(host.goldLabel->text, "2");
}

TEST_F(CurrencyTest, StoreHoldsTheStartingCrystalsPlusThoseOfTheBattle) {
    EXPECT_FLOAT_EQ(host.crystals->counter, 40.0f);
    EXPECT_FLOAT_EQ(Stored(), 40.0f);  // a battle without pickups leaves the start value
    host.crystals->PlusCrystals(2.5f);
    world.Step();
    // The label rounds 2.5 to a whole 3, but the store keeps the fraction: 40 + 2.5 = 42.5.
    EXPECT_EQ(host.crystalLabel->text, "3");
    EXPECT_FLOAT_EQ(Stored(), 42.5f);
}

TEST_F(CurrencyTest, TheRewardDoublesEveryCrystalOfTheBattleEvenThoseGatheredBefore) {
    host.crystals->PlusCrystals(1.0f);
    host.crystals->PlusCrystals(1.0f);
    world.Step();
    // The reward applies to the battle's whole sum and not just to later pickups: (1 + 1 + 1) * 2
    // = 6, and 40 + 6 = 46 in the store.
    host.crystals->reward = true;
    host.crystals->PlusCrystals(1.0f);
    world.Step();
    EXPECT_EQ(host.crystalLabel->text, "6");
    EXPECT_FLOAT_EQ(Stored(), 46.0f);
}

TEST_F(CurrencyTest, TheBattleOverridesOtherCrystalWritesWhileItRuns) {
    keys::Crystals.Set(world.store(), 999.0f);
    // Each step writes the starting value plus the battle's crystals back to the store, so a value
    // set from elsewhere lasts only until then.
    world.Step();
    EXPECT_FLOAT_EQ(Stored(), 40.0f);
}

TEST(CrystalCounterTest, WithoutAStoredValueTheFieldIsTheStartingValue) {
    TestWorld world;
    es::test::RewardHostParts host = es::test::AddRewardHost(world);
    // Set before the first step, which takes the field as the start and writes it to the store,
    // where no value was before.
    host.crystals->Crystals = 3.0f;
    world.Step();
    EXPECT_FLOAT_EQ(host.crystals->counter, 3.0f);
    EXPECT_FLOAT_EQ(keys::Crystals.Get(world.store(), -1.0f), 3.0f);
}

}  // namespace
