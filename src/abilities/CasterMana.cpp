#include "abilities/CasterMana.h"

#include "combat/ManaScript.h"
#include "platform/scene/GameObject.h"

namespace es::game {

ManaScript* HeroineMana(const platform::Behaviour& caster, ManaMemo& memo) {
    platform::GameObject* heroine = caster.Find("Character");
    return heroine ? heroine->GetComponent(memo) : nullptr;
}

void ReadHeroineMana(const platform::Behaviour& caster, platform::Ref<ManaScript>& stats1, float& mana,
                     ManaMemo& memo) {
    ManaScript* script = HeroineMana(caster, memo);
    if (stats1.get() != script) stats1 = script;
    if (script) mana = script->currentmana;
}

}  // namespace es::game
