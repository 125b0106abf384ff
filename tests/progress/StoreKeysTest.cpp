/*
 * Guards the list of keys under which progress is saved, using in-memory stores. The names and
 * kinds are what existing saves are read by, so a key that is renamed or changes kind loses its
 * saved value. The tests also cover the fallback for absent keys, the one-time feature reset and
 * the rule for when a perk counts as owned.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "progress/StoreKeys.h"

using namespace es::game;
using es::platform::ProgressStore;

TEST(StoreKeys, SixtyFourDistinctKeysEachWithItsKind) {
    auto all = AllKeys();
    ASSERT_EQ(all.size(), 64u);
    // A set drops duplicates, so two keys sharing a name would leave fewer than 64 entries.
    std::set<std::string> names;
    for (const KeyInfo& k : all) names.insert(k.name);
    EXPECT_EQ(names.size(), 64u);
    EXPECT_EQ(PerkFlags().size(), 15u);
    EXPECT_EQ(PurchaseKeys().size(), 8u);

    auto store = ProgressStore::InMemory();
    // Writes go by the name and kind in the table and reads by the typed keys, so the two
    // descriptions of a key must agree.
    for (const KeyInfo& k : all) {
        if (k.kind == ProgressStore::Kind::Int)
            store->SetInt(k.name, 1);
        else
            store->SetFloat(k.name, 1.5f);
    }
    EXPECT_EQ(keys::lvl.Get(*store, 0), 1);
    EXPECT_EQ(keys::Crystals.Get(*store, 0.0f), 1.5f);
    EXPECT_EQ(keys::UsedCrystals.Get(*store, 0), 1);  // an int among the shop's floats
    EXPECT_EQ(keys::volume.Get(*store, 0.0f), 1.5f);
}

// An absent key has no default of its own; the reader's second argument decides what comes back.
TEST(StoreKeys, AbsentKeyReadsAsTheReadersFallback) {
    auto store = ProgressStore::InMemory();
    EXPECT_EQ(keys::Guided.Get(*store, 0), 0);
    EXPECT_EQ(keys::Score.Get(*store, 12.5f), 12.5f);
}

TEST(StoreKeys, FeatureResetRefundsPointsAndClearsPerksOnce) {
    auto store = ProgressStore::InMemory();
    keys::lvl.Set(*store, 12);
    keys::FeaturePoints.Set(*store, 3);
    keys::SwiftMage.Set(*store, 1);
    keys::AbsoluteCrit.Set(*store, 1);
    keys::CoefficientSpeed.Set(*store, 7);

    // True means that the reset ran. It sets the points to level - 1, here 12 - 1 = 11, in place
    // of the stored 3, and puts the speed coefficient back to 1.
    EXPECT_TRUE(RunFeatureResetOnce(*store, 12));
    EXPECT_EQ(keys::FeaturePoints.Get(*store, -1), 11);
    EXPECT_EQ(keys::FeatureReset3d.Get(*store, -1), 1);
    EXPECT_EQ(keys::CoefficientSpeed.Get(*store, -1), 1);
    for (const IntKey* perk : PerkFlags()) EXPECT_EQ(perk->Get(*store, -1), 0) << perk->name();

    // A value other than 11 shows whether the second call writes anything: 4 has to stay 4.
    keys::FeaturePoints.Set(*store, 4);
    EXPECT_FALSE(RunFeatureResetOnce(*store, 12));
    EXPECT_EQ(keys::FeaturePoints.Get(*store, -1), 4);
}

// Perk flags are compared with exactly 1, but magic absorption also counts at 2. Merging the two
// checks would take it away from a store that holds 2.
TEST(StoreKeys, PerkCountsOnlyAtExactlyOne) {
    EXPECT_TRUE(PerkOwned(1));
    EXPECT_FALSE(PerkOwned(2));
    EXPECT_FALSE(PerkOwned(0));
    EXPECT_TRUE(MagicAbsorptionOwned(2));
}

// The whole key table, in its order: every name with its kind, so a renamed key,
// a changed kind or a reordered row fails here.
TEST(StoreKeys, EveryKeyHasItsNameAndKindInTableOrder) {
    using Kind = ProgressStore::Kind;
    // Short names keep the table below readable, one key to a row.
    constexpr Kind I = Kind::Int;
    constexpr Kind F = Kind::Float;
    const std::pair<const char*, Kind> expected[] = {
        {"lvl", I},
        {"currentExp", F},
        {"requiredExp", F},
        {"lvlpoints", I},
        {"FeaturePoints", I},
        {"FeatureReset3d", I},
        {"BaseHealth", F},
        {"BaseMana", F},
        {"BaseAttack", F},
        {"BaseFireball", F},
        {"BaseRain", F},
        {"BaseAir", F},
        {"BaseMine", F},
        {"Sta", I},
        {"Int", I},
        {"Str", I},
        {"Dex", I},
        {"HealthPer", F},
        {"ManaPer", F},
        {"DamagePer", F},
        {"SpeedPer", F},
        {"HealthRegenPer", F},
        {"ManaRegenPer", F},
        {"DefensePer", F},
        {"BlockChancePer", F},
        {"BlockStrengthPer", F},
        {"CritChancePer", F},
        {"CritDamagePer", F},
        {"EvadeChance", F},
        {"Crystals", F},
        {"UsedCrystals", I},
        {"BoughtHealth", F},
        {"BoughtMana", F},
        {"BoughtAttack", F},
        {"BoughtFireball", F},
        {"BoughtRain", F},
        {"BoughtAir", F},
        {"BoughtMine", F},
        {"BoughtLevitation", F},
        {"Score", F},
        {"CoefficientSpeed", I},
        {"MagicAbsorbationFeature", I},
        {"MineCharges", I},
        {"AirAttackMineTrigger", I},
        {"AirAttackImmunity", I},
        {"PiercingFireball", I},
        {"BatSpawn", I},
        {"LevitationProfoundControl", I},
        {"MeleeAttackDoubleStrike", I},
        {"RainStun", I},
        {"EnduringRain", I},
        {"SwiftMage", I},
        {"ThirstForLife", I},
        {"Concentration", I},
        {"AbsoluteBlock", I},
        {"AbsoluteCrit", I},
        {"Painful", I},
        {"Fatal", I},
        {"Ukr", I},
        {"Rus", I},
        {"LanguageSelected", I},
        {"volume", F},
        {"SetAudioVolume", I},
        {"Guided", I},
    };
    auto all = AllKeys();
    // The sizes must match before the loop indexes both lists by the same i.
    ASSERT_EQ(all.size(), std::size(expected));
    for (size_t i = 0; i < all.size(); ++i) {
        // Going through std::string compares the text and not the addresses of two character
        // arrays.
        EXPECT_EQ(std::string(all[i].name), expected[i].first) << "row " << i;
        EXPECT_EQ(all[i].kind, expected[i].second) << expected[i].first;
    }
}
