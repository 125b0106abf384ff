/*
 * Finds the nearest marker of a living enemy and lands one rolled blow on an enemy's health,
 * logging what that blow really took.
 */
#include "enemies/ControlledHit.h"

#include "combat/CombatLog.h"
#include "combat/EnemyHealth.h"
#include "enemies/EnemyAttackScaling.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace es::game {

namespace {
const platform::KnownName kAlive("Alive");
}  // namespace

platform::GameObject* FindPrey(const platform::Behaviour& self) {
    const platform::Vec3 from = self.transform().position();
    platform::GameObject* best = nullptr;
    float bestDistance = 0.0f;
    for (platform::GameObject* marker : self.scene().FindGameObjectsWithTag(kAlive)) {
        const float d = platform::Distance(from, marker->transform().position());
        // The null test accepts the first marker at any distance, so bestDistance's starting 0 is
        // never compared.
        if (!best || d < bestDistance) {
            best = marker;
            bestDistance = d;
        }
    }
    return best;
}

void HitAnotherEnemy(const platform::Behaviour& dealer, EnemyHealth& victim, float damage,
                     float critChancePer, float critDamagePer) {
    const EnemyHitRoll hit = EnemyHitRoll::Roll(dealer.random(), damage, critChancePer, critDamagePer);
    const float before = victim.currenthealth;
    if (hit.critical)
        victim.ChangeHealthCrit(hit.amount);
    else
        victim.ChangeHealth(hit.amount);
    // Measured on the victim's health, not taken from the roll: if a 30-point blow lowers it by
    // 12, 12 is logged.
    const float lost = before - victim.currenthealth;
    // Requiring health before the blow keeps a hit on an already beaten enemy from counting as
    // another kill.
    dealer.engine().Get<CombatLog>().Hit(DamageKind::Controlled, lost > 0.0f ? lost : 0.0f,
                                         before > 0.0f && victim.currenthealth <= 0.0f);
}

}  // namespace es::game
