// Holds a sprite at one slant whatever its parent does: a flame that keeps
// leaning the same way while the boss that carries it turns about.
#pragma once

#include "platform/scene/Component.h"

namespace es::game {

class NoRotation : public platform::Behaviour {
    ES_COMPONENT(NoRotation)

    static constexpr float kAngle = -128.0f;

    void Update() override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
