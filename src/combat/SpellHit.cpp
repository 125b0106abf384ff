/*
 * Resolves one spell contact in steps the dealers call themselves: filter the collider, hit an
 * enemy, tell a gold mine. Nothing is kept between calls; the dealer supplies the figures, the
 * random source and the engine's log.
 */
#include "combat/SpellHit.h"

#include "combat/EnemyHealth.h"
#include "economy/GoldSpawnerHealth.h"
#include "economy/Inventory.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Random.h"

namespace es::game {

using platform::GameObject;

bool ReadDamagePotion(const platform::Behaviour& self, bool current) {
    const Inventory* inventory = self.FindComponent<Inventory>("Canvas");
    return inventory ? inventory->DamagePotionInUse : current;
}

bool IsSpellTarget(const platform::Collider2D& other) {
    if (!other.isTrigger) return true;
    GameObject& go = other.gameObject();
    return go.GetComponent<EnemyHealth>() != nullptr || go.GetComponent<GoldSpawnerHealth>() != nullptr;
}

bool HitEnemy(const platform::Behaviour& dealer, GameObject& struck, const SpellHit& hit) {
    EnemyHealth* enemy = struck.GetComponent<EnemyHealth>();
    if (!enemy) return false;
    // The potion doubles both branches: damage 40 with CritDamagePer 50 costs 40 × 1.5 × 2 = 120
    // on a critical hit, 80 otherwise.
    const float m = hit.damageX2 ? 2.0f : 1.0f;
    const float before = enemy->currenthealth;
    if (dealer.random().Chance(hit.CritChancePer))
        enemy->ChangeHealthCrit(-hit.damage * (1.0f + hit.CritDamagePer / 100.0f) * m);
    else
        enemy->ChangeHealth(-hit.damage * m);
    // Measured from the health itself, so the log gets what was really lost, not what was asked
    // for.
    const float lost = before - enemy->currenthealth;
    // A gain in health is logged as 0, and a kill counts only when this hit took health from above
    // 0 to 0 or below.
    dealer.engine().Get<CombatLog>().Hit(hit.kind, lost > 0.0f ? lost : 0.0f,
                                         before > 0.0f && enemy->currenthealth <= 0.0f);
    return true;
}

void NotifyGoldMine(GameObject& struck, float amount) {
    if (GoldSpawnerHealth* mine = struck.GetComponent<GoldSpawnerHealth>()) mine->ChangeHealth(amount);
}

}  // namespace es::game
