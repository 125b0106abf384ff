/*
 * Switches three trigger regions on and off in independent cycles, driven by delayed calls that
 * schedule one another. A False step turns its collider off and asks for the matching True step
 * after that region's dead time; the True step turns it on and asks for the False step after
 * kLiveTime. Start enters the cycles, and each step then keeps its own going. Both registered
 * components inherit this behaviour unchanged.
 */
#include "enemies/EnemyAttackWithAnim.h"

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace es::game {

namespace {

// A null collider is skipped, so its cycle keeps time and switches nothing.
void SwitchCollider(const platform::Ref<platform::Collider2D>& collider, bool on) {
    if (platform::Collider2D* c = collider.get()) c->SetEnabled(on);
}

}  // namespace

void AttackPulse::DescribePulse(platform::TypeBuilder& t) {
    // The six Collider names are spelled exactly like the strings passed to Invoke below; keep
    // them matched when renaming.
    t.Field("attackCd", &AttackPulse::attackCd)
        .Field("JumpObstacleCd", &AttackPulse::JumpObstacleCd)
        .Field("JumpPlayerCd", &AttackPulse::JumpPlayerCd)
        .Field("attackTrigger", &AttackPulse::attackTrigger)
        .Field("JumgTriggerObstacle", &AttackPulse::JumgTriggerObstacle)
        .Field("JumgTriggerPlayer", &AttackPulse::JumgTriggerPlayer)
        .Op("UpdateSpeed", &AttackPulse::UpdateSpeed)
        .Op("ColliderFalse", &AttackPulse::ColliderFalse)
        .Op("ColliderTrue", &AttackPulse::ColliderTrue)
        .Op("ColliderJumpObstacleFalse", &AttackPulse::ColliderJumpObstacleFalse)
        .Op("ColliderJumpObstacleTrue", &AttackPulse::ColliderJumpObstacleTrue)
        .Op("ColliderJumpPlayerFalse", &AttackPulse::ColliderJumpPlayerFalse)
        .Op("ColliderJumpPlayerTrue", &AttackPulse::ColliderJumpPlayerTrue);
}

void AttackPulse::Start() {
    // Beginning with the dead step means that with attackCd 1.0 the strike region first goes live
    // 1 s after Start.
    ColliderFalse();
    // A jump region the template does not have never starts its cycle.
    if (JumgTriggerObstacle) ColliderJumpObstacleFalse();
    if (JumgTriggerPlayer) ColliderJumpPlayerFalse();
}

void AttackPulse::UpdateSpeed() {
    // Only the dead times shrink, kLiveTime does not: attackCd 1.0 gives a cycle of 0.55 s instead
    // of 1.05 s.
    attackCd /= 2.0f;
    JumpObstacleCd /= 2.0f;
    JumpPlayerCd /= 2.0f;
}

void AttackPulse::ColliderFalse() {
    SwitchCollider(attackTrigger, false);
    Invoke("ColliderTrue", attackCd);
}

void AttackPulse::ColliderTrue() {
    SwitchCollider(attackTrigger, true);
    Invoke("ColliderFalse", kLiveTime);
}

void AttackPulse::ColliderJumpObstacleFalse() {
    SwitchCollider(JumgTriggerObstacle, false);
    Invoke("ColliderJumpObstacleTrue", JumpObstacleCd);
}

void AttackPulse::ColliderJumpObstacleTrue() {
    SwitchCollider(JumgTriggerObstacle, true);
    Invoke("ColliderJumpObstacleFalse", kLiveTime);
}

void AttackPulse::ColliderJumpPlayerFalse() {
    SwitchCollider(JumgTriggerPlayer, false);
    Invoke("ColliderJumpPlayerTrue", JumpPlayerCd);
}

void AttackPulse::ColliderJumpPlayerTrue() {
    SwitchCollider(JumgTriggerPlayer, true);
    Invoke("ColliderJumpPlayerFalse", kLiveTime);
}

ES_REGISTER(EnemyAttackWithAnim)
ES_REGISTER(EnemyAttackWithAnimWhenControlled)

}  // namespace es::game
