// A floating number over a hit enemy ("-24", "-48!", "+15"). It lifts itself by
// a fixed offset plus a little random jitter, so that numbers of quick hits do
// not cover each other, and removes itself after a few seconds.
#pragma once

#include "platform/scene/Component.h"

namespace es::game {

class FloatingText : public platform::Behaviour {
    ES_COMPONENT(FloatingText)

    /// Seconds until the text removes itself.
    float DestroyTime = 3.0f;
    /// Added to the local position when created.
    platform::Vec3 Offset{0.0f, 20.0f, 0.0f};
    /// Half-width of the uniform jitter on each axis.
    platform::Vec3 RandomizeIntensity{5.0f, 0.0f, 0.0f};

    void Start() override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
