// The enemies' growth factor on "Canvas". Every enemy and enemy attack reads
// `Coefficient` once, when it is created, and scales its values by it; the
// heroine's health freezes the growth through `Block` while she is dead.
//
// So far it carries only the shared state; the clock that raises the factor
// with time, level and difficulty, and the score, are still to come. Until then
// `Coefficient` keeps its authored value (1 by default).
#pragma once

#include "platform/Component.h"

namespace es::game {

class MobStatUpgrader : public platform::Behaviour {
    ES_COMPONENT(MobStatUpgrader)

    /// The scaling factor read by the enemies, 1 or more.
    float Coefficient = 1.0f;
    /// Freezes the growth; set and cleared by the heroine's health.
    bool Block = false;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
