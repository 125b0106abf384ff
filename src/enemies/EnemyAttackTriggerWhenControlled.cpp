/*
 * Lets a controlled enemy strike other enemies. Start scales the values once and Update copies the
 * facing from the walk. An entering collider with EnemyHealth is hit in the same call through
 * HitAnotherEnemy, which rolls, applies and logs the blow; the knock-back and the pause flag
 * follow.
 */
#include "enemies/EnemyAttackTriggerWhenControlled.h"

#include "combat/EnemyHealth.h"
#include "enemies/ControlledHit.h"
#include "enemies/EnemyAttackScaling.h"
#include "enemies/EnemyWalk.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"

namespace es::game {

void EnemyAttackTriggerWhenControlled::Describe(platform::TypeBuilder& t) {
    t.Field("damage", &EnemyAttackTriggerWhenControlled::damage)
        .Field("CritChancePer", &EnemyAttackTriggerWhenControlled::CritChancePer)
        .Field("CritDamagePer", &EnemyAttackTriggerWhenControlled::CritDamagePer)
        .Field("offKnockBack", &EnemyAttackTriggerWhenControlled::offKnockBack)
        .Field("anim", &EnemyAttackTriggerWhenControlled::anim)
        .Field("rbmob", &EnemyAttackTriggerWhenControlled::rbmob)
        .Field("rbmobWhomAttacked", &EnemyAttackTriggerWhenControlled::rbmobWhomAttacked)
        .Field("facingRight", &EnemyAttackTriggerWhenControlled::facingRight)
        .Field("AttackCdStun", &EnemyAttackTriggerWhenControlled::AttackCdStun)
        .Field("ForceSide", &EnemyAttackTriggerWhenControlled::ForceSide)
        .Field("ForceUp", &EnemyAttackTriggerWhenControlled::ForceUp)
        .Field("ForceJump", &EnemyAttackTriggerWhenControlled::ForceJump)
        .Field("stats", &EnemyAttackTriggerWhenControlled::stats)
        .Field("BatSound", &EnemyAttackTriggerWhenControlled::BatSound)
        .Field("AttackSound", &EnemyAttackTriggerWhenControlled::AttackSound)
        .Op("AttackCdStunFalse", &EnemyAttackTriggerWhenControlled::AttackCdStunFalse);
}

void EnemyAttackTriggerWhenControlled::Start() {
    AttackSound = FindComponent<platform::AudioSource>(BatSound ? "BatAttack" : "KnightAttack");
    // absoluteCrit is left at its default, so the critical chance is capped at 80 here.
    EnemyAttackScaling::Scale(EnemyAttackScaling::ReadCoefficient(*this), damage, CritChancePer,
                              CritDamagePer);
}

void EnemyAttackTriggerWhenControlled::Update() {
    if (const EnemyWalk* walk = gameObject().GetComponentInParent(walk_)) facingRight = walk->facingRight;
}

void EnemyAttackTriggerWhenControlled::OnTriggerEnter2D(platform::Collider2D& other) {
    platform::GameObject& victim = other.gameObject();
    // Both references are replaced on every entry, even by an object without health, so they may
    // become null while the region is live.
    rbmobWhomAttacked = victim.GetComponent<platform::Rigidbody2D>();
    stats = victim.GetComponent<EnemyHealth>();
    EnemyHealth* health = stats.get();
    // Anything without EnemyHealth is ignored before the sound, the animation and the blow.
    if (!health) return;
    platform::Play(AttackSound);
    if (platform::Animator* a = anim.get()) a->SetTrigger("Attacking");
    HitAnotherEnemy(*this, *health, damage, CritChancePer, CritDamagePer);

    // With offKnockBack set the blow still counts, but there is no push, no pause flag and no hop.
    if (offKnockBack) return;
    const float forward = facingRight ? 1.0f : -1.0f;
    // A victim without a body is not pushed, yet the striker still pauses and hops.
    if (platform::Rigidbody2D* body = rbmobWhomAttacked.get()) {
        body->AddImpulse({0.0f, ForceUp});
        // The sideways push follows the striker's facing, not the victim's position: with
        // ForceSide 10000 it is 10000 facing right and -10000 facing left.
        body->AddForce({forward * ForceSide, 0.0f});
    }
    AttackCdStun = true;
    // Lowers the flag again by the Op name registered in Describe, so the two strings must stay
    // equal.
    Invoke("AttackCdStunFalse", kPauseFlagLength);
    if (platform::Rigidbody2D* body = rbmob.get()) body->AddForce({0.0f, ForceJump});
}

void EnemyAttackTriggerWhenControlled::AttackCdStunFalse() {
    AttackCdStun = false;
}

ES_REGISTER(EnemyAttackTriggerWhenControlled)

}  // namespace es::game
