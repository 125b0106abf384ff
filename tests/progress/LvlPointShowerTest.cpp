// The attribute screen: the percentages each attribute is worth, the perks that
// change them, the store writes one frame behind, spending and taking back points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/presentation/Audio.h"
#include "platform/ui/Ui.h"
#include "progress/LvlPointShower.h"
#include "progress/StoreKeys.h"
#include "support/TestWorld.h"

using namespace es::game;
using namespace es::platform;
using es::test::TestWorld;

namespace {

// The attribute screen with its buttons, labels and click sound in a world of its own. As with the
// level tests, the store must be filled before Create().
struct AttributeScreen {
    TestWorld world;
    LvlPointShower* screen = nullptr;
    std::vector<Button*> buttons;
    AudioSource* click = nullptr;

    /// The screen with its four buttons and every label, created from the store as it stands.
    void Create() {
        // No field of the screen is set to this source, yet its plays are counted below, so the
        // screen has to reach it by other means.
        click = world.Create("ButtonSound")->AddComponent<AudioSource>();
        GameObject* root = world.Create("Attributes");
        screen = root->AddComponent<LvlPointShower>();
        // This order fixes the button indices used below and by the click test: 0 Sta, 1 Int, 2
        // Str, 3 Dex.
        for (const char* name : {"Sta", "Int", "Str", "Dex"})
            buttons.push_back(world.Create(std::string(name) + "Button", root)->AddComponent<Button>());
        screen->StaButton = buttons[0];
        screen->IntButton = buttons[1];
        screen->StrButton = buttons[2];
        screen->DexButton = buttons[3];
        // Pointers to the screen's own label fields, so the loop below fills the fields themselves
        // and not copies.
        Ref<Text>* labels[] = {&screen->lvlPointsShower, &screen->StaText,           &screen->IntText,
                               &screen->StrText,         &screen->DexText,           &screen->HealthPer1,
                               &screen->ManaPer1,        &screen->DamagePer1,        &screen->SpeedPer1,
                               &screen->HealthRegenPer1, &screen->ManaRegenPer1,     &screen->DefensePer1,
                               &screen->BlockChancePer1, &screen->BlockStrengthPer1, &screen->CritChancePer1,
                               &screen->CritDamagePer1};
        int i = 0;
        for (Ref<Text>* label : labels)
            *label = world.Create("Label" + std::to_string(i++), root)->AddComponent<Text>();
        world.scene().SpawnAll();
    }
    ProgressStore& store() { return world.store(); }
    // True if at least one button can be pressed. Its negation therefore proves that all four are
    // off.
    bool AnyButtonUsable() const {
        for (Button* b : buttons)
            if (b->interactable) return true;
        return false;
    }
};

// Points spent on each attribute, in the order of the buttons.
struct Counts {
    int sta, intel, str, dex;
};
// Raw values of the perk flags. They are ints and not bools so that a case can store a 2, which
// does not count as owned.
struct Perks {
    int swift = 0, block = 0, crit = 0;
};
/// The twelve stored percentages in key order: health, mana, damage, speed,
/// health regen, mana regen, defence, block chance, block strength, crit chance,
/// crit damage, evasion.
using Twelve = std::vector<float>;

// One row of the table: the counts and perks written to the store, and the twelve percentages
// expected back.
struct BonusCase {
    const char* what;
    Counts counts;
    Perks perks;
    Twelve expected;
};

const BonusCase kBonusCases[] = {
    {"every formula below its cap", {10, 5, 20, 40}, {}, {20, 20, 60, 20, 10, 10, 5, 22, 13, 20, 60, 0}},
    {"swift mage adds dex to damage and grants evasion",
     {10, 5, 20, 40},
     {1, 0, 0},
     {20, 20, 120, 20, 10, 10, 5, 22, 13, 20, 60, 8}},
    {"a perk flag other than 1 is not owned",
     {10, 5, 20, 40},
     {2, 2, 2},
     {20, 20, 60, 20, 10, 10, 5, 22, 13, 20, 60, 0}},
    {"intellect feeds mana and both regenerations",
     {0, 25, 0, 0},
     {},
     {0, 100, 0, 0, 50, 50, 0, 0, 0, 0, 0, 0}},
    {"crit and block chance stop at 80", {0, 0, 0, 200}, {}, {0, 0, 0, 100, 0, 0, 0, 80, 40, 80, 100, 0}},
    {"absolute crit lifts the crit cap to 100",
     {0, 0, 0, 200},
     {0, 0, 1},
     {0, 0, 0, 100, 0, 0, 0, 80, 40, 100, 100, 0}},
    {"block chance exactly at 80 stays 80 with absolute block",
     {0, 0, 0, 160},
     {0, 1, 0},
     {0, 0, 0, 80, 0, 0, 0, 80, 32, 80, 80, 0}},
    {"absolute block and crit stop at 100",
     {0, 0, 0, 300},
     {0, 1, 1},
     {0, 0, 0, 150, 0, 0, 0, 100, 60, 100, 150, 0}},
    {"evasion stops at 80, swift damage does not",
     {0, 0, 0, 600},
     {1, 0, 0},
     {0, 0, 900, 300, 0, 0, 0, 80, 80, 80, 300, 80}},
    {"crit damage stops at 500", {0, 0, 300, 0}, {}, {0, 0, 900, 0, 0, 0, 0, 0, 0, 0, 500, 0}},
    {"defence and block strength stop at 80", {200, 0, 0, 0}, {}, {400, 0, 0, 0, 0, 0, 80, 40, 80, 0, 0, 0}},
};

// Reads the twelve keys in the order Twelve is laid out, so an index means the same percentage
// here and in the table. A key that was not written reads as -1 and cannot pass for a real 0.
Twelve StoredPercentages(const ProgressStore& s) {
    const FloatKey* keys[] = {&keys::HealthPer,     &keys::ManaPer,        &keys::DamagePer,
                              &keys::SpeedPer,      &keys::HealthRegenPer, &keys::ManaRegenPer,
                              &keys::DefensePer,    &keys::BlockChancePer, &keys::BlockStrengthPer,
                              &keys::CritChancePer, &keys::CritDamagePer,  &keys::EvadeChance};
    Twelve out;
    for (const FloatKey* k : keys) out.push_back(k->Get(s, -1.0f));
    return out;
}

void SetCounts(ProgressStore& s, Counts c) {
    keys::Sta.Set(s, c.sta);
    keys::Int.Set(s, c.intel);
    keys::Str.Set(s, c.str);
    keys::Dex.Set(s, c.dex);
}

TEST(LvlPointShower, DerivedPercentagesFollowTheAttributesTheirCapsAndThePerks) {
    for (const BonusCase& c : kBonusCases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh world, so no percentage or perk carries over from the row before.
        AttributeScreen w;
        SetCounts(w.store(), c.counts);
        keys::SwiftMage.Set(w.store(), c.perks.swift);
        keys::AbsoluteBlock.Set(w.store(), c.perks.block);
        keys::AbsoluteCrit.Set(w.store(), c.perks.crit);
        w.Create();
        // Two frames are needed: the first computes the percentages, the second writes them to the
        // store.
        w.world.Step(2);
        const Twelve stored = StoredPercentages(w.store());
        // Stops here on a length mismatch, before the loop could index past the shorter list.
        ASSERT_EQ(stored.size(), c.expected.size());
        for (size_t i = 0; i < stored.size(); ++i)
            EXPECT_FLOAT_EQ(stored[i], c.expected[i]) << "percentage " << i;
    }
}

TEST(LvlPointShower, ResetTakesEveryPointBackAndTheBonusesFollow) {
    AttributeScreen w;
    // 3 + 0 + 7 + 2 = 12 points are spent and 5 are free, so the reset has to give back 17.
    SetCounts(w.store(), {3, 0, 7, 2});
    keys::lvlpoints.Set(w.store(), 5);
    w.Create();
    w.world.Step(2);
    w.screen->Reset();
    EXPECT_EQ(w.screen->lvlpoints, 17);
    // The attribute counts are zero in the store straight after the call, without a frame in
    // between.
    for (const IntKey* key : AttributeKeys()) EXPECT_EQ(key->Get(w.store(), -1), 0) << key->name();
    EXPECT_EQ(w.click->playCount(), 1);
    // The zeroed percentages need the same two frames as any other change: one to compute, one to
    // store.
    w.world.Step(2);
    EXPECT_EQ(keys::lvlpoints.Get(w.store(), -1), 17);
    for (float p : StoredPercentages(w.store())) EXPECT_EQ(p, 0.0f);
    EXPECT_TRUE(w.AnyButtonUsable());
}

// Each frame stores the percentages before computing new ones, so the store lags the screen's own
// fields by one frame. Counts are written at once and free points in the next frame.
TEST(LvlPointShower, PercentagesReachTheStoreOneFrameAfterTheyChange) {
    AttributeScreen w;
    SetCounts(w.store(), {10, 0, 0, 0});
    keys::lvlpoints.Set(w.store(), 2);
    keys::HealthPer.Set(w.store(), 55.0f);  // left by another screen
    w.Create();
    w.world.Step();
    EXPECT_EQ(keys::HealthPer.Get(w.store(), -1), 0.0f);  // the first frame writes the initial value
    // The field already holds 10 x 2 = 20 while the store still has the 0 written earlier in the
    // same frame.
    EXPECT_EQ(w.screen->HealthPer, 20.0f);
    w.world.Step();
    EXPECT_EQ(keys::HealthPer.Get(w.store(), -1), 20.0f);

    w.screen->StaUpgrade();
    EXPECT_EQ(keys::Sta.Get(w.store(), -1), 11);  // the count at once
    // This frame stores the old 20 again and then computes 11 x 2 = 22, which the next one writes.
    w.world.Step();
    EXPECT_EQ(keys::lvlpoints.Get(w.store(), -1), 1);  // the points in this frame
    EXPECT_EQ(keys::HealthPer.Get(w.store(), -1), 20.0f);
    w.world.Step();
    EXPECT_EQ(keys::HealthPer.Get(w.store(), -1), 22.0f);
}

TEST(LvlPointShower, TheLastPointSwitchesTheButtonsOffAndNoMoreCanBeSpent) {
    AttributeScreen w;
    // The attribute counts are left out of the store on purpose, so that the Str key can be
    // checked for absence below.
    keys::lvlpoints.Set(w.store(), 1);
    w.Create();
    w.world.Step();
    EXPECT_TRUE(w.AnyButtonUsable());
    // Spends the only point. The buttons go off in the frame that follows.
    w.screen->DexUpgrade();
    w.world.Step();
    EXPECT_FALSE(w.AnyButtonUsable());
    EXPECT_EQ(w.screen->lvlpoints, 0);
    // A second press that landed before the buttons went off spends nothing.
    w.screen->StrUpgrade();
    w.world.Step();
    EXPECT_EQ(w.screen->lvlpoints, 0);
    // A refused press does not even write a 0 for its attribute, and it makes no sound: the play
    // count stays at the one press that spent a point.
    EXPECT_FALSE(keys::Str.Has(w.store()));
    EXPECT_EQ(keys::Dex.Get(w.store(), -1), 1);
    EXPECT_EQ(w.click->playCount(), 1);
}

// Presses go through the buttons instead of direct calls, which also checks that the component and
// its methods can be found under these names.
TEST(LvlPointShower, ButtonsSpendOnTheirOwnAttribute) {
    AttributeScreen w;
    keys::lvlpoints.Set(w.store(), 4);
    w.Create();
    w.world.Step();
    w.buttons[0]->onClick = {{&w.screen->gameObject(), "LvlPointShower", "StaUpgrade", {}}};
    w.buttons[1]->onClick = {{&w.screen->gameObject(), "LvlPointShower", "IntUpgrade", {}}};
    w.buttons[2]->onClick = {{&w.screen->gameObject(), "LvlPointShower", "StrUpgrade", {}}};
    w.buttons[3]->onClick = {{&w.screen->gameObject(), "LvlPointShower", "DexUpgrade", {}}};
    // All four presses land before the next frame, so each must see the points left by the one
    // before. Four points cover them exactly.
    for (Button* b : w.buttons) ASSERT_TRUE(b->Click());
    w.world.Step();
    for (const IntKey* key : AttributeKeys()) EXPECT_EQ(key->Get(w.store(), -1), 1) << key->name();
    EXPECT_EQ(keys::lvlpoints.Get(w.store(), -1), 0);
}

// Labels show the values computed in the same frame, so one step is enough here although the store
// is still a frame behind.
TEST(LvlPointShower, LabelsShowWholePointsAndFormattedPercentages) {
    AttributeScreen w;
    // An odd Dex gives halves, such as 41 x 0.5 = 20.5 for speed, and 10 x 0.5 + 41 x 0.2 = 13.2
    // for block strength.
    SetCounts(w.store(), {10, 5, 20, 41});
    keys::lvlpoints.Set(w.store(), 7);
    w.Create();
    w.world.Step();
    LvlPointShower& s = *w.screen;
    // Two formats are in use: with a plus sign a whole value drops its decimals, as in +20%, while
    // without one a decimal is kept, as in 5.0%.
    const std::pair<Text*, const char*> expected[] = {{s.lvlPointsShower.get(), "7"},
                                                      {s.StaText.get(), "10"},
                                                      {s.IntText.get(), "5"},
                                                      {s.StrText.get(), "20"},
                                                      {s.DexText.get(), "41"},
                                                      {s.HealthPer1.get(), "+20%"},
                                                      {s.ManaPer1.get(), "+20%"},
                                                      {s.DamagePer1.get(), "+60%"},
                                                      {s.SpeedPer1.get(), "+20.5%"},
                                                      {s.HealthRegenPer1.get(), "+10%"},
                                                      {s.ManaRegenPer1.get(), "+10%"},
                                                      {s.DefensePer1.get(), "5.0%"},
                                                      {s.BlockChancePer1.get(), "22.5%"},
                                                      {s.BlockStrengthPer1.get(), "13.2%"},
                                                      {s.CritChancePer1.get(), "20.5%"},
                                                      {s.CritDamagePer1.get(), "60.5%"}};
    for (const auto& [label, text] : expected) EXPECT_EQ(label->text, text) << label->gameObject().name();
}

}  // namespace
