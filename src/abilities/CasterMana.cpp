#include "abilities/CasterMana.h"

#include "combat/ManaScript.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace es::game {

// Asked by every caster and spell button each frame: the scene's look-up in line,
// with the name's text known here.
platform::GameObject* FindHeroine(const platform::Behaviour& caster) {
    // A name's entry stays in the table for the whole run: once "Character" is there,
    // the look-up goes straight to the scene's list of it. Until then no object has
    // had the name, and there is no heroine.
    static const platform::Name* name = nullptr;
    if (!name && !(name = platform::Names::Lookup("Character"))) return nullptr;
    return caster.gameObject().scene().Find(*name);
}

ManaScript* HeroineMana(const platform::Behaviour& caster, ManaMemo& memo) {
    platform::GameObject* heroine = FindHeroine(caster);
    return heroine ? heroine->GetComponent(memo) : nullptr;
}

void ReadHeroineMana(const platform::Behaviour& caster, platform::Ref<ManaScript>& stats1, float& mana,
                     ManaMemo& memo) {
    ReadHeroineMana(FindHeroine(caster), stats1, mana, memo);
}

void ReadHeroineMana(platform::GameObject* heroine, platform::Ref<ManaScript>& stats1, float& mana,
                     ManaMemo& memo) {
    ManaScript* script = heroine ? heroine->GetComponent(memo) : nullptr;
    if (stats1.get() != script) stats1 = script;
    if (script) mana = script->currentmana;
}

}  // namespace es::game
