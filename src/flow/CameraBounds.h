// The camera's hold at the level's ends: while enabled it puts "Main Camera" on
// its target, with the horizontal position kept inside the level so the view
// never shows past the walls. `CameraShift` switches it on only near the ends;
// elsewhere the ordinary follower moves the camera.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::game {

class CameraBounds : public platform::Behaviour {
    ES_COMPONENT(CameraBounds)

    static constexpr float kMinX = -101.0f;
    static constexpr float kMaxX = 785.0f;

    /// The point the camera follows (a point above the heroine).
    platform::Ref<platform::GameObject> target;

    void Update() override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
