// The feature shop: which plus and minus buttons the points allow, purchases and
// full refunds, the speed coefficient's range, the store it keeps every frame and
// the percentages that three perks rewrite at once.
#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>

#include "economy/FeaturesShop.h"
#include "platform/presentation/Audio.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"
#include "support/TestWorld.h"

using namespace es::game;
using namespace es::platform;
using es::test::TestWorld;

namespace {

// A test first writes its starting values into store(), then calls Create(). The order matters:
// once the shop exists it writes its own values over the keys, so later changes to the store do
// not reach it.
struct FeatureScreen {
    TestWorld world;
    FeaturesShop* shop = nullptr;
    AudioSource* click = nullptr;

    /// The shop with every button and label of its screen.
    void Create() {
        // The sound is found through its object's name rather than being assigned to the shop, and
        // the tests read its play count to see how many presses were accepted.
        click = world.Create("ButtonSound")->AddComponent<AudioSource>();
        GameObject* root = world.Create("Features");
        shop = root->AddComponent<FeaturesShop>();
        // One counter serves buttons and labels, giving unique names such as B0, B1, T2, T3, B4.
        int n = 0;
        auto button = [&] { return world.Create("B" + std::to_string(n++), root)->AddComponent<Button>(); };
        auto label = [&] { return world.Create("T" + std::to_string(n++), root)->AddComponent<Text>(); };
        shop->PlusCofficient = button();
        shop->MinusCofficient = button();
        shop->CoefficientSpeedT = label();
        shop->FeaturePointsT = label();
        // The perk table holds pointers to members, so this loop fills the plus, minus and label
        // of each perk without naming them. A perk added to the table is wired up here with no
        // further change.
        for (const FeaturesShop::PerkSlot& perk : FeaturesShop::Perks()) {
            shop->*perk.plus = button();
            shop->*perk.minus = button();
            shop->*perk.label = label();
        }
        // The widgets are all assigned before the scene starts and runs one frame, so after
        // Create() the buttons and texts already reflect the stored values.
        world.scene().SpawnAll();
        world.Step();
    }
    ProgressStore& store() { return world.store(); }
    // Shows the state as last refreshed. After a press the tests run a step before asking, and the
    // same holds for MinusUsable.
    bool PlusUsable(const FeaturesShop::PerkSlot& perk) { return (shop->*perk.plus)->interactable; }
    bool MinusUsable(const FeaturesShop::PerkSlot& perk) { return (shop->*perk.minus)->interactable; }
    // The fallback of -1 cannot be mistaken for a balance of 0, so a key that was never written is
    // noticed.
    int Points() { return keys::FeaturePoints.Get(store(), -1); }
};

// Finds a perk by the member that holds its flag, which is independent of its place in the table.
// A flag without a row throws, since there is no row to refer to.
const FeaturesShop::PerkSlot& Slot(int FeaturesShop::*flag) {
    for (const FeaturesShop::PerkSlot& perk : FeaturesShop::Perks())
        if (perk.flag == flag) return perk;
    throw std::logic_error("no such perk");
}

TEST(FeaturesShop, PerksAreSoldAtTheirPricesInTheOrderOfTheirKeys) {
    // Listed in the order of PerkFlags(), because the loop below uses one index for the price, the
    // key and the shop's slot.
    const int prices[] = {15, 15, 5, 5, 15, 15, 10, 15, 15, 15, 15, 10, 10, 15, 15};
    // Guards that shared index: with tables of different length the loop would read past the
    // shorter one.
    ASSERT_EQ(FeaturesShop::Perks().size(), PerkFlags().size());
    FeatureScreen w;
    // Alternating 1 and 0 gives neighbours different values, so two adjacent perks with swapped
    // keys or labels would be caught.
    for (size_t i = 0; i < PerkFlags().size(); ++i) PerkFlags()[i]->Set(w.store(), i % 2 == 0 ? 1 : 0);
    w.Create();
    for (size_t i = 0; i < PerkFlags().size(); ++i) {
        const FeaturesShop::PerkSlot& perk = FeaturesShop::Perks()[i];
        EXPECT_EQ(perk.cost, prices[i]) << PerkFlags()[i]->name();
        EXPECT_EQ(w.shop->*perk.flag, i % 2 == 0 ? 1 : 0) << PerkFlags()[i]->name();
        EXPECT_EQ((w.shop->*perk.label)->text, i % 2 == 0 ? "1" : "0") << PerkFlags()[i]->name();
    }
}

TEST(FeaturesShop, FourteenPointsOpenOnlyTheCheaperPerksAndTheCoefficient) {
    FeatureScreen w;
    // One point short of the dearest price, 15, so perks at 5 and 10 open and those at 15 stay
    // closed. The coefficient costs a single point.
    keys::FeaturePoints.Set(w.store(), 14);
    // 1 is the bottom of the coefficient's range, which is why its minus stays closed below.
    keys::CoefficientSpeed.Set(w.store(), 1);
    w.Create();
    for (const FeaturesShop::PerkSlot& perk : FeaturesShop::Perks()) {
        EXPECT_EQ(w.PlusUsable(perk), perk.cost < 15) << perk.cost;
        // None of the perks is owned, so there is nothing to refund.
        EXPECT_FALSE(w.MinusUsable(perk));
    }
    EXPECT_TRUE(w.shop->PlusCofficient->interactable);
    EXPECT_FALSE(w.shop->MinusCofficient->interactable);
    EXPECT_EQ(w.shop->FeaturePointsT->text, "14");
    EXPECT_EQ(w.shop->CoefficientSpeedT->text, "1");
}

TEST(FeaturesShop, SpendingTheLastFivePointsClosesEveryPlusAndOpensThatMinus) {
    FeatureScreen w;
    // Exactly the price of the perk bought below: having just enough is sufficient, and the
    // balance lands on 0.
    keys::FeaturePoints.Set(w.store(), 5);
    w.Create();
    w.shop->PlusAirAttackImmunityVoid();
    w.world.Step();
    EXPECT_EQ(w.Points(), 0);
    EXPECT_EQ(keys::AirAttackImmunity.Get(w.store(), -1), 1);
    EXPECT_EQ(w.click->playCount(), 1);
    for (const FeaturesShop::PerkSlot& perk : FeaturesShop::Perks()) {
        EXPECT_FALSE(w.PlusUsable(perk)) << perk.cost;
        // The minus follows ownership and not the balance: it opens for the one perk now owned,
        // even with no points left.
        EXPECT_EQ(w.MinusUsable(perk), perk.flag == &FeaturesShop::AirAttackImmunity);
    }
    EXPECT_FALSE(w.shop->PlusCofficient->interactable);
    EXPECT_EQ(w.shop->AirAttackImmunityT->text, "1");
    EXPECT_EQ(w.shop->FeaturePointsT->text, "0");
}

TEST(FeaturesShop, EveryMinusRefundsExactlyWhatItsPlusCost) {
    using Op = void (FeaturesShop::*)();
    // Ties a perk's flag to its pair of button methods, so that one loop can drive all the pairs.
    struct Case {
        int FeaturesShop::*flag;
        Op plus;
        Op minus;
    };
    // Row i is checked against PerkFlags()[i], so the rows must keep the order of the keys. A row
    // out of place would look for its purchase under another perk's key.
    const Case cases[] = {
        {&FeaturesShop::MagicAbsorbationFeature, &FeaturesShop::PlusMagicAbsorbationVoid,
         &FeaturesShop::MinusMagicAbsorbationVoid},
        {&FeaturesShop::MineCharges, &FeaturesShop::PlusMineChargesVoid, &FeaturesShop::MinusMineChargesVoid},
        {&FeaturesShop::AirAttackMineTrigger, &FeaturesShop::PlusAirAttackMineTriggerVoid,
         &FeaturesShop::MinusAirAttackMineTriggerVoid},
        {&FeaturesShop::AirAttackImmunity, &FeaturesShop::PlusAirAttackImmunityVoid,
         &FeaturesShop::MinusAirAttackImmunityVoid},
        {&FeaturesShop::PiercingFireball, &FeaturesShop::PlusPiercingFireballVoid,
         &FeaturesShop::MinusPiercingFireballVoid},
        {&FeaturesShop::BatSpawn, &FeaturesShop::PlusBatSpawnVoid, &FeaturesShop::MinusBatSpawnVoid},
        {&FeaturesShop::LevitationProfoundControl, &FeaturesShop::PlusLevitationProfoundControlVoid,
         &FeaturesShop::MinusLevitationProfoundControlVoid},
        {&FeaturesShop::MeleeAttackDoubleStrike, &FeaturesShop::PlusMeleeAttackDoubleStrikeVoid,
         &FeaturesShop::MinusMeleeAttackDoubleStrikeVoid},
        {&FeaturesShop::RainStun, &FeaturesShop::PlusRainStunVoid, &FeaturesShop::MinusRainStunVoid},
        {&FeaturesShop::EnduringRain, &FeaturesShop::PlusEnduringRainVoid,
         &FeaturesShop::MinusEnduringRainVoid},
        {&FeaturesShop::SwiftMage, &FeaturesShop::PlusSwiftMageVoid, &FeaturesShop::MinusSwiftMageVoid},
        {&FeaturesShop::ThirstForLife, &FeaturesShop::PlusThirstForLifeVoid,
         &FeaturesShop::MinusThirstForLifeVoid},
        {&FeaturesShop::Concentration, &FeaturesShop::PlusConcentrationVoid,
         &FeaturesShop::MinusConcentrationVoid},
        {&FeaturesShop::AbsoluteBlock, &FeaturesShop::PlusAbsoluteBlockVoid,
         &FeaturesShop::MinusAbsoluteBlockVoid},
        {&FeaturesShop::AbsoluteCrit, &FeaturesShop::PlusAbsoluteCritVoid,
         &FeaturesShop::MinusAbsoluteCritVoid},
    };
    ASSERT_EQ(std::size(cases), FeaturesShop::Perks().size());
    FeatureScreen w;
    // More than the dearest perk costs, and each round returns to 40, so no round depends on the
    // one before.
    keys::FeaturePoints.Set(w.store(), 40);
    w.Create();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const IntKey& key = *PerkFlags()[i];
        (w.shop->*c.plus)();
        w.world.Step();
        // A perk at 15 leaves 25 and one at 5 leaves 35. The refund below must bring back 40 in
        // both cases.
        EXPECT_EQ(w.Points(), 40 - Slot(c.flag).cost) << key.name();
        EXPECT_EQ(key.Get(w.store(), -1), 1) << key.name();
        EXPECT_TRUE(w.MinusUsable(Slot(c.flag))) << key.name();
        (w.shop->*c.minus)();
        w.world.Step();
        EXPECT_EQ(w.Points(), 40) << key.name();
        EXPECT_EQ(key.Get(w.store(), -1), 0) << key.name();
        EXPECT_TRUE(w.PlusUsable(Slot(c.flag))) << key.name();
    }
    // 15 perks with two accepted presses each, one sound per press.
    EXPECT_EQ(w.click->playCount(), 30);
}

TEST(FeaturesShop, TheCoefficientCountsFromOneToTwentyAndAStoredZeroBecomesOne) {
    {
        // The two halves use separate screens because the starting values have to be in the store
        // before the shop is created.
        FeatureScreen w;
        keys::FeaturePoints.Set(w.store(), 3);
        // 20 is the top of the range, so plus is closed although there are 3 points to spend.
        keys::CoefficientSpeed.Set(w.store(), 20);
        w.Create();
        EXPECT_FALSE(w.shop->PlusCofficient->interactable);
        EXPECT_TRUE(w.shop->MinusCofficient->interactable);
        w.shop->MinusCofficientVoid();
        w.world.Step();
        EXPECT_EQ(keys::CoefficientSpeed.Get(w.store(), -1), 19);
        // Lowering the coefficient gives its point back, 3 + 1 = 4, and at 19 there is room for
        // plus again.
        EXPECT_EQ(w.Points(), 4);
        EXPECT_TRUE(w.shop->PlusCofficient->interactable);
    }
    {
        FeatureScreen w;
        keys::FeaturePoints.Set(w.store(), 1);
        // Below the range. The shop raises it to 1 and writes that back, without charging: the
        // single point is still there for the press below.
        keys::CoefficientSpeed.Set(w.store(), 0);
        w.Create();
        EXPECT_EQ(w.shop->CoefficientSpeed, 1);
        EXPECT_EQ(keys::CoefficientSpeed.Get(w.store(), -1), 1);
        EXPECT_FALSE(w.shop->MinusCofficient->interactable);
        EXPECT_TRUE(w.shop->PlusCofficient->interactable);
        w.shop->PlusCofficientVoid();
        w.world.Step();
        EXPECT_EQ(w.shop->CoefficientSpeedT->text, "2");
        EXPECT_EQ(w.Points(), 0);
        // Closed for want of points, not because of the range: the coefficient is at 2, far from
        // 20.
        EXPECT_FALSE(w.shop->PlusCofficient->interactable);
        EXPECT_TRUE(w.shop->MinusCofficient->interactable);
    }
}

TEST(FeaturesShop, TwoPressesInOneFrameNeverOverspendNorOwnAPerkTwice) {
    FeatureScreen w;
    keys::FeaturePoints.Set(w.store(), 20);
    keys::CoefficientSpeed.Set(w.store(), 19);
    w.Create();
    // No step separates these presses, so the buttons have had no frame to close. The methods
    // themselves must check ownership, balance and range.
    w.shop->PlusRainStunVoid();
    w.shop->PlusRainStunVoid();
    w.shop->PlusPiercingFireballVoid();  // 5 left: not enough
    w.shop->PlusCofficientVoid();
    w.shop->PlusCofficientVoid();  // at the top already
    w.world.Step();
    EXPECT_EQ(keys::RainStun.Get(w.store(), -1), 1);
    EXPECT_EQ(keys::PiercingFireball.Get(w.store(), -1), 0);
    EXPECT_EQ(keys::CoefficientSpeed.Get(w.store(), -1), 20);
    // 20 - 15 for the perk - 1 for the coefficient = 4. The three refused presses cost nothing.
    EXPECT_EQ(w.Points(), 4);
    w.shop->MinusRainStunVoid();
    // The perk is already given back, so this must not refund again: 4 + 15 = 19, not 34.
    w.shop->MinusRainStunVoid();
    w.world.Step();
    EXPECT_EQ(keys::RainStun.Get(w.store(), -1), 0);
    EXPECT_EQ(w.Points(), 19);
    // Of seven presses three were accepted: one purchase, one coefficient step and one refund.
    // Refused presses make no sound.
    EXPECT_EQ(w.click->playCount(), 3);
}

TEST(FeaturesShop, ItsKeysAreItsOwnWhileItExists) {
    FeatureScreen w;
    keys::FeaturePoints.Set(w.store(), 7);
    keys::Concentration.Set(w.store(), 1);
    w.Create();
    // Written behind the shop's back. The next frame puts the shop's own values back, so while it
    // exists points and perks can be changed through the shop alone.
    keys::FeaturePoints.Set(w.store(), 500);
    keys::Concentration.Set(w.store(), 0);
    keys::CoefficientSpeed.Set(w.store(), 9);
    w.world.Step();
    EXPECT_EQ(w.Points(), 7);
    EXPECT_EQ(keys::Concentration.Get(w.store(), -1), 1);
    // No coefficient was stored before Create(), so the shop holds 1, and that replaces the 9.
    EXPECT_EQ(keys::CoefficientSpeed.Get(w.store(), -1), 1);
}

TEST(FeaturesShop, SwiftMageRewritesDamageAndEvasionAtOnce) {
    FeatureScreen w;
    keys::FeaturePoints.Set(w.store(), 15);
    keys::Dex.Set(w.store(), 500);
    keys::Str.Set(w.store(), 10);
    keys::EvadeChance.Set(w.store(), 0.0f);
    w.Create();
    // No step follows before the checks: the percentages are rewritten inside the press itself,
    // not by the next frame.
    w.shop->PlusSwiftMageVoid();
    EXPECT_EQ(keys::DamagePer.Get(w.store(), -1), 780.0f);
    EXPECT_EQ(keys::EvadeChance.Get(w.store(), -1), 100.0f);  // no cap in the shop
    w.shop->MinusSwiftMageVoid();
    // Damage falls back from 780 to the 30 it has without the perk, so the refund recomputes it at
    // once as well.
    EXPECT_EQ(keys::DamagePer.Get(w.store(), -1), 30.0f);
    EXPECT_EQ(keys::EvadeChance.Get(w.store(), -1), 100.0f);  // left for the attribute screen
}

TEST(FeaturesShop, TheAbsolutePerksLiftTheirChanceCapsAtOnce) {
    FeatureScreen w;
    // Pays for both perks at 15 each. The two refunds restore all 30, which leaves enough for the
    // purchase at the end.
    keys::FeaturePoints.Set(w.store(), 30);
    keys::Dex.Set(w.store(), 180);
    keys::Sta.Set(w.store(), 60);
    w.Create();
    w.shop->PlusAbsoluteCritVoid();
    // This Dex gives a chance of 90, above the ordinary cap of 80 seen after the refund, so the
    // effect of the perk is visible.
    EXPECT_EQ(keys::CritChancePer.Get(w.store(), -1), 90.0f);
    w.shop->PlusAbsoluteBlockVoid();
    EXPECT_EQ(keys::BlockChancePer.Get(w.store(), -1), 100.0f);  // 90 + 12, capped at 100
    w.shop->MinusAbsoluteCritVoid();
    EXPECT_EQ(keys::CritChancePer.Get(w.store(), -1), 80.0f);
    w.shop->MinusAbsoluteBlockVoid();
    // The same 102 is now cut at the ordinary cap of 80 instead of 100.
    EXPECT_EQ(keys::BlockChancePer.Get(w.store(), -1), 80.0f);
    // Perks that shape no percentage leave them alone.
    keys::DamagePer.Set(w.store(), 12.5f);
    // 12.5 is an arbitrary marker: had this purchase recomputed the percentages, the marker would
    // be gone.
    w.shop->PlusRainStunVoid();
    EXPECT_EQ(keys::DamagePer.Get(w.store(), -1), 12.5f);
}

}  // namespace
