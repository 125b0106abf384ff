// The life of a short, sharp explosion: its region hurts for 0.1 s and the blast
// is gone after 1 s, fixed times in place of FireeExplode's authored ones, for a
// blast that should catch only what stands at it when it goes off.
#pragma once

#include "platform/scene/Component.h"

namespace es::platform {
class Collider2D;
}

namespace es::game {

class ExplosionDestroyer : public platform::Behaviour {
    ES_COMPONENT(ExplosionDestroyer)

    /// The explosion's region.
    platform::Ref<platform::Collider2D> col;

    static constexpr float kColliderTime = 0.1f;
    static constexpr float kLifeTime = 1.0f;

    void Start() override;
    void DestroyCol();
    void Destroy();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
