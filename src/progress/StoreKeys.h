// The progress store's keys: every persisted value of the game, with its kind.
//
// This is the one place where key strings are written out. Behaviours read and
// write through these typed constants (keys::lvl.Get(store, fallback)), so a key
// is always used with its own kind. The grouped lists below carry the order in
// which the resets and first-run rules touch the keys.
#pragma once

#include <array>
#include <span>

#include "platform/store/ProgressStore.h"

namespace es::game {
/// An int key: 32-bit signed integer.
struct IntKey {
    platform::StoreKey key;
    explicit IntKey(const char* name) : key(name) {}
    int Get(const platform::ProgressStore& store, int fallback) const { return store.GetInt(key, fallback); }
    void Set(platform::ProgressStore& store, int value) const { store.SetInt(key, value); }
    bool Has(const platform::ProgressStore& store) const { return store.HasKey(key); }
    const std::string& name() const { return key.name(); }
};
/// A float key: 32-bit IEEE float.
struct FloatKey {
    platform::StoreKey key;
    explicit FloatKey(const char* name) : key(name) {}
    float Get(const platform::ProgressStore& store, float fallback) const {
        return store.GetFloat(key, fallback);
    }
    void Set(platform::ProgressStore& store, float value) const { store.SetFloat(key, value); }
    bool Has(const platform::ProgressStore& store) const { return store.HasKey(key); }
    const std::string& name() const { return key.name(); }
};
/// A perk read from the store counts as owned only when it is exactly 1.
inline bool PerkOwned(int storedValue) {
    return storedValue == 1;
}
/// The magic-absorption perk counts as owned at 1 or more.
inline bool MagicAbsorptionOwned(int storedValue) {
    return storedValue >= 1;
}

namespace keys {

/// The heroine's level, 1 to 190; absent or 0 before the first run.
inline const IntKey lvl{"lvl"};
/// Experience gathered in the current level.
inline const FloatKey currentExp{"currentExp"};
/// Experience that completes the current level (83 at level 1).
inline const FloatKey requiredExp{"requiredExp"};
/// Unspent attribute points.
inline const IntKey lvlpoints{"lvlpoints"};
/// Unspent feature points.
inline const IntKey FeaturePoints{"FeaturePoints"};
/// 1 once the one-time feature reset has run.
inline const IntKey FeatureReset3d{"FeatureReset3d"};
/// Base maximum health of the level.
inline const FloatKey BaseHealth{"BaseHealth"};
/// Base mana of the level.
inline const FloatKey BaseMana{"BaseMana"};
/// Base damage of the staff strike.
inline const FloatKey BaseAttack{"BaseAttack"};
/// Base fireball damage.
inline const FloatKey BaseFireball{"BaseFireball"};
/// Base fire-rain damage.
inline const FloatKey BaseRain{"BaseRain"};
/// Base damage of the dive from the air.
inline const FloatKey BaseAir{"BaseAir"};
/// Base mine-explosion damage.
inline const FloatKey BaseMine{"BaseMine"};
/// Points spent on Sta.
inline const IntKey Sta{"Sta"};
/// Points spent on Int.
inline const IntKey Int{"Int"};
/// Points spent on Str.
inline const IntKey Str{"Str"};
/// Points spent on Dex.
inline const IntKey Dex{"Dex"};
/// Percent added to maximum health.
inline const FloatKey HealthPer{"HealthPer"};
/// Percent added to maximum mana.
inline const FloatKey ManaPer{"ManaPer"};
/// Percent added to the damage of strike, dive, fireballs, rain and mines.
inline const FloatKey DamagePer{"DamagePer"};
/// Speed percentage shown on the attribute screen.
inline const FloatKey SpeedPer{"SpeedPer"};
/// Percent added to health regeneration.
inline const FloatKey HealthRegenPer{"HealthRegenPer"};
/// Percent added to mana regeneration.
inline const FloatKey ManaRegenPer{"ManaRegenPer"};
/// Defence percentage, 0 to 80.
inline const FloatKey DefensePer{"DefensePer"};
/// Chance to block, 0 to 80 (100 with AbsoluteBlock).
inline const FloatKey BlockChancePer{"BlockChancePer"};
/// Strength of a block, 0 to 80.
inline const FloatKey BlockStrengthPer{"BlockStrengthPer"};
/// Chance of a critical hit, 0 to 80 (100 with AbsoluteCrit).
inline const FloatKey CritChancePer{"CritChancePer"};
/// Critical-hit damage percentage, 0 to 500.
inline const FloatKey CritDamagePer{"CritDamagePer"};
/// Chance to evade a hit.
inline const FloatKey EvadeChance{"EvadeChance"};
/// Crystals owned.
inline const FloatKey Crystals{"Crystals"};
/// Crystals spent in the skill shop since its last reset.
inline const IntKey UsedCrystals{"UsedCrystals"};
/// Maximum health bought, +5 per purchase.
inline const FloatKey BoughtHealth{"BoughtHealth"};
/// Maximum mana bought, +5 per purchase.
inline const FloatKey BoughtMana{"BoughtMana"};
/// Staff-strike damage bought, +2 per purchase.
inline const FloatKey BoughtAttack{"BoughtAttack"};
/// Fireball damage bought, +2 per purchase.
inline const FloatKey BoughtFireball{"BoughtFireball"};
/// Fire-rain damage bought, +1 per purchase.
inline const FloatKey BoughtRain{"BoughtRain"};
/// Dive damage bought, +4 per purchase.
inline const FloatKey BoughtAir{"BoughtAir"};
/// Mine damage bought, +4 per purchase.
inline const FloatKey BoughtMine{"BoughtMine"};
/// Levitation bought, +0.1 per purchase.
inline const FloatKey BoughtLevitation{"BoughtLevitation"};
/// Best score reached.
inline const FloatKey Score{"Score"};
/// Speed coefficient bought with feature points, 1 to 20.
inline const IntKey CoefficientSpeed{"CoefficientSpeed"};
/// Perk: most of a hit's damage is paid from mana.
inline const IntKey MagicAbsorbationFeature{"MagicAbsorbationFeature"};
/// Perk: a mine survives several explosions.
inline const IntKey MineCharges{"MineCharges"};
/// Perk: the dive switches on an extra mine trigger.
inline const IntKey AirAttackMineTrigger{"AirAttackMineTrigger"};
/// Perk: the heroine is immune while diving.
inline const IntKey AirAttackImmunity{"AirAttackImmunity"};
/// Perk: the fireball is replaced by a piercing one.
inline const IntKey PiercingFireball{"PiercingFireball"};
/// Perk: mind control also releases bat familiars.
inline const IntKey BatSpawn{"BatSpawn"};
/// Perk: levitation also stuns.
inline const IntKey LevitationProfoundControl{"LevitationProfoundControl"};
/// Perk: the staff strike is repeated by a copy of the heroine.
inline const IntKey MeleeAttackDoubleStrike{"MeleeAttackDoubleStrike"};
/// Perk: fire rain slows and may stun.
inline const IntKey RainStun{"RainStun"};
/// Perk: fire rain lasts longer.
inline const IntKey EnduringRain{"EnduringRain"};
/// Perk: Dex also raises damage and grants evasion.
inline const IntKey SwiftMage{"SwiftMage"};
/// Perk: faster regeneration at low health.
inline const IntKey ThirstForLife{"ThirstForLife"};
/// Perk: faster mana regeneration.
inline const IntKey Concentration{"Concentration"};
/// Perk: the block-chance cap rises from 80 to 100.
inline const IntKey AbsoluteBlock{"AbsoluteBlock"};
/// Perk: the critical-chance cap rises from 80 to 100.
inline const IntKey AbsoluteCrit{"AbsoluteCrit"};
/// 1 when the middle difficulty is chosen.
inline const IntKey Painful{"Painful"};
/// 1 when the hardest difficulty is chosen.
inline const IntKey Fatal{"Fatal"};
/// 1 when Ukrainian is chosen.
inline const IntKey Ukr{"Ukr"};
/// 1 when Russian is chosen.
inline const IntKey Rus{"Rus"};
/// 1 once the player has chosen a language at the first start.
inline const IntKey LanguageSelected{"LanguageSelected"};
/// Master volume, 0 to 1.
inline const FloatKey volume{"volume"};
/// 1 once the volume has been initialised.
inline const IntKey SetAudioVolume{"SetAudioVolume"};
/// 1 once the tutorial has been finished or skipped.
inline const IntKey Guided{"Guided"};

}  // namespace keys
/// Description of one key, for tools, tests and whole-store operations.
struct KeyInfo {
    const char* name;
    platform::ProgressStore::Kind kind;
    const char* meaning;
    /// The values the game ever writes: a file holding anything else was damaged
    /// or edited, and the key starts from its default instead.
    double min;
    double max;
};
/// All 64 keys, in table order.
std::span<const KeyInfo> AllKeys();
/// The same as the rules the progress file is loaded with.
std::span<const platform::ProgressStore::KeyRule> StoreRules();
/// The fifteen perk flags, in the order the one-time feature reset clears them.
std::span<const IntKey* const> PerkFlags();
/// The eight skill-shop purchase keys, "BoughtHealth" .. "BoughtLevitation".
std::span<const FloatKey* const> PurchaseKeys();
/// The four attribute keys "Sta", "Int", "Str", "Dex".
std::span<const IntKey* const> AttributeKeys();
/// The seven base values of a level, "BaseHealth" .. "BaseMine".
std::span<const FloatKey* const> LevelBaseKeys();
/// The one-time feature reset: when "FeatureReset3d" reads 0, refunds every
/// feature point the level-ups have granted (level - 1) and clears every perk,
/// writing "FeaturePoints", "FeatureReset3d" = 1, "CoefficientSpeed" = 1 and the
/// fifteen perk flags, in that order. Returns true when it ran.
bool RunFeatureResetOnce(platform::ProgressStore& store, int level);

}  // namespace es::game
