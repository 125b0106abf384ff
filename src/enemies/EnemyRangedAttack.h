// A ranged enemy's shooter (a child of the enemy). While its foe is within range
// it fires a projectile every CastEvery seconds and, when boosted, after every
// five such periods a one-second burst of a shot every 0.2 s. The ordinary
// shooter aims at the heroine; its twin, live while the heroine holds the enemy
// under mind control, aims at another enemy. The enemy's walk decides when the
// shooter child is active at all (not while backing off, not while stunned).
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"

namespace es::platform {
class Animator;
}

namespace es::game {

/// The firing rules both shooters share.
class RangedShooter : public platform::Behaviour {
  public:
    /// Seconds between two burst shots.
    static constexpr float kBurstSpacing = 0.2f;
    /// A burst phase begins once this many ordinary periods have been counted.
    static constexpr float kPeriodsBeforeBurst = 5.0f;
    /// Seconds after which a burst phase is called off.
    static constexpr float kBurstLength = 1.0f;

    /// What it shoots at.
    platform::Ref<platform::GameObject> target;
    /// It fires only while the target is this close.
    float distance = 20.0f;
    /// Seconds between ordinary shots.
    float CastEvery = 2.0f;
    /// Seconds since the last ordinary shot, counted only in range.
    float timer = 0.0f;
    /// Seconds counted toward the next burst.
    float timerForBoostedAttack = 0.0f;
    /// Seconds since the last burst shot.
    float timerForBoostedAttackCooldown = 0.0f;
    bool BoostedAttack = false;
    /// The projectile each shot creates.
    platform::TemplateRef Projectile;
    /// The enemy's animator: "Attacking" at every shot.
    platform::Ref<platform::Animator> anim;

    /// Delayed call: the burst count starts again.
    void OffBoostedAttack();

  protected:
    static void DescribeShooter(platform::TypeBuilder& t);
    /// The enemy's animator, from the parent object.
    void FindAnimator();
    /// One frame of the firing rules, when the target is present.
    void Fire(float dt);

  private:
    void Shot();
};

class EnemyRangedAttack : public RangedShooter {
    ES_COMPONENT(EnemyRangedAttack)

    void Start() override;
    void Update() override;

    static void Describe(platform::TypeBuilder& t);
};

class EnemyRangedAttackWhenControlled : public RangedShooter {
    ES_COMPONENT(EnemyRangedAttackWhenControlled)

    void Start() override;
    void Update() override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
