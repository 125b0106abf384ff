// Hands the camera to `CameraBounds` near the level's ends: every frame it looks
// where the heroine is and switches the hold on "Main Camera" on while she is
// beyond either end of the open middle, and off again once she is back in it.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::game {

class CameraBounds;

class CameraShift : public platform::Behaviour {
    ES_COMPONENT(CameraShift)

    static constexpr float kMinX = -90.0f;
    static constexpr float kMaxX = 785.0f;

    /// The heroine.
    platform::Ref<platform::GameObject> target;

    void Update() override;

    static void Describe(platform::TypeBuilder& t);

  private:
    platform::ComponentMemo<CameraBounds> boundsMemo_;
};

}  // namespace es::game
