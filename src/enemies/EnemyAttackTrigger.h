// An enemy's melee strike region (the child "Attack (1)"). When the heroine is
// inside while the region is live, the enemy swings: after a short wind-up the
// hit lands, may be critical, knocks her back and makes the enemy pause; under
// the heroine's deflect potion the enemy takes the same hit.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::platform {
class Animator;
class AudioSource;
class Rigidbody2D;
}  // namespace es::platform

namespace es::game {

class Damage;
class EnemyHealth;
class EnemyWalk;
class Inventory;

class EnemyAttackTrigger : public platform::Behaviour {
    ES_COMPONENT(EnemyAttackTrigger)

    /// Seconds between the swing and the hit landing; the swing is never called off.
    static constexpr float kWindUp = 0.133f;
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
    platform::Ref<platform::Rigidbody2D> rbplayer;
    /// The enemy's own body, which hops after a knock-back.
    platform::Ref<platform::Rigidbody2D> rbmob;
    bool facingRight = false;
    /// Up for a moment after a knock-back; the enemy's walk turns it into its pause.
    bool AttackCdStun = false;
    float ForceSide = 10000.0f;
    float ForceUp = 1000.0f;
    float ForceJump = 100.0f;
    /// Raises the critical-chance cap from 80 to 100.
    bool AbsoluteCrit = false;
    bool BossSound = false;
    bool BatSound = false;
    bool DeflectPotionUsed = false;
    platform::Ref<Damage> stats;
    platform::Ref<platform::GameObject> Character;
    platform::Ref<EnemyHealth> statsMob;
    platform::Ref<platform::AudioSource> AttackSound;
    /// No swing animation and no wind-up: the hit lands on entry.
    bool DoNOtTriggerAnimation = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    // ---- delayed calls ----
    void Attack();
    void AttackCdStunFalse();

    static void Describe(platform::TypeBuilder& t);

  private:
    platform::Ref<Inventory> inventory_;
    platform::InParentMemo<EnemyWalk> walk_;
};

}  // namespace es::game
