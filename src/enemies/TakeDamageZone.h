// A region that is live and dead in turn, each for TakeEvery seconds (a boss's
// strike region). It also bobs by a hair each time, between two heights.
#pragma once

#include "platform/scene/Component.h"

namespace es::platform {
class Collider2D;
}

namespace es::game {

class TakeDamageZone : public platform::Behaviour {
    ES_COMPONENT(TakeDamageZone)

    static constexpr float kBob = 0.01f;

    /// Seconds live and seconds dead.
    float TakeEvery = 1.0f;
    platform::Ref<platform::Collider2D> col;

    void Start() override;

    /// The boss enrages: the zone switches twice as often from its next switch on.
    void UpdateSpeed();

    // ---- delayed calls ----
    void TakeDamage();
    void TakeDamageTwo();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
