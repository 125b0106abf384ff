// A spell on a delayed release: the press (with the mana for it and no cast
// under way) locks the spell button and starts the cast animation; 0.44 s later
// the spell is armed, and it goes off as soon as the cooldown has run out and
// the mana still covers it, which is when the mana is paid. The battle casts
// the fire rain this way.
#pragma once

#include "abilities/CasterMana.h"
#include "platform/scene/Component.h"
#include "platform/scene/Template.h"

namespace es::platform {
class Animator;
class Button;
}  // namespace es::platform

namespace es::game {

class ManaScript;

class StaffScript : public platform::Behaviour {
    ES_COMPONENT(StaffScript)

    /// The heroine's animator: "CastFireball" follows `cast`.
    platform::Ref<platform::Animator> anim;
    /// A cast is under way.
    bool cast = false;
    /// The spell object.
    platform::TemplateRef projectile;
    /// Where the spell appears.
    platform::Ref<platform::GameObject> shotPoint;
    /// Cooldown still to run before the next release.
    float timeBtwShots = 0.0f;
    /// Cooldown set after each release.
    float startTimeBtwShots = 0.0f;
    /// The release is permitted (armed 0.44 s after the press).
    bool LetAttack = false;
    /// Mana cost.
    float manaToWaste = 10.0f;
    /// The heroine's mana, copied every frame and at each press.
    float mana = 0.0f;
    platform::Ref<ManaScript> stats1;
    /// Where `stats1` was found (not a field): spares the component search each frame.
    ManaMemo manaMemo;
    /// The spell button, locked while a cast is under way.
    platform::Ref<platform::Button> ToDisableWhileCast;

    void Update() override;

    /// The spell button.
    void FireBallSpawn();
    void LetAttackTrue();
    void LetAttackFalse();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
