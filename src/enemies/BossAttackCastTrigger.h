// A boss's spell (the child "BossCast"): when the heroine comes near, the boss
// plays its cast, and after the cast time its spell object is switched on for
// the spell time. Every approach casts again, even over a running cast.
#pragma once

#include "platform/scene/Component.h"

namespace es::platform {
class Animator;
class AudioSource;
}  // namespace es::platform

namespace es::game {

class BossAttackCastTrigger : public platform::Behaviour {
    ES_COMPONENT(BossAttackCastTrigger)

    platform::Ref<platform::Animator> anim;
    float CastTime = 0.7f;
    float SpellTime = 1.2f;
    /// The spell object, inactive until cast.
    platform::Ref<platform::GameObject> BossAttack;
    platform::Ref<platform::AudioSource> AttackSound;

    void Start() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    /// The boss enrages: casts and spells take half as long.
    void UpdateSpeed();

    // ---- delayed calls ----
    void CastTrue();
    void CastFalse();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
