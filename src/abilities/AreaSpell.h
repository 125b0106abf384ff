// What the two area spells share, levitation and mind control: a press (with the
// mana for it and no cast under way) locks the spell button and starts the cast
// animation; after the release time the spell is armed and goes off in the first
// frame her mana covers it, which is when it is paid: the area object around the
// heroine is switched on for a moment and the button unlocks ten seconds later.
// What the area does to an enemy is the enemy's own business (its walk reacts to
// the area's tag).
#pragma once

#include "abilities/CasterMana.h"
#include "enemies/AnimatorBool.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::platform {
class Animator;
class Button;
class AnimatorParam;
}  // namespace es::platform

namespace es::game {

class ManaScript;

class AreaSpell : public platform::Behaviour {
  public:
    /// Seconds the area object stays switched on after a release.
    static constexpr float kAreaTime = 0.1f;
    /// Seconds from a release until the spell button is usable again.
    static constexpr float kButtonLock = 10.0f;

    /// The heroine's animator; the spell's cast boolean follows `cast`.
    platform::Ref<platform::Animator> anim;
    /// The cast animation is on.
    bool cast = false;
    /// Mana cost.
    float manaToWaste = 0.0f;
    /// The heroine's mana, copied every frame and at each press.
    float mana = 0.0f;
    platform::Ref<ManaScript> stats1;
    /// Where `stats1` was found (not a field): spares the component search each frame.
    ManaMemo manaMemo;
    /// The spell button, locked from the press until ten seconds after the release.
    platform::Ref<platform::Button> ToDisableWhileCast;
    /// The release is permitted.
    bool LetAttack = false;

    void Update() override;

    /// The spell button.
    void LevivateActivation();

    // ---- delayed calls ----
    void LetAttackTrue();
    void LetAttackFalse();
    void AnimOff();
    void LevitateFalse();
    void LevitateButtonTrue();

    /// Game time of the last release, or a negative value before the first one:
    /// what the button's HUD counts the lock down from.
    double releasedAt() const { return releasedAt_; }

  protected:
    struct Timing {
        float releaseAfter;  ///< seconds from the press to the release
        float animationFor;  ///< seconds the cast animation stays on
    };
    AreaSpell(float cost, Timing timing) : manaToWaste(cost), timing_(timing) {}

    /// The area object this spell switches on.
    virtual platform::Ref<platform::GameObject>& Area() = 0;
    virtual const platform::AnimatorParam& CastParam() const = 0;
    /// What the spell does at a press besides the common part (a sound).
    virtual void OnPress() {}
    /// What the spell does at its release besides the common part (sound, bats).
    virtual void OnRelease() {}

    /// The fields and operations both spells describe.
    static void DescribeCommon(platform::TypeBuilder& t);

  private:
    void SetButtonUsable(bool usable) const;

    Timing timing_;
    double releasedAt_ = -1.0;
    /// The cast boolean, set every frame, told to the animator only when it changes.
    AnimatorBool castSent_;
};

}  // namespace es::game
