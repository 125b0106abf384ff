/*
 * Bites enemies that touch the bat's trigger, with damage drawn from the heroine's maximum mana,
 * and pushes them away. A contact remembers the enemy and its body in stats and rbmobWhomAttacked;
 * Attack and KnockBack work from these later. Update keeps the facing current, which decides the
 * direction of the push.
 */
#include "combat/FeatureBatAttackTrigger.h"

#include "combat/EnemyHealth.h"
#include "combat/FeatureBatDestroy.h"
#include "combat/SpellHit.h"
#include "enemies/EnemyWalk.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Animator.h"
#include "progress/StoreKeys.h"

namespace es::game {

namespace {
const platform::AnimatorParam kAttackingParam("Attacking");
}

void FeatureBatAttackTrigger::Start() {
    Prepare();
}

// Runs once, from Start or from the first contact, so later changes of mana or potion do not reach
// this bat.
void FeatureBatAttackTrigger::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    Mana = HeroineMaxMana(*this, Mana);
    damageX2 = ReadDamagePotion(*this, damageX2);
    CritChancePer = keys::CritChancePer.Get(store(), CritChancePer);
    CritDamagePer = keys::CritDamagePer.Get(store(), CritDamagePer);
    // Mana must be read first: a maximum of 250 gives 25 damage.
    damage = Mana / 10.0f;
    AttackSound = FindComponent<platform::AudioSource>(BatSound ? "BatAttack" : "KnightAttack");
}

void FeatureBatAttackTrigger::Update() {
    // Without a walk on the bat or its parents the last facing stays.
    if (const EnemyWalk* walk = gameObject().GetComponentInParent(walk_)) facingRight = walk->facingRight;
}

void FeatureBatAttackTrigger::OnTriggerEnter2D(platform::Collider2D& other) {
    Prepare();
    platform::GameObject& bitten = other.gameObject();
    // Body and stats are replaced before the enemy check, so touching something without
    // EnemyHealth makes the bat forget its last enemy, and Attack then does nothing.
    rbmobWhomAttacked = other.attachedRigidbody();
    stats = bitten.GetComponent<EnemyHealth>();
    if (!stats) return;
    platform::Play(AttackSound);
    if (platform::Animator* a = anim.get()) a->SetTrigger(kAttackingParam);
    HitEnemy(*this, bitten, {damage, CritChancePer, CritDamagePer, damageX2, DamageKind::Bat});
    KnockBack();
}

// Repeats the bite on the remembered enemy without a new contact, sound or animation trigger.
void FeatureBatAttackTrigger::Attack() {
    EnemyHealth* enemy = stats.get();
    if (!enemy) return;
    // The same bite with the potion left out, as the bat's own animation would repeat it.
    HitEnemy(*this, enemy->gameObject(), {damage, CritChancePer, CritDamagePer, false, DamageKind::Bat});
    KnockBack();
}

void FeatureBatAttackTrigger::KnockBack() {
    if (offKnockBack) return;
    if (platform::Rigidbody2D* body = rbmobWhomAttacked.get()) {
        // The upward push is an impulse and the sideways one a force. With ForceSide at 200, a bat
        // facing left pushes with -200.
        body->AddImpulse({0.0f, ForceUp});
        body->AddForce({facingRight ? ForceSide : -ForceSide, 0.0f});
    }
    // The bat gets its own lift even when the enemy has no body to push; offKnockBack turns off
    // both.
    if (platform::Rigidbody2D* own = rbmob.get()) own->AddForce({0.0f, ForceJump});
}

void FeatureBatAttackTrigger::Describe(platform::TypeBuilder& t) {
    // A value given to damage here does not last, because Prepare overwrites it with a tenth of
    // Mana.
    t.Field("damage", &FeatureBatAttackTrigger::damage)
        .Field("CritChancePer", &FeatureBatAttackTrigger::CritChancePer)
        .Field("CritDamagePer", &FeatureBatAttackTrigger::CritDamagePer)
        .Field("Mana", &FeatureBatAttackTrigger::Mana)
        .Field("damageX2", &FeatureBatAttackTrigger::damageX2)
        .Field("offKnockBack", &FeatureBatAttackTrigger::offKnockBack)
        .Field("anim", &FeatureBatAttackTrigger::anim)
        .Field("rbmob", &FeatureBatAttackTrigger::rbmob)
        .Field("rbmobWhomAttacked", &FeatureBatAttackTrigger::rbmobWhomAttacked)
        .Field("facingRight", &FeatureBatAttackTrigger::facingRight)
        .Field("AttackCdStun", &FeatureBatAttackTrigger::AttackCdStun)
        .Field("ForceSide", &FeatureBatAttackTrigger::ForceSide)
        .Field("ForceUp", &FeatureBatAttackTrigger::ForceUp)
        .Field("ForceJump", &FeatureBatAttackTrigger::ForceJump)
        .Field("stats", &FeatureBatAttackTrigger::stats)
        .Field("BatSound", &FeatureBatAttackTrigger::BatSound)
        .Field("AttackSound", &FeatureBatAttackTrigger::AttackSound)
        .Op("Attack", &FeatureBatAttackTrigger::Attack);
}

ES_REGISTER(FeatureBatAttackTrigger)

}  // namespace es::game
