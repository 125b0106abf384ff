/*
 * Lets the player trade feature points for perks and for steps of a speed coefficient, and trade
 * them back at the same price. Start loads the numbers from the store into fields; from then on
 * the fields are the working copy, which the press handlers change and Update writes back, shows
 * and turns into button states each frame. The Perks table drives everything done per perk, while
 * the handlers go through Buy and Sell. Three perks also change derived combat figures, which are
 * recomputed and stored at the moment of the press.
 */
#include "economy/FeaturesShop.h"

#include <string>

#include "flow/ClickSound.h"
#include "progress/AttributeBonuses.h"
#include "progress/StoreKeys.h"

namespace es::game {

namespace {

// Labels are optional: one that is not set is skipped.
void Show(platform::Text* label, int value) {
    if (label) label->text = std::to_string(value);
}

// Changes only whether the button can be pressed; like the labels, an unset button is skipped.
void SetInteractable(platform::Button* button, bool on) {
    if (button) button->interactable = on;
}

}  // namespace

// One row per perk: its flag, plus button, minus button, label and cost. The rows must stand in
// the same order as PerkFlags(), because Start and WriteStore pair the two by index; a row out of
// place would load and save one perk under another's key. Adding a perk means adding to both
// lists, as well as fields and a pair of handlers.
std::span<const FeaturesShop::PerkSlot> FeaturesShop::Perks() {
    // Built once and shared. The rows hold member pointers, not addresses of fields, so they are
    // tied to no single shop and are applied with this->* where they are used.
    static const PerkSlot kPerks[] = {
        {&FeaturesShop::MagicAbsorbationFeature, &FeaturesShop::PlusMagicAbsorbation,
         &FeaturesShop::MinusMagicAbsorbation, &FeaturesShop::MagicAbsorbationT, 15},
        {&FeaturesShop::MineCharges, &FeaturesShop::PlusMineCharges, &FeaturesShop::MinusMineCharges,
         &FeaturesShop::MineChargesT, 15},
        {&FeaturesShop::AirAttackMineTrigger, &FeaturesShop::PlusAirAttackMineTrigger,
         &FeaturesShop::MinusAirAttackMineTrigger, &FeaturesShop::AirAttackMineTriggerT, 5},
        {&FeaturesShop::AirAttackImmunity, &FeaturesShop::PlusAirAttackImmunity,
         &FeaturesShop::MinusAirAttackImmunity, &FeaturesShop::AirAttackImmunityT, 5},
        {&FeaturesShop::PiercingFireball, &FeaturesShop::PlusPiercingFireball,
         &FeaturesShop::MinusPiercingFireball, &FeaturesShop::PiercingFireballT, 15},
        {&FeaturesShop::BatSpawn, &FeaturesShop::PlusBatSpawn, &FeaturesShop::MinusBatSpawn,
         &FeaturesShop::BatSpawnT, 15},
        {&FeaturesShop::LevitationProfoundControl, &FeaturesShop::PlusLevitationProfoundControl,
         &FeaturesShop::MinusLevitationProfoundControl, &FeaturesShop::LevitationProfoundControlT, 10},
        {&FeaturesShop::MeleeAttackDoubleStrike, &FeaturesShop::PlusMeleeAttackDoubleStrike,
         &FeaturesShop::MinusMeleeAttackDoubleStrike, &FeaturesShop::MeleeAttackDoubleStrikeT, 15},
        {&FeaturesShop::RainStun, &FeaturesShop::PlusRainStun, &FeaturesShop::MinusRainStun,
         &FeaturesShop::RainStunT, 15},
        {&FeaturesShop::EnduringRain, &FeaturesShop::PlusEnduringRain, &FeaturesShop::MinusEnduringRain,
         &FeaturesShop::EnduringRainT, 15},
        {&FeaturesShop::SwiftMage, &FeaturesShop::PlusSwiftMage, &FeaturesShop::MinusSwiftMage,
         &FeaturesShop::SwiftMageT, 15},
        {&FeaturesShop::ThirstForLife, &FeaturesShop::PlusThirstForLife, &FeaturesShop::MinusThirstForLife,
         &FeaturesShop::ThirstForLifeT, 10},
        {&FeaturesShop::Concentration, &FeaturesShop::PlusConcentration, &FeaturesShop::MinusConcentration,
         &FeaturesShop::ConcentrationT, 10},
        {&FeaturesShop::AbsoluteBlock, &FeaturesShop::PlusAbsoluteBlock, &FeaturesShop::MinusAbsoluteBlock,
         &FeaturesShop::AbsoluteBlockT, 15},
        {&FeaturesShop::AbsoluteCrit, &FeaturesShop::PlusAbsoluteCrit, &FeaturesShop::MinusAbsoluteCrit,
         &FeaturesShop::AbsoluteCritT, 15},
    };
    // The span stays valid after the return because the array is static.
    return kPerks;
}

// The field names tie authored values and references to the members, and the operation names do
// the same for the press handlers. A new perk needs its four fields and two operations here as
// well as its row in Perks().
void FeaturesShop::Describe(platform::TypeBuilder& t) {
    t.Field("CoefficientSpeed", &FeaturesShop::CoefficientSpeed)
        .Field("CoefficientSpeedT", &FeaturesShop::CoefficientSpeedT)
        .Field("FeaturePoints", &FeaturesShop::FeaturePoints)
        .Field("FeaturePointsT", &FeaturesShop::FeaturePointsT)
        .Field("PlusCofficient", &FeaturesShop::PlusCofficient)
        .Field("MinusCofficient", &FeaturesShop::MinusCofficient)
        .Field("MagicAbsorbationFeature", &FeaturesShop::MagicAbsorbationFeature)
        .Field("PlusMagicAbsorbation", &FeaturesShop::PlusMagicAbsorbation)
        .Field("MinusMagicAbsorbation", &FeaturesShop::MinusMagicAbsorbation)
        .Field("MagicAbsorbationT", &FeaturesShop::MagicAbsorbationT)
        .Field("MineCharges", &FeaturesShop::MineCharges)
        .Field("PlusMineCharges", &FeaturesShop::PlusMineCharges)
        .Field("MinusMineCharges", &FeaturesShop::MinusMineCharges)
        .Field("MineChargesT", &FeaturesShop::MineChargesT)
        .Field("AirAttackMineTrigger", &FeaturesShop::AirAttackMineTrigger)
        .Field("PlusAirAttackMineTrigger", &FeaturesShop::PlusAirAttackMineTrigger)
        .Field("MinusAirAttackMineTrigger", &FeaturesShop::MinusAirAttackMineTrigger)
        .Field("AirAttackMineTriggerT", &FeaturesShop::AirAttackMineTriggerT)
        .Field("AirAttackImmunity", &FeaturesShop::AirAttackImmunity)
        .Field("PlusAirAttackImmunity", &FeaturesShop::PlusAirAttackImmunity)
        .Field("MinusAirAttackImmunity", &FeaturesShop::MinusAirAttackImmunity)
        .Field("AirAttackImmunityT", &FeaturesShop::AirAttackImmunityT)
        .Field("PiercingFireball", &FeaturesShop::PiercingFireball)
        .Field("PlusPiercingFireball", &FeaturesShop::PlusPiercingFireball)
        .Field("MinusPiercingFireball", &FeaturesShop::MinusPiercingFireball)
        .Field("PiercingFireballT", &FeaturesShop::PiercingFireballT)
        .Field("BatSpawn", &FeaturesShop::BatSpawn)
        .Field("PlusBatSpawn", &FeaturesShop::PlusBatSpawn)
        .Field("MinusBatSpawn", &FeaturesShop::MinusBatSpawn)
        .Field("BatSpawnT", &FeaturesShop::BatSpawnT)
        .Field("LevitationProfoundControl", &FeaturesShop::LevitationProfoundControl)
        .Field("PlusLevitationProfoundControl", &FeaturesShop::PlusLevitationProfoundControl)
        .Field("MinusLevitationProfoundControl", &FeaturesShop::MinusLevitationProfoundControl)
        .Field("LevitationProfoundControlT", &FeaturesShop::LevitationProfoundControlT)
        .Field("MeleeAttackDoubleStrike", &FeaturesShop::MeleeAttackDoubleStrike)
        .Field("PlusMeleeAttackDoubleStrike", &FeaturesShop::PlusMeleeAttackDoubleStrike)
        .Field("MinusMeleeAttackDoubleStrike", &FeaturesShop::MinusMeleeAttackDoubleStrike)
        .Field("MeleeAttackDoubleStrikeT", &FeaturesShop::MeleeAttackDoubleStrikeT)
        .Field("RainStun", &FeaturesShop::RainStun)
        .Field("PlusRainStun", &FeaturesShop::PlusRainStun)
        .Field("MinusRainStun", &FeaturesShop::MinusRainStun)
        .Field("RainStunT", &FeaturesShop::RainStunT)
        .Field("EnduringRain", &FeaturesShop::EnduringRain)
        .Field("PlusEnduringRain", &FeaturesShop::PlusEnduringRain)
        .Field("MinusEnduringRain", &FeaturesShop::MinusEnduringRain)
        .Field("EnduringRainT", &FeaturesShop::EnduringRainT)
        .Field("SwiftMage", &FeaturesShop::SwiftMage)
        .Field("PlusSwiftMage", &FeaturesShop::PlusSwiftMage)
        .Field("MinusSwiftMage", &FeaturesShop::MinusSwiftMage)
        .Field("SwiftMageT", &FeaturesShop::SwiftMageT)
        .Field("ThirstForLife", &FeaturesShop::ThirstForLife)
        .Field("PlusThirstForLife", &FeaturesShop::PlusThirstForLife)
        .Field("MinusThirstForLife", &FeaturesShop::MinusThirstForLife)
        .Field("ThirstForLifeT", &FeaturesShop::ThirstForLifeT)
        .Field("Concentration", &FeaturesShop::Concentration)
        .Field("PlusConcentration", &FeaturesShop::PlusConcentration)
        .Field("MinusConcentration", &FeaturesShop::MinusConcentration)
        .Field("ConcentrationT", &FeaturesShop::ConcentrationT)
        .Field("AbsoluteBlock", &FeaturesShop::AbsoluteBlock)
        .Field("PlusAbsoluteBlock", &FeaturesShop::PlusAbsoluteBlock)
        .Field("MinusAbsoluteBlock", &FeaturesShop::MinusAbsoluteBlock)
        .Field("AbsoluteBlockT", &FeaturesShop::AbsoluteBlockT)
        .Field("AbsoluteCrit", &FeaturesShop::AbsoluteCrit)
        .Field("PlusAbsoluteCrit", &FeaturesShop::PlusAbsoluteCrit)
        .Field("MinusAbsoluteCrit", &FeaturesShop::MinusAbsoluteCrit)
        .Field("AbsoluteCritT", &FeaturesShop::AbsoluteCritT)
        .Field("ButtonSound", &FeaturesShop::ButtonSound)
        .Op("PlusCofficientVoid", &FeaturesShop::PlusCofficientVoid)
        .Op("MinusCofficientVoid", &FeaturesShop::MinusCofficientVoid)
        .Op("PlusMagicAbsorbationVoid", &FeaturesShop::PlusMagicAbsorbationVoid)
        .Op("MinusMagicAbsorbationVoid", &FeaturesShop::MinusMagicAbsorbationVoid)
        .Op("PlusMineChargesVoid", &FeaturesShop::PlusMineChargesVoid)
        .Op("MinusMineChargesVoid", &FeaturesShop::MinusMineChargesVoid)
        .Op("PlusAirAttackMineTriggerVoid", &FeaturesShop::PlusAirAttackMineTriggerVoid)
        .Op("MinusAirAttackMineTriggerVoid", &FeaturesShop::MinusAirAttackMineTriggerVoid)
        .Op("PlusAirAttackImmunityVoid", &FeaturesShop::PlusAirAttackImmunityVoid)
        .Op("MinusAirAttackImmunityVoid", &FeaturesShop::MinusAirAttackImmunityVoid)
        .Op("PlusPiercingFireballVoid", &FeaturesShop::PlusPiercingFireballVoid)
        .Op("MinusPiercingFireballVoid", &FeaturesShop::MinusPiercingFireballVoid)
        .Op("PlusBatSpawnVoid", &FeaturesShop::PlusBatSpawnVoid)
        .Op("MinusBatSpawnVoid", &FeaturesShop::MinusBatSpawnVoid)
        .Op("PlusLevitationProfoundControlVoid", &FeaturesShop::PlusLevitationProfoundControlVoid)
        .Op("MinusLevitationProfoundControlVoid", &FeaturesShop::MinusLevitationProfoundControlVoid)
        .Op("PlusMeleeAttackDoubleStrikeVoid", &FeaturesShop::PlusMeleeAttackDoubleStrikeVoid)
        .Op("MinusMeleeAttackDoubleStrikeVoid", &FeaturesShop::MinusMeleeAttackDoubleStrikeVoid)
        .Op("PlusRainStunVoid", &FeaturesShop::PlusRainStunVoid)
        .Op("MinusRainStunVoid", &FeaturesShop::MinusRainStunVoid)
        .Op("PlusEnduringRainVoid", &FeaturesShop::PlusEnduringRainVoid)
        .Op("MinusEnduringRainVoid", &FeaturesShop::MinusEnduringRainVoid)
        .Op("PlusSwiftMageVoid", &FeaturesShop::PlusSwiftMageVoid)
        .Op("MinusSwiftMageVoid", &FeaturesShop::MinusSwiftMageVoid)
        .Op("PlusThirstForLifeVoid", &FeaturesShop::PlusThirstForLifeVoid)
        .Op("MinusThirstForLifeVoid", &FeaturesShop::MinusThirstForLifeVoid)
        .Op("PlusConcentrationVoid", &FeaturesShop::PlusConcentrationVoid)
        .Op("MinusConcentrationVoid", &FeaturesShop::MinusConcentrationVoid)
        .Op("PlusAbsoluteBlockVoid", &FeaturesShop::PlusAbsoluteBlockVoid)
        .Op("MinusAbsoluteBlockVoid", &FeaturesShop::MinusAbsoluteBlockVoid)
        .Op("PlusAbsoluteCritVoid", &FeaturesShop::PlusAbsoluteCritVoid)
        .Op("MinusAbsoluteCritVoid", &FeaturesShop::MinusAbsoluteCritVoid);
}

// Must finish before the first Update, which writes every one of these fields back: a field not
// loaded here would overwrite the saved value with its default.
void FeaturesShop::Start() {
    auto& s = store();
    FeaturePoints = keys::FeaturePoints.Get(s, FeaturePoints);
    CoefficientSpeed = keys::CoefficientSpeed.Get(s, CoefficientSpeed);
    const auto perks = Perks();
    // The same index picks the field from one list and the store key from the other. The loop is
    // bounded by Perks(), so PerkFlags() must be at least as long.
    for (size_t i = 0; i < perks.size(); ++i)
        this->*perks[i].flag = PerkFlags()[i]->Get(s, this->*perks[i].flag);
    // The coefficient starts at its first step, never below it.
    if (CoefficientSpeed == 0) {
        // This first step is free: no feature point is taken for it, and MinusCofficientVoid will
        // not go below it, so it cannot be turned into a point.
        CoefficientSpeed = 1;
        keys::CoefficientSpeed.Set(s, 1);
    }
    // Found once here and kept for every later press.
    ButtonSound = FindClickSound(*this);
}

// Saving comes first, so what is shown and what the buttons allow match what has just been stored.
// A press changes only the fields, and its effect on labels and buttons appears at the next
// Update.
void FeaturesShop::Update() {
    WriteStore();
    ShowLabels();
    SetButtons();
}

// Writes all values each frame, changed or not, so a handler need not save anything itself. It
// also means that while the shop runs its fields win: a value put under one of these keys by other
// code is overwritten at the next Update.
void FeaturesShop::WriteStore() {
    auto& s = store();
    keys::FeaturePoints.Set(s, FeaturePoints);
    keys::CoefficientSpeed.Set(s, CoefficientSpeed);
    const auto perks = Perks();
    // Uses the same pairing by index as the load in Start, so each flag goes back under the key it
    // came from.
    for (size_t i = 0; i < perks.size(); ++i) PerkFlags()[i]->Set(s, this->*perks[i].flag);
}

// A perk's label shows its raw flag, so it reads 0 when not owned and 1 when owned.
void FeaturesShop::ShowLabels() {
    Show(FeaturePointsT.get(), FeaturePoints);
    Show(CoefficientSpeedT.get(), CoefficientSpeed);
    for (const PerkSlot& perk : Perks()) Show((this->*perk.label).get(), this->*perk.flag);
}

// Works out every button afresh from the points and flags, with no memory of the previous state. A
// sale that brings in enough points therefore makes other perks' plus buttons live again without
// extra code.
void FeaturesShop::SetButtons() {
    SetInteractable(PlusCofficient.get(), CoefficientSpeed < kMaxCoefficientSpeed);
    SetInteractable(MinusCofficient.get(), CoefficientSpeed > 1);
    // Comes after the limit test and can only switch the button off, so plus needs both room below
    // the maximum and at least one point.
    if (FeaturePoints <= 0) SetInteractable(PlusCofficient.get(), false);
    // With 12 points and nothing owned, the perks costing 5 or 10 can be bought and those costing
    // 15 cannot. Once a perk is owned its plus goes dead and its minus comes alive, whatever the
    // points.
    for (const PerkSlot& perk : Perks()) {
        const int flag = this->*perk.flag;
        platform::Button* plus = (this->*perk.plus).get();
        SetInteractable(plus, flag <= 0);
        SetInteractable((this->*perk.minus).get(), flag == 1);
        // The order matters: the line that looks at the flag may switch plus on, and this one then
        // takes it back when the points fall short. Swapped, the flag test would undo the price
        // test. Having exactly the cost leaves the button on.
        if (FeaturePoints < perk.cost) SetInteractable(plus, false);
    }
}

// The buttons are set one frame behind the points. Two presses landing in one
// frame (a key and a finger, or a double tap) must still not spend points the
// player does not have, nor push a flag past 1, which the store would refuse to
// load again and so lose the perk and its points.
void FeaturesShop::PlusCofficientVoid() {
    // Tests the fields as they are now, not the button. With 1 point left and two presses in one
    // frame, the first raises the coefficient and leaves 0 points, and the second stops here, with
    // no sound.
    if (CoefficientSpeed >= kMaxCoefficientSpeed || FeaturePoints <= 0) return;
    ++CoefficientSpeed;
    --FeaturePoints;
    Click();
}

// Gives back the one point a step costs. From 3 the coefficient can be lowered twice, returning 2
// points, and then stays at 1.
void FeaturesShop::MinusCofficientVoid() {
    if (CoefficientSpeed <= 1) return;
    --CoefficientSpeed;
    ++FeaturePoints;
    Click();
}

// The shared purchase behind every perk's plus button. The flag comes by reference, so the shop's
// own field changes at once and a second press in the same frame already sees it. With 20 points
// and a cost of 15, the first press leaves 5 points and flag 1; the second is refused because the
// flag is above 0.
void FeaturesShop::Buy(int& flag, int cost, Recompute after) {
    if (flag > 0 || FeaturePoints < cost) return;
    flag += 1;
    FeaturePoints -= cost;
    // Must follow the change of the flag: the recompute functions take no argument and read the
    // perk's field themselves, so an earlier call would store the figures of the old state. Perks
    // with no derived figures pass nothing and skip this.
    if (after) (this->*after)();
    Click();
}

// The mirror of Buy: the full cost comes back, so buying and selling the same perk leaves the
// points where they were. Only a flag of exactly 1 can be sold, which stops a second press in the
// same frame from refunding twice.
void FeaturesShop::Sell(int& flag, int cost, Recompute after) {
    if (flag != 1) return;
    flag -= 1;
    FeaturePoints += cost;
    // The flag is already 0 here, so the recompute stores the figures without the perk.
    if (after) (this->*after)();
    Click();
}

namespace {

// Reads the attribute counts fresh from the store at each recompute, since this shop keeps no copy
// of them. A count that was never saved is asked for with 0 as its default.
AttributeCounts StoredCounts(const platform::ProgressStore& s) {
    AttributeCounts counts;
    counts.Sta = keys::Sta.Get(s, 0);
    counts.Str = keys::Str.Get(s, 0);
    counts.Dex = keys::Dex.Get(s, 0);
    return counts;
}

}  // namespace

// Runs from both Buy and Sell of this perk and tells the two apart by the flag they have just
// changed. DamagePer is derived again from the stored counts, not adjusted by a difference, so
// repeated buying and selling cannot make it drift.
void FeaturesShop::SetStatsSwiftMage() {
    auto& s = store();
    const AttributeCounts counts = StoredCounts(s);
    // Taken from the field because the store still holds the old flag until the next Update writes
    // it.
    const bool owned = PerkOwned(SwiftMage);
    AttributePerks perks;
    perks.SwiftMage = owned;
    // DeriveBonuses returns a whole set of bonuses, but only DamagePer is stored. With the perk
    // owned, the step below also sets evasion to 0.2 per point of Dex, so 30 Dex gives 6.
    keys::DamagePer.Set(s, DeriveBonuses(counts, perks).DamagePer);
    // Uncapped here: the attribute screen caps evasion when it next writes it.
    if (owned) keys::EvadeChance.Set(s, 0.2f * static_cast<float>(counts.Dex));
}

// Follows the same pattern for block chance: read the new flag, derive from the stored counts and
// save that one figure. The other bonuses in the result are left unused, so their stored values do
// not change.
void FeaturesShop::SetStatsAbsoluteBlock() {
    auto& s = store();
    AttributePerks perks;
    perks.AbsoluteBlock = PerkOwned(AbsoluteBlock);
    keys::BlockChancePer.Set(s, DeriveBonuses(StoredCounts(s), perks).BlockChancePer);
}

// The critical chance counterpart. The value it saves under CritChancePer is the key spell dealers
// such as the fire rain read when they are created, so a purchase counts from the next one
// created.
void FeaturesShop::SetStatsAbsoluteCrit() {
    auto& s = store();
    AttributePerks perks;
    perks.AbsoluteCrit = PerkOwned(AbsoluteCrit);
    keys::CritChancePer.Set(s, DeriveBonuses(StoredCounts(s), perks).CritChancePer);
}

// Reached only after a trade went through; a refused press returns earlier and stays silent.
void FeaturesShop::Click() {
    PlayClick(ButtonSound);
}

// The first of the perk handlers, one pair per perk. The cost given here is what is really
// charged, while SetButtons goes by the cost in the Perks() row, so the two must agree. If the row
// said 10 and this said 15, a player with 12 points would see a live button that does nothing.
void FeaturesShop::PlusMagicAbsorbationVoid() {
    Buy(MagicAbsorbationFeature, 15);
}
// The refund must equal the price in the matching plus handler; a higher number would let the
// player gain points by buying and selling in turn.
void FeaturesShop::MinusMagicAbsorbationVoid() {
    Sell(MagicAbsorbationFeature, 15);
}
void FeaturesShop::PlusMineChargesVoid() {
    Buy(MineCharges, 15);
}
void FeaturesShop::MinusMineChargesVoid() {
    Sell(MineCharges, 15);
}
// One of the two cheapest perks: 5 points, in this pair and in its row of the table.
void FeaturesShop::PlusAirAttackMineTriggerVoid() {
    Buy(AirAttackMineTrigger, 5);
}
void FeaturesShop::MinusAirAttackMineTriggerVoid() {
    Sell(AirAttackMineTrigger, 5);
}
void FeaturesShop::PlusAirAttackImmunityVoid() {
    Buy(AirAttackImmunity, 5);
}
void FeaturesShop::MinusAirAttackImmunityVoid() {
    Sell(AirAttackImmunity, 5);
}
void FeaturesShop::PlusPiercingFireballVoid() {
    Buy(PiercingFireball, 15);
}
void FeaturesShop::MinusPiercingFireballVoid() {
    Sell(PiercingFireball, 15);
}
void FeaturesShop::PlusBatSpawnVoid() {
    Buy(BatSpawn, 15);
}
void FeaturesShop::MinusBatSpawnVoid() {
    Sell(BatSpawn, 15);
}
// A middle-priced perk at 10 points. Like most pairs it passes no recompute, so only the flag and
// the points change.
void FeaturesShop::PlusLevitationProfoundControlVoid() {
    Buy(LevitationProfoundControl, 10);
}
void FeaturesShop::MinusLevitationProfoundControlVoid() {
    Sell(LevitationProfoundControl, 10);
}
// The flag saved for this perk is the one PlayerAttack reads in its Start, so the strike follows
// the choice from the next time that component starts.
void FeaturesShop::PlusMeleeAttackDoubleStrikeVoid() {
    Buy(MeleeAttackDoubleStrike, 15);
}
void FeaturesShop::MinusMeleeAttackDoubleStrikeVoid() {
    Sell(MeleeAttackDoubleStrike, 15);
}
void FeaturesShop::PlusRainStunVoid() {
    Buy(RainStun, 15);
}
void FeaturesShop::MinusRainStunVoid() {
    Sell(RainStun, 15);
}
void FeaturesShop::PlusEnduringRainVoid() {
    Buy(EnduringRain, 15);
}
void FeaturesShop::MinusEnduringRainVoid() {
    Sell(EnduringRain, 15);
}
// Passes a recompute because this perk alters stored combat figures as well as its flag. They are
// written during the press, while the flag and the points follow at the next Update.
void FeaturesShop::PlusSwiftMageVoid() {
    Buy(SwiftMage, 15, &FeaturesShop::SetStatsSwiftMage);
}
// Uses the same recompute as the purchase; it finds the flag cleared and derives DamagePer without
// the perk.
void FeaturesShop::MinusSwiftMageVoid() {
    Sell(SwiftMage, 15, &FeaturesShop::SetStatsSwiftMage);
}
void FeaturesShop::PlusThirstForLifeVoid() {
    Buy(ThirstForLife, 10);
}
void FeaturesShop::MinusThirstForLifeVoid() {
    Sell(ThirstForLife, 10);
}
void FeaturesShop::PlusConcentrationVoid() {
    Buy(Concentration, 10);
}
void FeaturesShop::MinusConcentrationVoid() {
    Sell(Concentration, 10);
}
// Both directions pass the block recompute. Leaving it out of one would keep the stored block
// chance at its old value after that press.
void FeaturesShop::PlusAbsoluteBlockVoid() {
    Buy(AbsoluteBlock, 15, &FeaturesShop::SetStatsAbsoluteBlock);
}
void FeaturesShop::MinusAbsoluteBlockVoid() {
    Sell(AbsoluteBlock, 15, &FeaturesShop::SetStatsAbsoluteBlock);
}
// As with block, the stored critical chance has to be derived again on purchase and on sale, so
// both handlers name the same function.
void FeaturesShop::PlusAbsoluteCritVoid() {
    Buy(AbsoluteCrit, 15, &FeaturesShop::SetStatsAbsoluteCrit);
}
void FeaturesShop::MinusAbsoluteCritVoid() {
    Sell(AbsoluteCrit, 15, &FeaturesShop::SetStatsAbsoluteCrit);
}
ES_REGISTER(FeaturesShop)

}  // namespace es::game
