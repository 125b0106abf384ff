// A mana regeneration zone: the trigger region on the scene object "ManaRegenZone".
// While the heroine stands in it her ManaScript adds a quarter of her maximum mana
// every second; this behaviour only reports whether she is inside.
#pragma once

#include "platform/scene/Component.h"

namespace es::game {

class ManaRegenZone : public platform::Behaviour {
    ES_COMPONENT(ManaRegenZone)

    /// The one object name the heroine's mana looks for.
    static constexpr const char* kObjectName = "ManaRegenZone";
    /// Colliders with this tag are the heroine's.
    static constexpr const char* kPlayerTag = "Player";

    /// True while a collider tagged "Player" is inside the zone.
    bool manaRegen = false;

    void OnTriggerEnter2D(platform::Collider2D& other) override;
    void OnTriggerExit2D(platform::Collider2D& other) override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
