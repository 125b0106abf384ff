// The bite of the heroine's bat familiar, on the bat's bite region: every enemy
// that comes into it is bitten for a tenth of her maximum mana (with her critical
// chance and the damage potion) and knocked back, and the bat hops up from it.
#pragma once

#include "platform/presentation/Audio.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::platform {
class Animator;
class Collider2D;
class Rigidbody2D;
}  // namespace es::platform

namespace es::game {

class EnemyHealth;
class EnemyWalk;

class FeatureBatAttackTrigger : public platform::Behaviour {
    ES_COMPONENT(FeatureBatAttackTrigger)

    /// Bite damage; a tenth of the heroine's maximum mana when created.
    float damage = 10.0f;
    float CritChancePer = 0.0f;
    float CritDamagePer = 100.0f;
    /// The heroine's maximum mana when the bat was created.
    float Mana = 0.0f;
    /// The damage potion as it was when the bat was created.
    bool damageX2 = false;
    /// When set, bites do not push anything.
    bool offKnockBack = false;
    /// The bat's animator: "Attacking" fires at each bite.
    platform::Ref<platform::Animator> anim;
    /// The bat's own body, lifted at each bite.
    platform::Ref<platform::Rigidbody2D> rbmob;
    /// The body of the last object that came into the region.
    platform::Ref<platform::Rigidbody2D> rbmobWhomAttacked;
    /// The bat's facing, copied every frame from its EnemyWalk.
    bool facingRight = false;
    /// Declared with the others; the bite keeps no pause.
    bool AttackCdStun = false;
    float ForceSide = 10000.0f;
    float ForceUp = 1000.0f;
    float ForceJump = 100.0f;
    /// The last enemy bitten.
    platform::Ref<EnemyHealth> stats;
    /// "BatAttack" when set, else "KnightAttack".
    bool BatSound = false;
    platform::Ref<platform::AudioSource> AttackSound;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    /// Bites the last bitten enemy again, without the potion; for an animation event
    /// (nothing in the game's code calls it).
    void Attack();

    static void Describe(platform::TypeBuilder& t);

  private:
    /// The creation step's reads, made at the first contact if that comes before Start.
    void Prepare();
    void KnockBack();
    bool prepared_ = false;
    platform::InParentMemo<EnemyWalk> walk_;
};

}  // namespace es::game
