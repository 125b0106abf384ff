/*
 * Runs an area spell as a chain of delayed calls around two flags. A press sets `cast` and
 * schedules the arming and the end of the animation; Update watches for an armed spell that can be
 * paid for, releases it and schedules the area's switch-off and the button's unlocking. The
 * concrete spell supplies the area, the animator parameter and the timing.
 */
#include "abilities/AreaSpell.h"

#include "abilities/CasterMana.h"
#include "combat/ManaScript.h"
#include "platform/presentation/Animator.h"
#include "platform/scene/Time.h"
#include "platform/ui/Ui.h"

namespace es::game {

void AreaSpell::LevivateActivation() {
    ReadHeroineMana(*this, stats1, mana, manaMemo);
    // Mana equal to the cost is enough. The press charges nothing, so the mana may still fall
    // short at the release.
    if (mana < manaToWaste || cast) return;
    SetButtonUsable(false);
    cast = true;
    Invoke("LetAttackTrue", timing_.releaseAfter);
    Invoke("AnimOff", timing_.animationFor);
    OnPress();
}

void AreaSpell::Update() {
    ReadHeroineMana(*this, stats1, mana, manaMemo);
    // An armed spell waits for the mana: it is paid only when it goes off.
    if (ManaScript* heroine = stats1.get(); heroine && mana >= manaToWaste && LetAttack) {
        heroine->ChangeMana(-manaToWaste);
        // Disarming in the frame that pays keeps the next frame from charging again.
        LetAttack = false;
        Show(Area(), true);
        releasedAt_ = time().time;
        // Both delays count from the release: one at 5.0 s hides the area at 5.1 s and frees the
        // button at 15.0 s.
        Invoke("LevitateFalse", kAreaTime);
        Invoke("LevitateButtonTrue", kButtonLock);
        OnRelease();
    }
    if (platform::Animator* a = anim.get()) castSent_.Set(*a, CastParam(), cast);
}

void AreaSpell::LetAttackTrue() {
    LetAttack = true;
}

void AreaSpell::LetAttackFalse() {
    LetAttack = false;
}

void AreaSpell::AnimOff() {
    cast = false;
}

void AreaSpell::LevitateFalse() {
    Show(Area(), false);
}

void AreaSpell::LevitateButtonTrue() {
    SetButtonUsable(true);
}

void AreaSpell::DescribeCommon(platform::TypeBuilder& t) {
    t.Field("anim", &AreaSpell::anim)
        .Field("cast", &AreaSpell::cast)
        .Field("manaToWaste", &AreaSpell::manaToWaste)
        .Field("mana", &AreaSpell::mana)
        .Field("stats1", &AreaSpell::stats1)
        .Field("ToDisableWhileCast", &AreaSpell::ToDisableWhileCast)
        .Field("LetAttack", &AreaSpell::LetAttack)
        .Op("LevivateActivation", &AreaSpell::LevivateActivation)
        .Op("LetAttackTrue", &AreaSpell::LetAttackTrue)
        .Op("LetAttackFalse", &AreaSpell::LetAttackFalse)
        .Op("AnimOff", &AreaSpell::AnimOff)
        .Op("LevitateFalse", &AreaSpell::LevitateFalse)
        .Op("LevitateButtonTrue", &AreaSpell::LevitateButtonTrue);
}

void AreaSpell::SetButtonUsable(bool usable) const {
    if (platform::Button* button = ToDisableWhileCast.get()) button->interactable = usable;
}

}  // namespace es::game
