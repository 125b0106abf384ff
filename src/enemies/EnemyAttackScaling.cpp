/*
 * Grows an attack's numbers by the level's coefficient and rolls single hits into signed amounts.
 */
#include "enemies/EnemyAttackScaling.h"

#include "enemies/MobStatUpgrader.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Random.h"

namespace es::game {

float EnemyAttackScaling::ReadCoefficient(const platform::Behaviour& self) {
    const MobStatUpgrader* upgrader = self.FindComponent<MobStatUpgrader>("Canvas");
    return upgrader ? upgrader->Coefficient : 1.0f;
}

// Overwrites the caller's values, so a second call would compound the growth.
void EnemyAttackScaling::Scale(float coefficient, float& damage, float& critChancePer, float& critDamagePer,
                               bool absoluteCrit) {
    damage = coefficient * damage;
    critChancePer = coefficient * critChancePer;
    critDamagePer = coefficient * critDamagePer;
    const float chanceCap = absoluteCrit ? kAbsoluteCritChanceCap : kCritChanceCap;
    // Capped after growth: a chance of 60 at coefficient 1.5 becomes 90, then 80, or stays 90 with
    // absoluteCrit.
    if (critChancePer >= chanceCap) critChancePer = chanceCap;
    if (critDamagePer >= kCritDamageCap) critDamagePer = kCritDamageCap;
}

EnemyHitRoll EnemyHitRoll::Roll(platform::Random& random, float damage, float critChancePer,
                                float critDamagePer) {
    EnemyHitRoll hit;
    hit.critical = random.Chance(critChancePer);
    // With damage 10 and critDamagePer 100, a critical gives -20 and a plain hit -10.
    hit.amount = hit.critical ? -(damage * (critDamagePer / 100.0f + 1.0f)) : -damage;
    return hit;
}

}  // namespace es::game
