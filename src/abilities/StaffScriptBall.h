// The fireball button. A press with the mana for it pays at once, locks the
// button and plays the quick cast; after the cast time the fireball (or, with
// the "PiercingFireball" perk, the piercing fireball) leaves the staff, and the
// button unlocks a moment later.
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

class StaffScriptBall : public platform::Behaviour {
    ES_COMPONENT(StaffScriptBall)

    /// The heroine's animator; a press fires "CastFireballSimple".
    platform::Ref<platform::Animator> anim;
    /// The fireball; the piercing one replaces it when the perk is owned.
    platform::TemplateRef projectile;
    platform::TemplateRef piercingProjectile;
    /// Where the fireball appears.
    platform::Ref<platform::GameObject> shotPoint;
    /// Seconds from the release until the button unlocks.
    float cdDuration = 0.5f;
    /// Time spent in the current cast.
    float castTimer = 0.0f;
    /// Cast time before the release.
    float castDuration = 0.2f;
    /// A release is due this frame.
    bool SkillSpawn = false;
    /// A cast is under way.
    bool cast = false;
    /// Mana cost.
    float manaToWaste = 3.0f;
    /// The heroine's mana, copied every frame.
    float mana = 0.0f;
    platform::Ref<ManaScript> stats1;
    /// Where `stats1` was found (not a field): spares the component search each frame.
    ManaMemo manaMemo;
    /// The fireball button, locked from the press until cdDuration after the release.
    platform::Ref<platform::Button> ToDisableWhileCast;
    /// The perk flag as read from the store; owned only at exactly 1.
    int PiercingFireball = 0;

    void Start() override;
    void Update() override;

    /// The fireball button.
    void FireBallSpawn();
    /// Unlocks the button (the delayed call after a release).
    void AllowCast();

    static void Describe(platform::TypeBuilder& t);

  private:
    void SetButtonUsable(bool usable) const;
};

}  // namespace es::game
