#include "progress/StoreKeys.h"

namespace es::game {

namespace {
using Kind = platform::ProgressStore::Kind;
const KeyInfo kAllKeys[] = {

    {"lvl", Kind::Int, "The heroine's level, 1 to 190; absent or 0 before the first run"},
    {"currentExp", Kind::Float, "Experience gathered in the current level"},
    {"requiredExp", Kind::Float, "Experience that completes the current level (83 at level 1)"},
    {"lvlpoints", Kind::Int, "Unspent attribute points"},
    {"FeaturePoints", Kind::Int, "Unspent feature points"},
    {"FeatureReset3d", Kind::Int, "1 once the one-time feature reset has run"},
    {"BaseHealth", Kind::Float, "Base maximum health of the level"},
    {"BaseMana", Kind::Float, "Base mana of the level"},
    {"BaseAttack", Kind::Float, "Base damage of the staff strike"},
    {"BaseFireball", Kind::Float, "Base fireball damage"},
    {"BaseRain", Kind::Float, "Base fire-rain damage"},
    {"BaseAir", Kind::Float, "Base damage of the dive from the air"},
    {"BaseMine", Kind::Float, "Base mine-explosion damage"},
    {"Sta", Kind::Int, "Points spent on Sta"},
    {"Int", Kind::Int, "Points spent on Int"},
    {"Str", Kind::Int, "Points spent on Str"},
    {"Dex", Kind::Int, "Points spent on Dex"},
    {"HealthPer", Kind::Float, "Percent added to maximum health"},
    {"ManaPer", Kind::Float, "Percent added to maximum mana"},
    {"DamagePer", Kind::Float, "Percent added to the damage of strike, dive, fireballs, rain and mines"},
    {"SpeedPer", Kind::Float, "Speed percentage shown on the attribute screen"},
    {"HealthRegenPer", Kind::Float, "Percent added to health regeneration"},
    {"ManaRegenPer", Kind::Float, "Percent added to mana regeneration"},
    {"DefensePer", Kind::Float, "Defence percentage, 0 to 80"},
    {"BlockChancePer", Kind::Float, "Chance to block, 0 to 80 (100 with AbsoluteBlock)"},
    {"BlockStrengthPer", Kind::Float, "Strength of a block, 0 to 80"},
    {"CritChancePer", Kind::Float, "Chance of a critical hit, 0 to 80 (100 with AbsoluteCrit)"},
    {"CritDamagePer", Kind::Float, "Critical-hit damage percentage, 0 to 500"},
    {"EvadeChance", Kind::Float, "Chance to evade a hit"},
    {"Crystals", Kind::Float, "Crystals owned"},
    {"UsedCrystals", Kind::Int, "Crystals spent in the skill shop since its last reset"},
    {"BoughtHealth", Kind::Float, "Maximum health bought, +5 per purchase"},
    {"BoughtMana", Kind::Float, "Maximum mana bought, +5 per purchase"},
    {"BoughtAttack", Kind::Float, "Staff-strike damage bought, +2 per purchase"},
    {"BoughtFireball", Kind::Float, "Fireball damage bought, +2 per purchase"},
    {"BoughtRain", Kind::Float, "Fire-rain damage bought, +1 per purchase"},
    {"BoughtAir", Kind::Float, "Dive damage bought, +4 per purchase"},
    {"BoughtMine", Kind::Float, "Mine damage bought, +4 per purchase"},
    {"BoughtLevitation", Kind::Float, "Levitation bought, +0.1 per purchase"},
    {"Score", Kind::Float, "Best score reached"},
    {"CoefficientSpeed", Kind::Int, "Speed coefficient bought with feature points, 1 to 20"},
    {"MagicAbsorbationFeature", Kind::Int, "Perk: most of a hit's damage is paid from mana"},
    {"MineCharges", Kind::Int, "Perk: a mine survives several explosions"},
    {"AirAttackMineTrigger", Kind::Int, "Perk: the dive switches on an extra mine trigger"},
    {"AirAttackImmunity", Kind::Int, "Perk: the heroine is immune while diving"},
    {"PiercingFireball", Kind::Int, "Perk: the fireball is replaced by a piercing one"},
    {"BatSpawn", Kind::Int, "Perk: mind control also releases bat familiars"},
    {"LevitationProfoundControl", Kind::Int, "Perk: levitation also stuns"},
    {"MeleeAttackDoubleStrike", Kind::Int, "Perk: the staff strike is repeated by a copy of the heroine"},
    {"RainStun", Kind::Int, "Perk: fire rain slows and may stun"},
    {"EnduringRain", Kind::Int, "Perk: fire rain lasts longer"},
    {"SwiftMage", Kind::Int, "Perk: Dex also raises damage and grants evasion"},
    {"ThirstForLife", Kind::Int, "Perk: faster regeneration at low health"},
    {"Concentration", Kind::Int, "Perk: faster mana regeneration"},
    {"AbsoluteBlock", Kind::Int, "Perk: the block-chance cap rises from 80 to 100"},
    {"AbsoluteCrit", Kind::Int, "Perk: the critical-chance cap rises from 80 to 100"},
    {"Painful", Kind::Int, "1 when the middle difficulty is chosen"},
    {"Fatal", Kind::Int, "1 when the hardest difficulty is chosen"},
    {"Ukr", Kind::Int, "1 when Ukrainian is chosen"},
    {"Rus", Kind::Int, "1 when Russian is chosen"},
    {"LanguageSelected", Kind::Int, "1 once the player has chosen a language at the first start"},
    {"volume", Kind::Float, "Master volume, 0 to 1"},
    {"SetAudioVolume", Kind::Int, "1 once the volume has been initialised"},
    {"Guided", Kind::Int, "1 once the tutorial has been finished or skipped"},
};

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
const FloatKey* const kPurchases[] = {&keys::BoughtHealth,   &keys::BoughtMana,      &keys::BoughtAttack,
                                      &keys::BoughtFireball, &keys::BoughtRain,      &keys::BoughtAir,
                                      &keys::BoughtMine,     &keys::BoughtLevitation};
const IntKey* const kAttributes[] = {&keys::Sta, &keys::Int, &keys::Str, &keys::Dex};
const FloatKey* const kBases[] = {&keys::BaseHealth, &keys::BaseMana, &keys::BaseAttack, &keys::BaseFireball,
                                  &keys::BaseRain,   &keys::BaseAir,  &keys::BaseMine};
}  // namespace

std::span<const KeyInfo> AllKeys() {
    return kAllKeys;
}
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

bool RunFeatureResetOnce(platform::ProgressStore& store, int level) {
    if (keys::FeatureReset3d.Get(store, 0) != 0) return false;
    keys::FeaturePoints.Set(store, level - 1);
    keys::FeatureReset3d.Set(store, 1);
    keys::CoefficientSpeed.Set(store, 1);
    for (const IntKey* perk : kPerks) perk->Set(store, 0);
    return true;
}

}  // namespace es::game
