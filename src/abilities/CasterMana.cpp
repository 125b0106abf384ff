#include "abilities/CasterMana.h"

#include "combat/ManaScript.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace es::game {

namespace {
const platform::KnownName kHeroine("Character");
}  // namespace

// Asked by every caster and spell button each frame: the scene's look-up in line,
// with the name's text known here.
platform::GameObject* FindHeroine(const platform::Behaviour& caster) {
    return caster.gameObject().scene().Find(kHeroine);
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
