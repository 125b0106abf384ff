/*
 * Carries a projectile from launch to removal. Each kind's Start finds the body and a target, sets
 * the velocity once, grows the hit values and schedules the removal; nothing here steers it
 * afterwards. Trigger entries then drive it: HitFoe decides whether the struck object is this
 * kind's foe and deals the hit, while the shared code handles bursts and removal.
 */
#include "enemies/ProjectileEnemy.h"

#include "combat/CombatLog.h"
#include "combat/Damage.h"
#include "combat/EnemyHealth.h"
#include "enemies/ControlledHit.h"
#include "enemies/EnemyAttackScaling.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Engine.h"

namespace es::game {

void EnemyProjectile::DescribeProjectile(platform::TypeBuilder& t) {
    t.Field("target", &EnemyProjectile::target)
        .Field("rb", &EnemyProjectile::rb)
        .Field("speed", &EnemyProjectile::speed)
        .Field("lifeTime", &EnemyProjectile::lifeTime)
        .Field("damage", &EnemyProjectile::damage)
        .Field("CritChancePer", &EnemyProjectile::CritChancePer)
        .Field("CritDamagePer", &EnemyProjectile::CritDamagePer)
        .Field("Explosion", &EnemyProjectile::Explosion)
        .Field("DestroyOnCollision", &EnemyProjectile::DestroyOnCollision)
        .Op("DestroyProjectile", &EnemyProjectile::DestroyProjectile);
}

// Both target and rb must be set before this runs, which is why each Start looks them up first.
// Without a target the body's velocity is left as it was.
void EnemyProjectile::Launch() {
    const platform::GameObject* goal = target.get();
    if (!goal) return;
    moveDirection = goal->transform().position().xy() - transform().position().xy();
    // Level flight toward the foe's side, whatever the height difference; exactly
    // above or below it there is no side to fly to.
    const float side = moveDirection.x > 0.0f ? 1.0f : moveDirection.x < 0.0f ? -1.0f : 0.0f;
    // With speed 8 and a foe at offset (-3, 2), side is -1 and the velocity becomes (-8, 0).
    if (platform::Rigidbody2D* body = rb.get()) body->velocity = {side * speed, 0.0f};
}

void EnemyProjectile::Grow() {
    const float c = EnemyAttackScaling::ReadCoefficient(*this);
    EnemyAttackScaling::Scale(c, damage, CritChancePer, CritDamagePer);
    // A factor of exactly 50 already pierces; below it the authored setting stands.
    if (c >= kPiercingCoefficient) DestroyOnCollision = false;
}

void EnemyProjectile::OnTriggerEnter2D(platform::Collider2D& other) {
    // Two things entered in one physics step: a projectile already on its way out is spent.
    if (IsDestroying()) return;
    platform::GameObject& struck = other.gameObject();
    if (HitFoe(struck)) {
        Burst();
        // A piercing projectile bursts on its foe yet lives on, so it can still hit another foe or
        // end at a wall.
        if (DestroyOnCollision) DestroyProjectile();
    }
    // Ground and walls end it; the invisible regions of other objects (an enemy's
    // strike and hop regions are untagged too) do not.
    if (!IsDestroying() && !other.isTrigger && struck.CompareTag("Untagged")) {
        Burst();
        DestroyProjectile();
    }
}

void EnemyProjectile::Burst() {
    Instantiate(Explosion, transform().position(), platform::Rotation::Identity());
}

void EnemyProjectile::DestroyProjectile() {
    DestroyObject(&gameObject());
}

// ---- at the heroine ------------------------------------------------------------------------

void ProjectileEnemy::Start() {
    rb = GetComponent<platform::Rigidbody2D>();
    target = Find("Character");
    Launch();
    // Bounds the life of a projectile that never hits anything, and of a piercing one.
    Invoke("DestroyProjectile", lifeTime);
    Grow();
}

// The foe is known by its Damage component, not by a tag.
bool ProjectileEnemy::HitFoe(platform::GameObject& struck) {
    Damage* heroine = struck.GetComponent<Damage>();
    if (!heroine) return false;
    const EnemyHitRoll hit = EnemyHitRoll::Roll(random(), damage, CritChancePer, CritDamagePer);
    // The loss is measured on her health around the call rather than taken from the roll, so the
    // log gets what she really lost: 50 down to 38 logs 12, and unchanged or higher health logs 0.
    const float before = heroine->currenthealth;
    if (hit.critical)
        heroine->ChangeHealthCrit(hit.amount);
    else
        heroine->ChangeHealth(hit.amount);
    const float lost = before - heroine->currenthealth;
    engine().Get<CombatLog>().Taken(gameObject().name(), lost > 0.0f ? lost : 0.0f);
    return true;
}

void ProjectileEnemy::Describe(platform::TypeBuilder& t) {
    DescribeProjectile(t);
}

// ---- at the other enemies, under mind control ------------------------------------------------

void ProjectileEnemyWhenControlled::Start() {
    Invoke("DestroyProjectile", lifeTime);
    rb = GetComponent<platform::Rigidbody2D>();
    target = FindPrey(*this);
    Launch();
    Grow();
}

bool ProjectileEnemyWhenControlled::HitFoe(platform::GameObject& struck) {
    EnemyHealth* enemy = struck.GetComponent<EnemyHealth>();
    // Anything without an EnemyHealth of its own is no foe, so the projectile passes it unless it
    // is solid and untagged.
    if (!enemy) return false;
    HitAnotherEnemy(*this, *enemy, damage, CritChancePer, CritDamagePer);
    return true;
}

void ProjectileEnemyWhenControlled::Describe(platform::TypeBuilder& t) {
    DescribeProjectile(t);
}

ES_REGISTER(ProjectileEnemy)
ES_REGISTER(ProjectileEnemyWhenControlled)

}  // namespace es::game
