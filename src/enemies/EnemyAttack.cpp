/*
 * Pulses a strike collider through two delayed calls that each schedule the other, beginning with
 * the dead phase.
 */
#include "enemies/EnemyAttack.h"

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void EnemyAttack::Describe(platform::TypeBuilder& t) {
    t.Field("attackTrigger", &EnemyAttack::attackTrigger)
        .Field("attacking", &EnemyAttack::attacking)
        .Field("attackTimer", &EnemyAttack::attackTimer)
        .Field("attackCd", &EnemyAttack::attackCd)
        .Op("ColliderFalse", &EnemyAttack::ColliderFalse)
        .Op("ColliderTrue", &EnemyAttack::ColliderTrue);
}

void EnemyAttack::Start() {
    ColliderFalse();
}

void EnemyAttack::ColliderFalse() {
    if (platform::Collider2D* c = attackTrigger.get()) c->SetEnabled(false);
    // Scheduled even without a collider, so the cycle never stops. The string matches the Op name
    // in Describe; rename both together.
    Invoke("ColliderTrue", kDeadTime);
}

void EnemyAttack::ColliderTrue() {
    if (platform::Collider2D* c = attackTrigger.get()) c->SetEnabled(true);
    Invoke("ColliderFalse", kLiveTime);
}

ES_REGISTER(EnemyAttack)

}  // namespace es::game
