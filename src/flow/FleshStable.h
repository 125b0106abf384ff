// A body that settles and stays: three seconds after it appears (time to fall
// and come to rest) it loses its rigid body and its collider, so it lies where
// it landed and nothing bumps into it any more.
#pragma once

#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Component.h"

namespace es::game {

class FleshStable : public platform::Behaviour {
    ES_COMPONENT(FleshStable)

    static constexpr float kSettleTime = 3.0f;

    /// The collider removed with the body.
    platform::Ref<platform::Collider2D> col;

    void Start() override;
    void False();

    static void Describe(platform::TypeBuilder& t);

  private:
    platform::Ref<platform::Rigidbody2D> rb_;
};

}  // namespace es::game
