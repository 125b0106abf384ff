// What every caster asks of the heroine before a spell: her ManaScript on
// "Character", looked up each time it is needed, so a caster keeps working when
// she is rebuilt and skips its step while she is not there.
#pragma once

#include "platform/scene/Ref.h"

namespace es::platform {
class Behaviour;
}

namespace es::game {

class ManaScript;

/// Points `stats1` at the heroine's ManaScript (none when she or it is missing) and,
/// when there is one, copies her current mana into `mana`.
void ReadHeroineMana(const platform::Behaviour& caster, platform::Ref<ManaScript>& stats1, float& mana);

}  // namespace es::game
