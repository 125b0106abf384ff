#include "enemies/EnemyAttackWithAnim.h"

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace es::game {

namespace {

void SwitchCollider(const platform::Ref<platform::Collider2D>& collider, bool on) {
    if (platform::Collider2D* c = collider.get()) c->SetEnabled(on);
}

}  // namespace

void EnemyAttackWithAnim::Describe(platform::TypeBuilder& t) {
    t.Field("attackCd", &EnemyAttackWithAnim::attackCd)
        .Field("JumpObstacleCd", &EnemyAttackWithAnim::JumpObstacleCd)
        .Field("JumpPlayerCd", &EnemyAttackWithAnim::JumpPlayerCd)
        .Field("attackTrigger", &EnemyAttackWithAnim::attackTrigger)
        .Field("JumgTriggerObstacle", &EnemyAttackWithAnim::JumgTriggerObstacle)
        .Field("JumgTriggerPlayer", &EnemyAttackWithAnim::JumgTriggerPlayer)
        .Op("UpdateSpeed", &EnemyAttackWithAnim::UpdateSpeed)
        .Op("ColliderFalse", &EnemyAttackWithAnim::ColliderFalse)
        .Op("ColliderTrue", &EnemyAttackWithAnim::ColliderTrue)
        .Op("ColliderJumpObstacleFalse", &EnemyAttackWithAnim::ColliderJumpObstacleFalse)
        .Op("ColliderJumpObstacleTrue", &EnemyAttackWithAnim::ColliderJumpObstacleTrue)
        .Op("ColliderJumpPlayerFalse", &EnemyAttackWithAnim::ColliderJumpPlayerFalse)
        .Op("ColliderJumpPlayerTrue", &EnemyAttackWithAnim::ColliderJumpPlayerTrue);
}

void EnemyAttackWithAnim::Start() {
    ColliderFalse();
    // A jump region the template does not have never starts its cycle.
    if (JumgTriggerObstacle) ColliderJumpObstacleFalse();
    if (JumgTriggerPlayer) ColliderJumpPlayerFalse();
}

void EnemyAttackWithAnim::UpdateSpeed() {
    attackCd /= 2.0f;
    JumpObstacleCd /= 2.0f;
    JumpPlayerCd /= 2.0f;
}

void EnemyAttackWithAnim::ColliderFalse() {
    SwitchCollider(attackTrigger, false);
    Invoke("ColliderTrue", attackCd);
}

void EnemyAttackWithAnim::ColliderTrue() {
    SwitchCollider(attackTrigger, true);
    Invoke("ColliderFalse", kLiveTime);
}

void EnemyAttackWithAnim::ColliderJumpObstacleFalse() {
    SwitchCollider(JumgTriggerObstacle, false);
    Invoke("ColliderJumpObstacleTrue", JumpObstacleCd);
}

void EnemyAttackWithAnim::ColliderJumpObstacleTrue() {
    SwitchCollider(JumgTriggerObstacle, true);
    Invoke("ColliderJumpObstacleFalse", kLiveTime);
}

void EnemyAttackWithAnim::ColliderJumpPlayerFalse() {
    SwitchCollider(JumgTriggerPlayer, false);
    Invoke("ColliderJumpPlayerTrue", JumpPlayerCd);
}

void EnemyAttackWithAnim::ColliderJumpPlayerTrue() {
    SwitchCollider(JumgTriggerPlayer, true);
    Invoke("ColliderJumpPlayerFalse", kLiveTime);
}

ES_REGISTER(EnemyAttackWithAnim)

}  // namespace es::game
