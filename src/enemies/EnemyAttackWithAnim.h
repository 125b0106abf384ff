// The pulse of an enemy's melee: its strike region is live for a moment once
// per attack period, so a heroine standing in front of it is struck once per
// period. The two jump regions of the enemy pulse the same way, each with its
// own period. Under the heroine's mind control the twin takes over and pulses
// the controlled strike region instead, by the very same cycles.
#pragma once

#include "platform/scene/Component.h"

namespace es::platform {
class Collider2D;
}

namespace es::game {

/// The three pulse cycles both schedulers run.
class AttackPulse : public platform::Behaviour {
  public:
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

  protected:
    static void DescribePulse(platform::TypeBuilder& t);
};

class EnemyAttackWithAnim : public AttackPulse {
    ES_COMPONENT(EnemyAttackWithAnim)
    static void Describe(platform::TypeBuilder& t) { DescribePulse(t); }
};

/// Enabled only while the enemy is under mind control (its walk switches the two).
class EnemyAttackWithAnimWhenControlled : public AttackPulse {
    ES_COMPONENT(EnemyAttackWithAnimWhenControlled)
    static void Describe(platform::TypeBuilder& t) { DescribePulse(t); }
};

}  // namespace es::game
