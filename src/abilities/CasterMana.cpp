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
    ReadHeroineMana(caster.Find("Character"), stats1, mana, memo);
}

void ReadHeroineMana(platform::GameObject* heroine, platform::Ref<ManaScript>& stats1, float& mana,
                     ManaMemo& memo) {
    ManaScript* script = heroine ? heroine->GetComponent(memo) : nullptr;
    if (stats1.get() != script) stats1 = script;
    if (script) mana = script->currentmana;
}

}  // namespace es::game
