// The fire rain's flight: the rain object moves along its own up axis for
// 1.5 s (2.25 s with the "EnduringRain" perk) and then goes. It passes
// through whatever it meets; the burn it carries does the damage.
#pragma once

#include "platform/scene/Component.h"

namespace es::game {

class Projectile : public platform::Behaviour {
    ES_COMPONENT(Projectile)

    /// Units per second along the flight direction (negative: against it).
    float speed = 0.0f;
    /// Seconds before the object removes itself, set when created.
    float lifeTime = 0.0f;
    /// The perk flag as read from the store; owned only at exactly 1.
    int EnduringRain = 0;

    static constexpr float kLifeTime = 1.5f;
    static constexpr float kEnduringLifeTime = 2.25f;

    void Start() override;
    void Update() override;

    void DestroyProjectile();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
