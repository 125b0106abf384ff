// A platform the heroine can jump through from below: while she is inside its
// trigger region its solid collider is off, and it comes back a moment after
// she has left.
#pragma once

#include "platform/scene/Component.h"

namespace es::platform {
class Collider2D;
}

namespace es::game {

class PassThrought : public platform::Behaviour {
    ES_COMPONENT(PassThrought)

    static constexpr float kReenableDelay = 0.2f;

    /// The platform's solid collider.
    platform::Ref<platform::Collider2D> col;

    void OnTriggerEnter2D(platform::Collider2D& other) override;
    void OnTriggerExit2D(platform::Collider2D& other) override;

    /// Delayed call.
    void EnableCollider();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
