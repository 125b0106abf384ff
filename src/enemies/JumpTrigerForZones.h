// A zone of the level that flings enemies up and to one side, so they cross a
// gap or a wall. It is live for a moment once per JumpCd, and an enemy standing
// in it is flung again each time it goes live.
#pragma once

#include "platform/scene/Component.h"

namespace es::platform {
class Collider2D;
class Rigidbody2D;
}  // namespace es::platform

namespace es::game {

class JumpTrigerForZones : public platform::Behaviour {
    ES_COMPONENT(JumpTrigerForZones)

    static constexpr float kLiveTime = 0.05f;

    /// Seconds the zone stays dead between pulses.
    float JumpCd = 0.5f;
    float forceUp = 10000.0f;
    float forceSide = 5000.0f;
    /// Push to the left; otherwise to the right.
    bool forceLeft = false;
    platform::Ref<platform::Collider2D> col;
    /// The body of the last enemy flung.
    platform::Ref<platform::Rigidbody2D> mobrb;

    void Start() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    // ---- delayed calls ----
    void ColliderJumpFalse();
    void ColliderJumpTrue();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
