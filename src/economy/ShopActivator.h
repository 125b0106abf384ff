// A trigger region around a shop in the world: it notes whether the heroine
// stands in it, for a shop that opens when she walks up to it.
#pragma once

#include "platform/scene/Component.h"

namespace es::game {

class ShopActivator : public platform::Behaviour {
    ES_COMPONENT(ShopActivator)

    /// Colliders with this tag are the heroine's.
    static constexpr const char* kPlayerTag = "Player";

    /// True while the heroine is inside the region.
    bool ShopZone = false;

    void OnTriggerEnter2D(platform::Collider2D& other) override;
    void OnTriggerExit2D(platform::Collider2D& other) override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
