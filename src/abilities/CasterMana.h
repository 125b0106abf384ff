// What every caster asks of the heroine before a spell: her ManaScript on
// "Character", looked up each time it is needed, so a caster keeps working when
// she is rebuilt and skips its step while she is not there.
#pragma once

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace es::platform {
class Behaviour;
}

namespace es::game {

class ManaScript;

/// Where a caster last found her ManaScript: asked again only once her components
/// change (or she is another object), so the frame's look-up is one by name.
using ManaMemo = platform::ComponentMemo<ManaScript>;

/// The active object "Character", or null: Find("Character").
platform::GameObject* FindHeroine(const platform::Behaviour& caster);
/// Points `stats1` at the heroine's ManaScript (none when she or it is missing) and,
/// when there is one, copies her current mana into `mana`.
void ReadHeroineMana(const platform::Behaviour& caster, platform::Ref<ManaScript>& stats1, float& mana,
                     ManaMemo& memo);
/// The same for a caster that has just found her (`heroine`, null when she is not there).
void ReadHeroineMana(platform::GameObject* heroine, platform::Ref<ManaScript>& stats1, float& mana,
                     ManaMemo& memo);
/// Her ManaScript, or null: the first one on the active object "Character".
ManaScript* HeroineMana(const platform::Behaviour& caster, ManaMemo& memo);

}  // namespace es::game
