// The pulse of an enemy's melee: its strike region is live for a moment once
// per attack period, so a heroine standing in front of it is struck once per
// period. The two jump regions of the enemy pulse the same way, each with its
// own period.
#pragma once

#include "platform/scene/Component.h"

namespace es::platform {
class Collider2D;
}

namespace es::game {

class EnemyAttackWithAnim : public platform::Behaviour {
    ES_COMPONENT(EnemyAttackWithAnim)

    /// Seconds every region stays live per pulse.
    static constexpr float kLiveTime = 0.05f;

    /// Seconds the strike region stays dead between pulses.
    float attackCd = 1.0f;
    float JumpObstacleCd = 0.3f;
    float JumpPlayerCd = 1.0f;
    platform::Ref<platform::Collider2D> attackTrigger;
    platform::Ref<platform::Collider2D> JumgTriggerObstacle;
    platform::Ref<platform::Collider2D> JumgTriggerPlayer;

    void Start() override;

    /// The enemy enrages: every period is halved from its next dead step on.
    void UpdateSpeed();

    // ---- delayed calls: the three cycles ----
    void ColliderFalse();
    void ColliderTrue();
    void ColliderJumpObstacleFalse();
    void ColliderJumpObstacleTrue();
    void ColliderJumpPlayerFalse();
    void ColliderJumpPlayerTrue();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
