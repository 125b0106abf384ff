#include "abilities/CasterMana.h"

#include "combat/ManaScript.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void ReadHeroineMana(const platform::Behaviour& caster, platform::Ref<ManaScript>& stats1, float& mana) {
    ManaScript* script = caster.FindComponent<ManaScript>("Character");
    if (stats1.get() != script) stats1 = script;
    if (script) mana = script->currentmana;
}

}  // namespace es::game
