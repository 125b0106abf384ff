// The life of a mine's explosion: its region hurts for `destroyCol` seconds and
// the blast is gone after `destroyObj` seconds, so an enemy walking in late is
// not caught by the fading cloud.
#pragma once

#include "platform/scene/Component.h"

namespace es::platform {
class Collider2D;
}

namespace es::game {

class FireeExplode : public platform::Behaviour {
    ES_COMPONENT(FireeExplode)

    /// The explosion's region.
    platform::Ref<platform::Collider2D> col;
    /// Seconds until the region is switched off.
    float destroyCol = 0.3f;
    /// Seconds until the explosion is removed.
    float destroyObj = 1.0f;

    void Start() override;
    void DestroyCol();
    void Destroy();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
