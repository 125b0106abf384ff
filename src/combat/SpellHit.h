// How a contact of one of the heroine's spell or blast objects resolves: the
// hit on an enemy (critical roll, damage potion), the word to a gold mine, and
// which contacts count at all. The fireball, rain, mine and dive dealers share
// it, so that every kind of spell damage follows one rule.
#pragma once

#include "combat/CombatLog.h"

namespace es::platform {
class Behaviour;
class Collider2D;
class GameObject;
}  // namespace es::platform

namespace es::game {

/// A dealer's damage before critical hit and potion: (base + bought) × (1 + DamagePer / 100).
inline float DealerDamage(float base, float bought, float damagePer) {
    return (base + bought) * (1.0f + damagePer / 100.0f);
}

/// Inventory.DamagePotionInUse of the Inventory on "Canvas"; `current` when there is none.
bool ReadDamagePotion(const platform::Behaviour& self, bool current);

/// Whether a spell object strikes what it touched: a solid collider (a wall, the
/// ground, an enemy's body), or any collider of an object that can be hit (an
/// enemy, a gold mine). Other objects' trigger regions, such as an enemy's strike
/// and hop regions or the mana zone, are passed through: a fireball that burst on
/// the invisible region in front of a knight would never reach the knight.
bool IsSpellTarget(const platform::Collider2D& other);

/// One dealer's hit as fixed when it was created (the potion as last read).
struct SpellHit {
    float damage = 0.0f;
    float CritChancePer = 0.0f;
    float CritDamagePer = 0.0f;
    bool damageX2 = false;
    DamageKind kind = DamageKind::Fireball;
};

/// Hits the enemy on `struck`, if it carries EnemyHealth: a percent roll against the
/// critical chance decides between ChangeHealthCrit(−damage × (1 + CritDamagePer / 100) × m)
/// and ChangeHealth(−damage × m), m being 2 under the damage potion. Returns whether an
/// enemy was hit. The health it lost is added to the engine's CombatLog.
bool HitEnemy(const platform::Behaviour& dealer, platform::GameObject& struck, const SpellHit& hit);

/// GoldSpawnerHealth.ChangeHealth(amount) on `struck`, when it is a gold mine (the
/// mine ignores the amount: it only hears that it was struck).
void NotifyGoldMine(platform::GameObject& struck, float amount);

}  // namespace es::game
