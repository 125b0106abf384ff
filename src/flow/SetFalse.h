// The end of the dive from the air: while its object is active it gives the
// heroine back her normal weight and fall and switches an object off (the dive,
// and in the battle also the clean-up object itself, so that it acts once per
// landing). The dive switches it on when its landing blast is over.
#pragma once

#include "platform/scene/Component.h"

namespace es::platform {
class Rigidbody2D;
}

namespace es::game {

class SetFalse : public platform::Behaviour {
    ES_COMPONENT(SetFalse)

    /// The object to switch off.
    platform::Ref<platform::GameObject> setFalse;
    /// The body's normal mass and gravity scale, put back every frame while active.
    float mass = 0.0f;
    float gravity = 0.0f;
    platform::Ref<platform::Rigidbody2D> rb;

    void Update() override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
