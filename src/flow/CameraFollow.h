// The battle camera: "Main Camera" follows the heroine so that she stays in
// view, kept inside the level's bounds so that the view never shows past the
// level's ends or below its ground. It moves after every other update of the
// frame, so it sees where she ended up.
#pragma once

#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::game {

class CameraBounds;

class CameraFollow : public platform::Behaviour {
    ES_COMPONENT(CameraFollow)

    /// What the camera follows; when unset, the object "Character" found when created.
    platform::Ref<platform::GameObject> target;
    /// Added to the target's position (x, y): the camera looks a little above her.
    platform::Vec3 offset{0.0f, 20.0f, 0.0f};
    /// Bounds of the camera's own position (its centre), in world units.
    float minX = -101.0f;
    float maxX = 785.0f;
    float minY = -1000.0f;
    float maxY = 1000.0f;
    /// How quickly the camera catches up, per second (0: it sits on the target at once).
    float followSpeed = 0.0f;

    void Start() override;
    void LateUpdate() override;
    /// Puts the camera on its target at once (also done when created).
    void SnapToTarget();

    static void Describe(platform::TypeBuilder& t);

  private:
    /// The bounds, smaller end first on each axis.
    struct Bounds {
        float loX, hiX, loY, hiY;
    };
    Bounds OrderedBounds() const;
    /// Where the camera, standing at `own`, would sit on a target at `at`.
    platform::Vec3 Goal(platform::Vec3 own, platform::Vec3 at, const Bounds& bounds) const;
    platform::Vec3 Goal() const;
    /// std::exp(exponent), remembered for the last exponent.
    float FollowDecay(float exponent);

    platform::ComponentMemo<CameraBounds> hold_;
    float decay_ = 1.0f;
    uint32_t decayExponentBits_ = 0;
    bool decayKnown_ = false;
};

}  // namespace es::game
