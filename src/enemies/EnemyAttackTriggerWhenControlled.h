// The strike region of an enemy under the heroine's mind control (the child
// "AttackWhenControlled"). When another enemy is inside while the region is
// live, the blow lands at once, with no wind-up: it may be critical, knocks the
// victim back and makes the striker pause, as its ordinary strike does to her.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::platform {
class Animator;
class AudioSource;
class Rigidbody2D;
}  // namespace es::platform

namespace es::game {

class EnemyHealth;
class EnemyWalk;

class EnemyAttackTriggerWhenControlled : public platform::Behaviour {
    ES_COMPONENT(EnemyAttackTriggerWhenControlled)

    /// How long AttackCdStun stays up after a knock-back.
    static constexpr float kPauseFlagLength = 0.1f;

    /// Hit amount before the sign; grown when created.
    float damage = 10.0f;
    /// Percent; grown and capped when created.
    float CritChancePer = 0.0f;
    /// Extra damage of a critical hit in percent; grown and capped when created.
    float CritDamagePer = 100.0f;
    bool offKnockBack = false;
    platform::Ref<platform::Animator> anim;
    /// The controlled enemy's own body, which hops after a knock-back.
    platform::Ref<platform::Rigidbody2D> rbmob;
    /// The body of the last object that entered the region.
    platform::Ref<platform::Rigidbody2D> rbmobWhomAttacked;
    bool facingRight = false;
    /// Up for a moment after a knock-back; the enemy's walk turns it into its pause.
    bool AttackCdStun = false;
    float ForceSide = 10000.0f;
    float ForceUp = 1000.0f;
    float ForceJump = 100.0f;
    /// The health of the last object that entered the region.
    platform::Ref<EnemyHealth> stats;
    bool BatSound = false;
    platform::Ref<platform::AudioSource> AttackSound;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    void AttackCdStunFalse();

    static void Describe(platform::TypeBuilder& t);

  private:
    platform::InParentMemo<EnemyWalk> walk_;
};

}  // namespace es::game
