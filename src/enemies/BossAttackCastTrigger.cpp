/*
 * Runs a boss's spell as a chain of delayed calls: a touch starts the animation, CastTrue switches
 * the spell on after CastTime, and CastFalse switches it off after SpellTime. The calls are made
 * by name, so the strings must follow any renaming of the methods.
 */
#include "enemies/BossAttackCastTrigger.h"

#include "combat/Damage.h"
#include "platform/physics/Collider2D.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void BossAttackCastTrigger::Describe(platform::TypeBuilder& t) {
    t.Field("anim", &BossAttackCastTrigger::anim)
        .Field("CastTime", &BossAttackCastTrigger::CastTime)
        .Field("SpellTime", &BossAttackCastTrigger::SpellTime)
        .Field("BossAttack", &BossAttackCastTrigger::BossAttack)
        .Field("AttackSound", &BossAttackCastTrigger::AttackSound)
        .Op("UpdateSpeed", &BossAttackCastTrigger::UpdateSpeed)
        .Op("CastTrue", &BossAttackCastTrigger::CastTrue)
        .Op("CastFalse", &BossAttackCastTrigger::CastFalse);
}

void BossAttackCastTrigger::Start() {
    AttackSound = FindComponent<platform::AudioSource>("BossAttack");
}

void BossAttackCastTrigger::OnTriggerEnter2D(platform::Collider2D& other) {
    // Only an object that carries Damage itself starts a cast.
    if (!other.gameObject().GetComponent<Damage>()) return;
    if (platform::Animator* a = anim.get()) a->SetTrigger("Attacking");
    Invoke("CastTrue", CastTime);
}

// Halves the current values, so each further call halves again: CastTime goes 0.7, 0.35, 0.175. A
// cast still waiting for CastTrue already gets the shorter SpellTime.
void BossAttackCastTrigger::UpdateSpeed() {
    CastTime /= 2.0f;
    SpellTime /= 2.0f;
}

void BossAttackCastTrigger::CastTrue() {
    if (platform::GameObject* spell = BossAttack.get()) spell->SetActive(true);
    if (platform::AudioSource* sound = AttackSound.get()) sound->Play();
    Invoke("CastFalse", SpellTime);
}

void BossAttackCastTrigger::CastFalse() {
    if (platform::GameObject* spell = BossAttack.get()) spell->SetActive(false);
}

ES_REGISTER(BossAttackCastTrigger)

}  // namespace es::game
