// The delayed-release casting shared by the fire rain and the mine: a press with
// the mana for the spell and no cast under way locks the spell button and arms
// the spell 0.44 s later (the caster's "LetAttackTrue"); the frame step lets it
// go once the cooldown has run out and the mana still covers it, and only then
// pays. The cooldown runs only while the mana suffices. Casters keep their own
// fields (named as the game's rules name them); these helpers act on them.
#pragma once

#include "abilities/CasterMana.h"
#include "combat/ManaScript.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

/// Seconds from a press until the spell is armed.
inline constexpr float kReleaseArmDelay = 0.44f;

/// The press: starts a cast when the mana covers the cost and none is under way.
template <class Caster>
void PressDelayedRelease(Caster& c) {
    ReadHeroineMana(c, c.stats1, c.mana, c.manaMemo);
    if (!(c.mana >= c.manaToWaste) || c.cast) return;
    if (platform::Button* button = c.ToDisableWhileCast.get()) button->interactable = false;
    c.cast = true;
    c.Invoke("LetAttackTrue", kReleaseArmDelay);
}

/// The frame step. Returns the spell object released this frame, if any.
template <class Caster>
platform::GameObject* StepDelayedRelease(Caster& c) {
    ReadHeroineMana(c, c.stats1, c.mana, c.manaMemo);
    ManaScript* heroine = c.stats1.get();
    if (!heroine || !(c.mana >= c.manaToWaste)) return nullptr;
    if (c.timeBtwShots > 0.0f) {
        c.timeBtwShots -= c.deltaTime();
        return nullptr;
    }
    if (!c.LetAttack) return nullptr;
    heroine->ChangeMana(-c.manaToWaste);
    const platform::GameObject* point = c.shotPoint.get();
    const platform::Vec3 at = point ? point->transform().position() : c.transform().position();
    platform::GameObject* spell = c.Instantiate(c.projectile, at, c.transform().rotation());
    c.cast = false;
    c.LetAttack = false;
    c.timeBtwShots = c.startTimeBtwShots;
    if (platform::Button* button = c.ToDisableWhileCast.get()) button->interactable = true;
    return spell;
}

}  // namespace es::game
