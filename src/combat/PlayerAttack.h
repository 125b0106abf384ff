// The heroine's staff strike. The strike button requests a strike; the next
// frame step starts it if none is under way: the strike region opens for a
// moment, the cooldown runs and the "Attacking" animation plays. With the
// double-strike perk, half of the strikes are repeated by a copy of her.
// A dead heroine does not strike: from the moment her health is gone until the
// revive (or the next battle) requests are dropped and the region stays shut.
#pragma once

#include "enemies/AnimatorBool.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"

namespace es::platform {
class Animator;
class AudioSource;
class Collider2D;
}  // namespace es::platform

namespace es::game {

class Damage;

class PlayerAttack : public platform::Behaviour {
    ES_COMPONENT(PlayerAttack)

    /// A strike is under way.
    bool attacking = false;
    /// Cooldown left of the current strike.
    float attackTimer = 0.0f;
    /// Seconds from a strike's start until the next may start.
    float attackCd = 0.5f;
    /// The strike region; it can hit only while enabled.
    platform::Ref<platform::Collider2D> attackTrigger;
    /// A strike has been requested and not yet taken.
    bool Activator = false;
    platform::Ref<platform::Animator> anim;
    /// The strike sound, the object "BaseAttack".
    platform::Ref<platform::AudioSource> BaseAttack;
    /// The perk flag from the store; on only at exactly 1.
    int MeleeAttackDoubleStrike = 0;
    platform::TemplateRef MerixsCopy;
    /// Where the copy appears.
    platform::Ref<platform::GameObject> SpawnPoint;

    void Start() override;
    void Update() override;

    /// The strike button. A request lives 0.01 s; one made while a strike is under way is dropped.
    void Attack();

    // ---- delayed calls ----
    void Off();
    void ActivateOff();
    void SpawnMerixsCopy();

    static void Describe(platform::TypeBuilder& t);

  private:
    void SetRegionOpen(bool open) const;
    /// Her health on this object is gone (or its death has not been undone yet).
    bool Dead() const;

    /// Her health, asked of this object every frame.
    mutable platform::ComponentMemo<Damage> damage_;
    /// "Attacking", set every frame, told to the animator only when it changes.
    AnimatorBool attackingSent_;
};

}  // namespace es::game
