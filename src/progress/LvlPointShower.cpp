/*
 * Runs the attribute screen, where points are spent on four counts and the resulting percentages
 * are shown and stored. The counts live in the store: the upgrade and reset operations write them
 * there at once, and Update reads them back before anything else. Each Update then stores the
 * percentages it holds, derives new ones through DeriveBonuses and shows those, so the labels run
 * one frame ahead of the store. Spending and resetting only move points between lvlpoints and the
 * counts, so their sum stays the same.
 */
#include "progress/LvlPointShower.h"

#include <string>

#include "flow/ClickSound.h"
#include "platform/core/Format.h"
#include "platform/scene/GameObject.h"
#include "progress/AttributeBonuses.h"
#include "progress/StoreKeys.h"

namespace es::game {

using platform::FormatFixed;

namespace {

// A label that is unset or gone is skipped, so a screen can do without some of them.
void Show(platform::Text* label, std::string text) {
    if (label) label->text = std::move(text);
}
/// "+12%": the bonuses.
std::string Bonus(float value, int decimals) {
    return "+" + FormatFixed(value, decimals) + "%";
}
/// "12.5%": chances, strengths and defence.
std::string Share(float value) {
    return FormatFixed(value, 1) + "%";
}

}  // namespace

void LvlPointShower::Describe(platform::TypeBuilder& t) {
    // An EventCall finds its operation by the names given to Op, so renaming one here breaks the
    // button calls that use the old name.
    t.Field("lvlPointsShower", &LvlPointShower::lvlPointsShower)
        .Field("lvlpoints", &LvlPointShower::lvlpoints)
        .Field("Sta", &LvlPointShower::Sta)
        .Field("Int", &LvlPointShower::Int)
        .Field("Str", &LvlPointShower::Str)
        .Field("Dex", &LvlPointShower::Dex)
        .Field("StaText", &LvlPointShower::StaText)
        .Field("IntText", &LvlPointShower::IntText)
        .Field("StrText", &LvlPointShower::StrText)
        .Field("DexText", &LvlPointShower::DexText)
        .Field("StaButton", &LvlPointShower::StaButton)
        .Field("IntButton", &LvlPointShower::IntButton)
        .Field("StrButton", &LvlPointShower::StrButton)
        .Field("DexButton", &LvlPointShower::DexButton)
        .Field("HealthPer", &LvlPointShower::HealthPer)
        .Field("ManaPer", &LvlPointShower::ManaPer)
        .Field("DamagePer", &LvlPointShower::DamagePer)
        .Field("SpeedPer", &LvlPointShower::SpeedPer)
        .Field("HealthRegenPer", &LvlPointShower::HealthRegenPer)
        .Field("ManaRegenPer", &LvlPointShower::ManaRegenPer)
        .Field("DefensePer", &LvlPointShower::DefensePer)
        .Field("BlockChancePer", &LvlPointShower::BlockChancePer)
        .Field("BlockStrengthPer", &LvlPointShower::BlockStrengthPer)
        .Field("CritChancePer", &LvlPointShower::CritChancePer)
        .Field("CritDamagePer", &LvlPointShower::CritDamagePer)
        .Field("HealthPer1", &LvlPointShower::HealthPer1)
        .Field("ManaPer1", &LvlPointShower::ManaPer1)
        .Field("DamagePer1", &LvlPointShower::DamagePer1)
        .Field("SpeedPer1", &LvlPointShower::SpeedPer1)
        .Field("HealthRegenPer1", &LvlPointShower::HealthRegenPer1)
        .Field("ManaRegenPer1", &LvlPointShower::ManaRegenPer1)
        .Field("DefensePer1", &LvlPointShower::DefensePer1)
        .Field("BlockChancePer1", &LvlPointShower::BlockChancePer1)
        .Field("BlockStrengthPer1", &LvlPointShower::BlockStrengthPer1)
        .Field("CritChancePer1", &LvlPointShower::CritChancePer1)
        .Field("CritDamagePer1", &LvlPointShower::CritDamagePer1)
        .Field("SwiftMage", &LvlPointShower::SwiftMage)
        .Field("EvadeChance", &LvlPointShower::EvadeChance)
        .Field("AbsoluteBlock", &LvlPointShower::AbsoluteBlock)
        .Field("AbsoluteCrit", &LvlPointShower::AbsoluteCrit)
        .Field("ButtonSound", &LvlPointShower::ButtonSound)
        .Op("StaUpgrade", &LvlPointShower::StaUpgrade)
        .Op("IntUpgrade", &LvlPointShower::IntUpgrade)
        .Op("StrUpgrade", &LvlPointShower::StrUpgrade)
        .Op("DexUpgrade", &LvlPointShower::DexUpgrade)
        .Op("Reset", &LvlPointShower::Reset);
}

void LvlPointShower::Start() {
    auto& s = store();
    // Read only here, unlike the counts and perks. From now on this field is the working total,
    // and WriteFrameKeys puts it over the stored one every frame, so a change made to the store
    // elsewhere while the screen runs is lost.
    lvlpoints = keys::lvlpoints.Get(s, lvlpoints);
    Sta = keys::Sta.Get(s, Sta);
    Int = keys::Int.Get(s, Int);
    Str = keys::Str.Get(s, Str);
    Dex = keys::Dex.Get(s, Dex);
    ReadPerks();
    ButtonSound = FindClickSound(*this);
}

void LvlPointShower::Update() {
    auto& s = store();
    // Replaces the fields with the stored counts, which picks up changes made elsewhere. It also
    // means that code changing a count must store it at once, or this read undoes the change.
    Sta = keys::Sta.Get(s, Sta);
    Int = keys::Int.Get(s, Int);
    Str = keys::Str.Get(s, Str);
    Dex = keys::Dex.Get(s, Dex);
    // The feature shop shares the skill screens: follow the perks it sells, or
    // this screen would write back the percentages of the perks owned when it
    // opened and a perk bought beside it would miss the next battle.
    ReadPerks();
    // The percentages written here are last frame's: a change reaches the store
    // one frame after it is made, and the first frame writes the initial zeros.
    WriteFrameKeys();
    ShowCounts();
    Recompute();
    ShowPercentages();
    // At 0 points the buttons stop taking presses; after Reset refunds some, the next Update
    // switches them on again.
    const bool canSpend = lvlpoints > 0;
    for (platform::Button* button : {StaButton.get(), IntButton.get(), StrButton.get(), DexButton.get()})
        if (button) button->interactable = canSpend;
}

void LvlPointShower::ReadPerks() {
    auto& s = store();
    SwiftMage = keys::SwiftMage.Get(s, SwiftMage);
    AbsoluteBlock = keys::AbsoluteBlock.Get(s, AbsoluteBlock);
    AbsoluteCrit = keys::AbsoluteCrit.Get(s, AbsoluteCrit);
}

void LvlPointShower::WriteFrameKeys() {
    auto& s = store();
    keys::lvlpoints.Set(s, lvlpoints);
    keys::HealthPer.Set(s, HealthPer);
    keys::ManaPer.Set(s, ManaPer);
    keys::DamagePer.Set(s, DamagePer);
    keys::SpeedPer.Set(s, SpeedPer);
    keys::HealthRegenPer.Set(s, HealthRegenPer);
    keys::ManaRegenPer.Set(s, ManaRegenPer);
    keys::DefensePer.Set(s, DefensePer);
    keys::BlockChancePer.Set(s, BlockChancePer);
    keys::BlockStrengthPer.Set(s, BlockStrengthPer);
    keys::CritChancePer.Set(s, CritChancePer);
    keys::CritDamagePer.Set(s, CritDamagePer);
    keys::EvadeChance.Set(s, EvadeChance);
}

void LvlPointShower::ShowCounts() {
    Show(lvlPointsShower.get(), std::to_string(lvlpoints));
    Show(StaText.get(), std::to_string(Sta));
    Show(IntText.get(), std::to_string(Int));
    Show(StrText.get(), std::to_string(Str));
    Show(DexText.get(), std::to_string(Dex));
}

void LvlPointShower::Recompute() {
    // The flags and the counts below are matched by position, so swapping two would still compile
    // and give wrong bonuses.
    const AttributePerks perks{PerkOwned(SwiftMage), PerkOwned(AbsoluteBlock), PerkOwned(AbsoluteCrit)};
    // With 10 Sta, 20 Dex and no perks this gives health 20, speed 10, defence 5, block chance 0.5
    // * 20 + 0.2 * 10 = 12 and block strength 0.2 * 20 + 0.5 * 10 = 9. EvadeChance goes in as well
    // as out, so without SwiftMage it keeps its last value.
    const AttributeBonuses b = DeriveBonuses({Sta, Int, Str, Dex}, perks, EvadeChance);
    HealthPer = b.HealthPer;
    ManaPer = b.ManaPer;
    DamagePer = b.DamagePer;
    SpeedPer = b.SpeedPer;
    HealthRegenPer = b.HealthRegenPer;
    ManaRegenPer = b.ManaRegenPer;
    DefensePer = b.DefensePer;
    BlockChancePer = b.BlockChancePer;
    BlockStrengthPer = b.BlockStrengthPer;
    CritChancePer = b.CritChancePer;
    CritDamagePer = b.CritDamagePer;
    EvadeChance = b.EvadeChance;
}

// Speed needs its decimal because it grows by halves: 3 Dex reads "+1.5%". Damage is shown whole
// although SwiftMage adds 1.5 per Dex; only the label loses the fraction, the stored value keeps
// it.
void LvlPointShower::ShowPercentages() {
    Show(HealthPer1.get(), Bonus(HealthPer, 0));
    Show(ManaPer1.get(), Bonus(ManaPer, 0));
    Show(DamagePer1.get(), Bonus(DamagePer, 0));
    Show(HealthRegenPer1.get(), Bonus(HealthRegenPer, 0));
    Show(ManaRegenPer1.get(), Bonus(ManaRegenPer, 0));
    Show(SpeedPer1.get(), Bonus(SpeedPer, 1));
    Show(DefensePer1.get(), Share(DefensePer));
    Show(BlockStrengthPer1.get(), Share(BlockStrengthPer));
    Show(BlockChancePer1.get(), Share(BlockChancePer));
    Show(CritChancePer1.get(), Share(CritChancePer));
    Show(CritDamagePer1.get(), Share(CritDamagePer));
}

// `count` and `key` must belong to the same attribute. With 5 points and 10 Sta, a press leaves 4
// and 11: the count is stored here, the point total by the next Update, and the new percentages by
// the Update after that.
void LvlPointShower::Upgrade(int& count, const IntKey& key) {
    // Two presses landing in one frame, or a key and a finger together, could
    // otherwise spend a point the screen no longer has.
    if (lvlpoints <= 0) return;
    ++count;
    --lvlpoints;
    key.Set(store(), count);
    Click();
}

// These wrappers give each button an operation without arguments and keep every count paired with
// its own key.
void LvlPointShower::StaUpgrade() {
    Upgrade(Sta, keys::Sta);
}
void LvlPointShower::IntUpgrade() {
    Upgrade(Int, keys::Int);
}
void LvlPointShower::StrUpgrade() {
    Upgrade(Str, keys::Str);
}
void LvlPointShower::DexUpgrade() {
    Upgrade(Dex, keys::Dex);
}

void LvlPointShower::Reset() {
    // The refund has to come before the counts are cleared. With 3 points left and counts of 10,
    // 5, 0 and 7, the total becomes 25.
    lvlpoints += Sta + Int + Str + Dex;
    Sta = Int = Str = Dex = 0;
    // Without these writes the next Update would read the old counts back while the refund stayed,
    // and the points would exist twice.
    for (const IntKey* key : AttributeKeys()) key->Set(store(), 0);
    Click();
}

// Upgrade gets here only after a point was really spent, while Reset clicks even when there was
// nothing to refund.
void LvlPointShower::Click() {
    PlayClick(ButtonSound);
}

ES_REGISTER(LvlPointShower)

}  // namespace es::game
