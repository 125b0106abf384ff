/*
 * Turns a touch on the strike region into a delayed hit on the heroine. Start looks up the objects
 * involved and scales the damage once; Update keeps the facing and the deflect flag current. Entry
 * of a collider whose object has Damage starts the swing, and Attack, run later or at once, rolls
 * the hit, applies it, logs the loss and knocks her back. Attack reads the fields as they stand
 * when it runs, not as they were at the swing.
 */
#include "enemies/EnemyAttackTrigger.h"

#include "combat/CombatLog.h"
#include "combat/Damage.h"
#include "combat/EnemyHealth.h"
#include "economy/Inventory.h"
#include "enemies/EnemyAttackScaling.h"
#include "enemies/EnemyWalk.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"
#include "platform/scene/GameObject.h"

namespace es::game {

using platform::FindComponentOn;
using platform::GameObject;

void EnemyAttackTrigger::Describe(platform::TypeBuilder& t) {
    t.Field("damage", &EnemyAttackTrigger::damage)
        .Field("CritChancePer", &EnemyAttackTrigger::CritChancePer)
        .Field("CritDamagePer", &EnemyAttackTrigger::CritDamagePer)
        .Field("offKnockBack", &EnemyAttackTrigger::offKnockBack)
        .Field("anim", &EnemyAttackTrigger::anim)
        .Field("rbplayer", &EnemyAttackTrigger::rbplayer)
        .Field("rbmob", &EnemyAttackTrigger::rbmob)
        .Field("facingRight", &EnemyAttackTrigger::facingRight)
        .Field("AttackCdStun", &EnemyAttackTrigger::AttackCdStun)
        .Field("ForceSide", &EnemyAttackTrigger::ForceSide)
        .Field("ForceUp", &EnemyAttackTrigger::ForceUp)
        .Field("ForceJump", &EnemyAttackTrigger::ForceJump)
        .Field("AbsoluteCrit", &EnemyAttackTrigger::AbsoluteCrit)
        .Field("BossSound", &EnemyAttackTrigger::BossSound)
        .Field("BatSound", &EnemyAttackTrigger::BatSound)
        .Field("DeflectPotionUsed", &EnemyAttackTrigger::DeflectPotionUsed)
        .Field("stats", &EnemyAttackTrigger::stats)
        .Field("Character", &EnemyAttackTrigger::Character)
        .Field("statsMob", &EnemyAttackTrigger::statsMob)
        .Field("AttackSound", &EnemyAttackTrigger::AttackSound)
        .Field("DoNOtTriggerAnimation", &EnemyAttackTrigger::DoNOtTriggerAnimation)
        .Op("Attack", &EnemyAttackTrigger::Attack)
        .Op("AttackCdStunFalse", &EnemyAttackTrigger::AttackCdStunFalse);
}

void EnemyAttackTrigger::Start() {
    GameObject* parent = gameObject().parent();
    // The health sits on the parent, since this component is on a child region. This lookup and
    // those below replace whatever the template set.
    statsMob = FindComponentOn<EnemyHealth>(parent);
    Character = Find("Character");
    // BatSound wins when both sound flags are set.
    const char* sound = BatSound ? "BatAttack" : BossSound ? "AirAttackHit" : "KnightAttack";
    AttackSound = FindComponent<platform::AudioSource>(sound);
    rbplayer = FindComponentOn<platform::Rigidbody2D>(Character.get());
    EnemyAttackScaling::Scale(EnemyAttackScaling::ReadCoefficient(*this), damage, CritChancePer,
                              CritDamagePer, AbsoluteCrit);
}

void EnemyAttackTrigger::Update() {
    // Without a walk in the parents, facingRight keeps its last value.
    if (const EnemyWalk* walk = gameObject().GetComponentInParent(walk_)) facingRight = walk->facingRight;
    const Inventory* inventory = inventory_.get();
    // Looked up again on each update until an inventory is found; until then DeflectPotionUsed
    // stays as it was.
    if (!inventory) {
        inventory_ = FindComponent<Inventory>("Canvas");
        inventory = inventory_.get();
    }
    if (inventory) DeflectPotionUsed = inventory->NoNamePotionInUse;
}

void EnemyAttackTrigger::OnTriggerEnter2D(platform::Collider2D& other) {
    stats = other.gameObject().GetComponent<Damage>();
    // Damage on the entering object only decides whether to swing; the hit itself goes to
    // Character.
    if (!stats) return;
    if (platform::AudioSource* sound = AttackSound.get()) sound->Play();
    if (DoNOtTriggerAnimation) {
        Attack();
        return;
    }
    if (platform::Animator* a = anim.get()) a->SetTrigger("Attacking");
    // The sound and animation start now, while the roll, the damage and the knock-back all wait
    // for the wind-up.
    Invoke("Attack", kWindUp);
}

void EnemyAttackTrigger::Attack() {
    const EnemyHitRoll hit = EnemyHitRoll::Roll(random(), damage, CritChancePer, CritDamagePer);
    Damage* heroine = FindComponentOn<Damage>(Character.get());
    // Null unless the potion is in use, which turns off both self-hits below. One roll serves both
    // sides, so the enemy takes the same amount and the same kind of hit as the heroine.
    EnemyHealth* self = DeflectPotionUsed ? statsMob.get() : nullptr;
    const float before = heroine ? heroine->currenthealth : 0.0f;
    if (hit.critical) {
        if (heroine) heroine->ChangeHealthCrit(hit.amount);
        if (self) self->ChangeHealthCrit(hit.amount);
    } else {
        if (heroine) heroine->ChangeHealth(hit.amount);
        if (self) self->ChangeHealth(hit.amount);
    }
    if (heroine) {
        // The kind is the enemy's own object, the root of this strike region.
        const platform::GameObject* enemy = &gameObject();
        while (enemy->parent()) enemy = enemy->parent();
        // Read after the hit, so it is the health actually lost; a rise in health is logged as 0.
        const float lost = before - heroine->currenthealth;
        engine().Get<CombatLog>().Taken(enemy->name(), lost > 0.0f ? lost : 0.0f);
    }

    // Leaving here skips the pause flag and the enemy's hop as well as the push on her.
    if (offKnockBack) return;
    // She is pushed the way the enemy faces: facing left with ForceSide 10000 gives -10000 along
    // x.
    const float forward = facingRight ? 1.0f : -1.0f;
    if (platform::Rigidbody2D* body = rbplayer.get()) {
        body->AddImpulse({0.0f, ForceUp});
        body->AddForce({forward * ForceSide, 0.0f});
    }
    AttackCdStun = true;
    Invoke("AttackCdStunFalse", kPauseFlagLength);
    if (platform::Rigidbody2D* body = rbmob.get()) body->AddForce({0.0f, ForceJump});
}

void EnemyAttackTrigger::AttackCdStunFalse() {
    AttackCdStun = false;
}

ES_REGISTER(EnemyAttackTrigger)

}  // namespace es::game
