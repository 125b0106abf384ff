// A mark on the heroine's skill objects that says they deal damage. It has no
// fields and does nothing by itself.
#pragma once

#include "platform/scene/Component.h"

namespace es::game {

class SkillDamageDealer : public platform::Behaviour {
    ES_COMPONENT(SkillDamageDealer)
};

}  // namespace es::game
