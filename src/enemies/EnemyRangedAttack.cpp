/*
 * Fires projectiles at a target in range, with an ordinary shot per CastEvery and, for boosted
 * shooters, a periodic burst. Each component's Start finds the animator and a first target, and
 * its Update hands the frame time to Fire, which advances the timers and calls Shot. A burst ends
 * through the delayed OffBoostedAttack, which clears the count Fire tests.
 */
#include "enemies/EnemyRangedAttack.h"

#include "enemies/ControlledHit.h"
#include "platform/presentation/Animator.h"

namespace es::game {

void RangedShooter::DescribeShooter(platform::TypeBuilder& t) {
    t.Field("target", &RangedShooter::target)
        .Field("distance", &RangedShooter::distance)
        .Field("CastEvery", &RangedShooter::CastEvery)
        .Field("timer", &RangedShooter::timer)
        .Field("timerForBoostedAttack", &RangedShooter::timerForBoostedAttack)
        .Field("timerForBoostedAttackCooldown", &RangedShooter::timerForBoostedAttackCooldown)
        .Field("BoostedAttack", &RangedShooter::BoostedAttack)
        .Field("Projectile", &RangedShooter::Projectile)
        .Field("anim", &RangedShooter::anim)
        .Op("OffBoostedAttack", &RangedShooter::OffBoostedAttack);
}

// Shot checks the result, so a shooter without an animator still fires.
void RangedShooter::FindAnimator() {
    anim = platform::FindComponentOn<platform::Animator>(gameObject().parent());
}

void RangedShooter::Fire(float dt) {
    const platform::GameObject* goal = target.get();
    // Out of range the timers pause rather than clear: with timer at 1.5 and CastEvery 2, the shot
    // comes 0.5 s after the target returns.
    if (!goal || platform::Distance(transform().position(), goal->transform().position()) > distance) return;
    timer += dt;
    const float burstAt = CastEvery * kPeriodsBeforeBurst;
    if (BoostedAttack) {
        timerForBoostedAttack += dt;
        if (timerForBoostedAttack >= burstAt) {
            timerForBoostedAttackCooldown += dt;
            if (timerForBoostedAttackCooldown >= kBurstSpacing) {
                Shot();
                timerForBoostedAttackCooldown = 0.0f;
            }
            // Asked again in every frame of the burst: the first call ends it, the
            // later ones hold the count at 0 for about one more second.
            Invoke("OffBoostedAttack", kBurstLength);
        }
    }
    // Past burstAt ordinary shots are withheld while timer keeps growing, so one is normally due
    // once the count is back at 0. With CastEvery 2, burstAt is 10 s.
    if (timer >= CastEvery && timerForBoostedAttack <= burstAt) {
        Shot();
        timer = 0.0f;
    }
}

void RangedShooter::Shot() {
    Instantiate(Projectile, transform().position(), platform::Rotation::Identity());
    if (platform::Animator* a = anim.get()) a->SetTrigger("Attacking");
}

void RangedShooter::OffBoostedAttack() {
    // The burst spacing timer keeps its remainder: 0.1 s left over brings the next burst's first
    // shot 0.1 s sooner.
    timerForBoostedAttack = 0.0f;
}

// ---- at the heroine ------------------------------------------------------------------------

void EnemyRangedAttack::Start() {
    FindAnimator();
    if (platform::GameObject* heroine = Find("Character")) target = heroine;
}

void EnemyRangedAttack::Update() {
    Fire(deltaTime());
}

void EnemyRangedAttack::Describe(platform::TypeBuilder& t) {
    DescribeShooter(t);
}

// ---- at another enemy, under mind control ----------------------------------------------------

void EnemyRangedAttackWhenControlled::Start() {
    FindAnimator();
    if (Find("Character")) target = FindPrey(*this);
}

void EnemyRangedAttackWhenControlled::Update() {
    // Unlike the walk, the shooter keeps its mark until that enemy is gone.
    if (!target) target = FindPrey(*this);
    // Fire tests the target itself, so a frame without prey leaves the timers untouched.
    Fire(deltaTime());
}

void EnemyRangedAttackWhenControlled::Describe(platform::TypeBuilder& t) {
    DescribeShooter(t);
}

ES_REGISTER(EnemyRangedAttack)
ES_REGISTER(EnemyRangedAttackWhenControlled)

}  // namespace es::game
