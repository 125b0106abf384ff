// The air-attack button: a press in the air, once per jump and with the mana for
// it, pays at once, makes the heroine heavy so that she drops onto the enemies,
// and switches on the dive object that waits for her landing. The staff is
// put away for a moment; with the "AirAttackImmunity" perk nothing hurts her
// from the press until the landing blast is over.
#pragma once

#include "abilities/CasterMana.h"
#include "platform/scene/Component.h"

namespace es::platform {
class Animator;
class AudioSource;
class Button;
class PlatformerController;
class Rigidbody2D;
}  // namespace es::platform

namespace es::game {

class ManaScript;

class AttackButton : public platform::Behaviour {
    ES_COMPONENT(AttackButton)

    /// Authored; the dive does not touch it.
    platform::Ref<platform::GameObject> AttackActivator;
    /// The dive object (carrying AttackFromAir), switched on by a press.
    platform::Ref<platform::GameObject> AttackFromAirActivator;
    /// A button whose component is switched back on 0.5 s after a press.
    platform::Ref<platform::Button> CoolDown;
    /// The movement and jump buttons, switched on by a press and again 0.75 s later.
    platform::Ref<platform::GameObject> Right;
    platform::Ref<platform::GameObject> Left;
    platform::Ref<platform::GameObject> Jump;
    /// The staff-strike button: its component is off for 0.75 s after a press.
    platform::Ref<platform::Button> Attack;
    /// Switched off by a press.
    platform::Ref<platform::GameObject> SideActivator;
    /// The heroine's mass and gravity scale during the dive.
    float mass = 0.0f;
    float gravity = 0.0f;
    /// The heroine's body.
    platform::Ref<platform::Rigidbody2D> rb;
    /// Mana cost.
    float manaToWaste = 15.0f;
    /// The heroine's mana, copied every frame.
    float mana = 0.0f;
    platform::Ref<ManaScript> stats1;
    /// Where `stats1` was found (not a field): spares the component search each frame.
    ManaMemo manaMemo;
    /// The sound "AirAttackCast", found when created.
    platform::Ref<platform::AudioSource> AirAttackCast;
    /// Her controller's grounded flag, copied every frame.
    bool Grounded = false;
    /// One dive is allowed: set whenever she stands on ground, cleared by a dive.
    bool AllowUse = false;
    /// The heroine's animator, found when created.
    platform::Ref<platform::Animator> anim;
    /// The perk flag as read when created; owned only at exactly 1.
    int AirAttackImmunity = 0;

    /// Seconds the staff button stays off and the cooldown button waits after a press.
    static constexpr float kStunTime = 0.75f;
    static constexpr float kCoolDownTime = 0.5f;

    void Start() override;
    void Update() override;

    /// The air-attack button.
    void AttackFromAirActivator1();
    void UnStun();
    void CoolDownEnd();

    static void Describe(platform::TypeBuilder& t);

  private:
    /// Heavy body, dive object on, staff button off, the timers started.
    void Up();
    platform::Ref<platform::PlatformerController> controller_;
    platform::ComponentMemo<platform::PlatformerController> controllerMemo_;
};

}  // namespace es::game
