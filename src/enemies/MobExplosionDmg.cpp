/*
 * Deals a blast's damage to what enters its trigger, then throws a body upward. The base class
 * scales the damage and critical values once, and the two subclasses differ in whom they hurt: one
 * looks for Damage, the other for EnemyHealth. Both roll the hit from the scaled values and pick
 * the critical or the plain health change by the result.
 */
#include "enemies/MobExplosionDmg.h"

#include "combat/CombatLog.h"
#include "combat/Damage.h"
#include "combat/EnemyHealth.h"
#include "enemies/EnemyAttackScaling.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace es::game {

using platform::FindComponentOn;
using platform::GameObject;
using platform::Rigidbody2D;

// ---- shared ---------------------------------------------------------------------------------

void EnemyBlast::Describe(platform::TypeBuilder& t) {
    t.Field("damage", &EnemyBlast::damage)
        .Field("CritChancePer", &EnemyBlast::CritChancePer)
        .Field("CritDamagePer", &EnemyBlast::CritDamagePer);
}

void EnemyBlast::Start() {
    Prepare();
}

// Reached from Start and from each touch, whichever comes first. Scale changes the three fields in
// place, so without the flag each touch would scale them again.
void EnemyBlast::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    PrepareTarget();
    EnemyAttackScaling::Scale(EnemyAttackScaling::ReadCoefficient(*this), damage, CritChancePer,
                              CritDamagePer);
}

// ---- the enemies' blast ------------------------------------------------------------------------

void MobExplosionDmg::Describe(platform::TypeBuilder& t) {
    EnemyBlast::Describe(t);
    t.Field("rbplayer", &MobExplosionDmg::rbplayer);
}

void MobExplosionDmg::PrepareTarget() {
    rbplayer = FindComponent<Rigidbody2D>("Character");
}

void MobExplosionDmg::OnTriggerEnter2D(platform::Collider2D& other) {
    // A touch may arrive before Start; without this call it would hit with unscaled values and no
    // body to throw.
    Prepare();
    Damage* heroine = other.gameObject().GetComponent<Damage>();
    if (!heroine) return;
    // The loss is measured on her health, not taken from hit.amount, so the log shows what she
    // really lost.
    const float before = heroine->currenthealth;
    const EnemyHitRoll hit = EnemyHitRoll::Roll(random(), damage, CritChancePer, CritDamagePer);
    if (hit.critical)
        heroine->ChangeHealthCrit(hit.amount);
    else
        heroine->ChangeHealth(hit.amount);
    // The battle report counts what hurt her by kind: the blast's own name.
    const float lost = before - heroine->currenthealth;
    // Health going from 50 to 38 is logged as 12; if it did not fall, 0 is logged.
    engine().Get<CombatLog>().Taken(gameObject().name(), lost > 0.0f ? lost : 0.0f);
    // Pushes the body found by name in PrepareTarget, not one looked up on the collider that was
    // touched.
    if (Rigidbody2D* body = rbplayer.get()) body->AddForce({0.0f, kThrowForce});
}

// ---- the controlled enemies' blast ---------------------------------------------------------------

void MobConExplosionDmg::Describe(platform::TypeBuilder& t) {
    EnemyBlast::Describe(t);
    t.Field("rbmob", &MobConExplosionDmg::rbmob);
}

void MobConExplosionDmg::OnTriggerEnter2D(platform::Collider2D& other) {
    Prepare();
    GameObject& victim = other.gameObject();
    EnemyHealth* enemy = victim.GetComponent<EnemyHealth>();
    if (!enemy) return;
    const EnemyHitRoll hit = EnemyHitRoll::Roll(random(), damage, CritChancePer, CritDamagePer);
    if (hit.critical)
        enemy->ChangeHealthCrit(hit.amount);
    else
        enemy->ChangeHealth(hit.amount);
    // Looked up anew for each victim, so rbmob holds the latest one. A victim without a body is
    // hurt but not thrown.
    rbmob = FindComponentOn<Rigidbody2D>(&victim);
    if (Rigidbody2D* body = rbmob.get()) body->AddForce({0.0f, kThrowForce});
}

ES_REGISTER(MobExplosionDmg)
ES_REGISTER(MobConExplosionDmg)

}  // namespace es::game
