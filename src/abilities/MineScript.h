// The mine button: the heroine bends down to lay a mine. The press (with the mana
// for it and no cast under way) locks the button and starts the "Mine"
// animation; 0.44 s later the mine is armed, and it drops from the marker in
// front of her as soon as the cooldown has run out and the mana still covers it,
// which is when the mana is paid.
#pragma once

#include "abilities/CasterMana.h"
#include "enemies/AnimatorBool.h"
#include "platform/scene/Component.h"
#include "platform/scene/Template.h"

namespace es::platform {
class Animator;
class Button;
}  // namespace es::platform

namespace es::game {

class ManaScript;

class MineScript : public platform::Behaviour {
    ES_COMPONENT(MineScript)

    /// The heroine's animator: "Mine" follows `cast`.
    platform::Ref<platform::Animator> anim;
    /// A cast is under way.
    bool cast = false;
    /// The flying mine.
    platform::TemplateRef projectile;
    /// Where the mine appears.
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
    /// The mine button, locked while a cast is under way.
    platform::Ref<platform::Button> ToDisableWhileCast;

    void Update() override;

    /// The mine button.
    void MineSpawn();
    void LetAttackTrue();
    void LetAttackFalse();

    static void Describe(platform::TypeBuilder& t);

  private:
    /// "Mine", set every frame, told to the animator only when it changes.
    AnimatorBool castSent_;
};

}  // namespace es::game
