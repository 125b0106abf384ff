/*
 * Holds the table that describes every store key and derives from it the rules a progress file is
 * checked against. The grouped lists point at the typed constants of the header, so that code can
 * walk the perks, purchases, attributes or base values without naming each key. The accessors hand
 * out spans over static data, which callers may keep but not modify. RunFeatureResetOnce is the
 * one function here that writes to a store, and it walks the same perk list that PerkFlags
 * returns.
 */
#include "progress/StoreKeys.h"

#include <limits>
#include <vector>

namespace es::game {

namespace {
using Kind = platform::ProgressStore::Kind;
// Bounds that no play reaches but that keep counters far from overflowing
// (all the level-ups together grant about 1 300 attribute points).
constexpr double kMaxCount = 1'000'000;
// The upper limit for "lvl". A feature reset at this level refunds 189 points.
constexpr double kMaxLevel = 190;
// Bonuses, currencies and experience have no upper bound, only a finite value.
constexpr double kNoCap = std::numeric_limits<float>::max();
// Each row gives name, kind, meaning, lowest and highest value. The names repeat the strings of
// the typed constants and the compiler does not compare the two, so a new or renamed key must be
// changed in both places, with the same kind. A row's limits are fixed and cannot depend on
// another key: BlockChancePer and CritChancePer therefore allow 100, the cap with the perk,
// although 80 is the cap without it. MagicAbsorbationFeature may exceed 1 because
// MagicAbsorptionOwned accepts 1 or more.
const KeyInfo kAllKeys[] = {

    {"lvl", Kind::Int, "The heroine's level, 1 to 190; absent or 0 before the first run", 1, kMaxLevel},
    {"currentExp", Kind::Float, "Experience gathered in the current level", 0, kNoCap},
    {"requiredExp", Kind::Float, "Experience that completes the current level (83 at level 1)", 0, kNoCap},
    {"lvlpoints", Kind::Int, "Unspent attribute points", 0, kMaxCount},
    {"FeaturePoints", Kind::Int, "Unspent feature points", 0, kMaxCount},
    {"FeatureReset3d", Kind::Int, "1 once the one-time feature reset has run", 0, 1},
    {"BaseHealth", Kind::Float, "Base maximum health of the level", 0, kNoCap},
    {"BaseMana", Kind::Float, "Base mana of the level", 0, kNoCap},
    {"BaseAttack", Kind::Float, "Base damage of the staff strike", 0, kNoCap},
    {"BaseFireball", Kind::Float, "Base fireball damage", 0, kNoCap},
    {"BaseRain", Kind::Float, "Base fire-rain damage", 0, kNoCap},
    {"BaseAir", Kind::Float, "Base damage of the dive from the air", 0, kNoCap},
    {"BaseMine", Kind::Float, "Base mine-explosion damage", 0, kNoCap},
    {"Sta", Kind::Int, "Points spent on Sta", 0, kMaxCount},
    {"Int", Kind::Int, "Points spent on Int", 0, kMaxCount},
    {"Str", Kind::Int, "Points spent on Str", 0, kMaxCount},
    {"Dex", Kind::Int, "Points spent on Dex", 0, kMaxCount},
    {"HealthPer", Kind::Float, "Percent added to maximum health", 0, kNoCap},
    {"ManaPer", Kind::Float, "Percent added to maximum mana", 0, kNoCap},
    {"DamagePer", Kind::Float, "Percent added to the damage of strike, dive, fireballs, rain and mines", 0,
     kNoCap},
    {"SpeedPer", Kind::Float, "Speed percentage shown on the attribute screen", 0, kNoCap},
    {"HealthRegenPer", Kind::Float, "Percent added to health regeneration", 0, kNoCap},
    {"ManaRegenPer", Kind::Float, "Percent added to mana regeneration", 0, kNoCap},
    {"DefensePer", Kind::Float, "Defence percentage, 0 to 80", 0, 80},
    {"BlockChancePer", Kind::Float, "Chance to block, 0 to 80 (100 with AbsoluteBlock)", 0, 100},
    {"BlockStrengthPer", Kind::Float, "Strength of a block, 0 to 80", 0, 80},
    {"CritChancePer", Kind::Float, "Chance of a critical hit, 0 to 80 (100 with AbsoluteCrit)", 0, 100},
    {"CritDamagePer", Kind::Float, "Critical-hit damage percentage, 0 to 500", 0, 500},
    {"EvadeChance", Kind::Float, "Chance to evade a hit", 0, kNoCap},
    {"Crystals", Kind::Float, "Crystals owned", 0, kNoCap},
    {"UsedCrystals", Kind::Int, "Crystals spent in the skill shop since its last reset", 0, kMaxCount},
    {"BoughtHealth", Kind::Float, "Maximum health bought, +5 per purchase", 0, kNoCap},
    {"BoughtMana", Kind::Float, "Maximum mana bought, +5 per purchase", 0, kNoCap},
    {"BoughtAttack", Kind::Float, "Staff-strike damage bought, +2 per purchase", 0, kNoCap},
    {"BoughtFireball", Kind::Float, "Fireball damage bought, +2 per purchase", 0, kNoCap},
    {"BoughtRain", Kind::Float, "Fire-rain damage bought, +1 per purchase", 0, kNoCap},
    {"BoughtAir", Kind::Float, "Dive damage bought, +4 per purchase", 0, kNoCap},
    {"BoughtMine", Kind::Float, "Mine damage bought, +4 per purchase", 0, kNoCap},
    {"BoughtLevitation", Kind::Float, "Levitation bought, +0.1 per purchase", 0, kNoCap},
    {"Score", Kind::Float, "Best score reached", 0, kNoCap},
    {"CoefficientSpeed", Kind::Int, "Speed coefficient bought with feature points, 1 to 20", 0, 20},
    {"MagicAbsorbationFeature", Kind::Int, "Perk: most of a hit's damage is paid from mana", 0, kMaxCount},
    {"MineCharges", Kind::Int, "Perk: a mine survives several explosions", 0, 1},
    {"AirAttackMineTrigger", Kind::Int, "Perk: the dive switches on an extra mine trigger", 0, 1},
    {"AirAttackImmunity", Kind::Int, "Perk: the heroine is immune while diving", 0, 1},
    {"PiercingFireball", Kind::Int, "Perk: the fireball is replaced by a piercing one", 0, 1},
    {"BatSpawn", Kind::Int, "Perk: mind control also releases bat familiars", 0, 1},
    {"LevitationProfoundControl", Kind::Int, "Perk: levitation also stuns", 0, 1},
    {"MeleeAttackDoubleStrike", Kind::Int, "Perk: the staff strike is repeated by a copy of the heroine", 0,
     1},
    {"RainStun", Kind::Int, "Perk: fire rain slows and may stun", 0, 1},
    {"EnduringRain", Kind::Int, "Perk: fire rain lasts longer", 0, 1},
    {"SwiftMage", Kind::Int, "Perk: Dex also raises damage and grants evasion", 0, 1},
    {"ThirstForLife", Kind::Int, "Perk: faster regeneration at low health", 0, 1},
    {"Concentration", Kind::Int, "Perk: faster mana regeneration", 0, 1},
    {"AbsoluteBlock", Kind::Int, "Perk: the block-chance cap rises from 80 to 100", 0, 1},
    {"AbsoluteCrit", Kind::Int, "Perk: the critical-chance cap rises from 80 to 100", 0, 1},
    {"Painful", Kind::Int, "1 when the middle difficulty is chosen", 0, 1},
    {"Fatal", Kind::Int, "1 when the hardest difficulty is chosen", 0, 1},
    {"Ukr", Kind::Int, "1 when Ukrainian is chosen", 0, 1},
    {"Rus", Kind::Int, "1 when Russian is chosen", 0, 1},
    {"LanguageSelected", Kind::Int, "1 once the player has chosen a language at the first start", 0, 1},
    {"volume", Kind::Float, "Master volume, 0 to 1", 0, 1},
    {"SetAudioVolume", Kind::Int, "1 once the volume has been initialised", 0, 1},
    {"Guided", Kind::Int, "1 once the tutorial has been finished or skipped", 0, 1},
};

// RunFeatureResetOnce clears exactly these keys, in this order. A perk left out of the list would
// stay owned after its points had been refunded.
const IntKey* const kPerks[] = {&keys::MagicAbsorbationFeature,
                                &keys::MineCharges,
                                &keys::AirAttackMineTrigger,
                                &keys::AirAttackImmunity,
                                &keys::PiercingFireball,
                                &keys::BatSpawn,
                                &keys::LevitationProfoundControl,
                                &keys::MeleeAttackDoubleStrike,
                                &keys::RainStun,
                                &keys::EnduringRain,
                                &keys::SwiftMage,
                                &keys::ThirstForLife,
                                &keys::Concentration,
                                &keys::AbsoluteBlock,
                                &keys::AbsoluteCrit};
// These amounts are float keys, unlike the perk flags, so they need a list of their own.
// UsedCrystals, an int count of crystals spent, is not part of it.
const FloatKey* const kPurchases[] = {&keys::BoughtHealth,   &keys::BoughtMana,      &keys::BoughtAttack,
                                      &keys::BoughtFireball, &keys::BoughtRain,      &keys::BoughtAir,
                                      &keys::BoughtMine,     &keys::BoughtLevitation};
// Spent points only; the unspent ones are under "lvlpoints" and must be handled separately by code
// that walks this list.
const IntKey* const kAttributes[] = {&keys::Sta, &keys::Int, &keys::Str, &keys::Dex};
// Holds the Base keys only; the Bought amounts for the same abilities are in kPurchases, so
// walking one list leaves the other untouched.
const FloatKey* const kBases[] = {&keys::BaseHealth, &keys::BaseMana, &keys::BaseAttack, &keys::BaseFireball,
                                  &keys::BaseRain,   &keys::BaseAir,  &keys::BaseMine};
}  // namespace

// The span covers the static table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const KeyInfo> AllKeys() {
    return kAllKeys;
}
// Builds the rules from kAllKeys on the first call and returns the same vector afterwards, so a
// changed limit in the table needs no second edit here.
std::span<const platform::ProgressStore::KeyRule> StoreRules() {
    static const std::vector<platform::ProgressStore::KeyRule> rules = [] {
        std::vector<platform::ProgressStore::KeyRule> out;
        // Drops the meaning and keeps the rest: the DefensePer row becomes the name, Kind::Float,
        // 0 and 80.
        for (const KeyInfo& k : kAllKeys) out.push_back({k.name, k.kind, k.min, k.max});
        return out;
    }();
    // The vector is static and is not changed after it is built, so the returned span does not
    // dangle.
    return rules;
}
// The span's elements are pointers to the shared constants, so each must be dereferenced before
// Get or Set is called with a store.
std::span<const IntKey* const> PerkFlags() {
    return kPerks;
}
std::span<const FloatKey* const> PurchaseKeys() {
    return kPurchases;
}
std::span<const IntKey* const> AttributeKeys() {
    return kAttributes;
}
std::span<const FloatKey* const> LevelBaseKeys() {
    return kBases;
}

// Overwrites rather than adds: whatever "FeaturePoints" held before is replaced. The caller
// supplies the level, which is not read from the store here and should be at least 1, as level 0
// would give -1 points.
bool RunFeatureResetOnce(platform::ProgressStore& store, int level) {
    // An absent flag reads as 0, so a new store goes through the reset too. Any other value stops
    // it here, which keepsperks bought since then from being cleared by a later call.
    if (keys::FeatureReset3d.Get(store, 0) != 0) return false;
    // Level 1 has earned nothing and gets 0; level 40 gets 39.
    keys::FeaturePoints.Set(store, level - 1);
    keys::FeatureReset3d.Set(store, 1);
    // The speed coefficient is also bought with feature points, so it must go back to its starting
    // value along with the refund, and that value is 1, not 0.
    keys::CoefficientSpeed.Set(store, 1);
    // Without this step the player would have both the refunded points and the perks they paid
    // for.
    for (const IntKey* perk : kPerks) perk->Set(store, 0);
    return true;
}

}  // namespace es::game
