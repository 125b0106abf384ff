// Timed removal for things that only flash by: a hit spark, a block ring, a
// burst. The object clears itself away a fixed time after it was created.
#pragma once

#include "platform/scene/Component.h"

namespace es::game {

class DestroyInX : public platform::Behaviour {
    ES_COMPONENT(DestroyInX)

    /// Seconds from creation to removal.
    float DestroyIn = 1.0f;

    void Start() override;
    void Destroy();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
