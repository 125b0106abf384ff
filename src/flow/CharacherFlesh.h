// The heroine's body after her last death: when it appears it closes the level
// around it (the invisible floor and the zone that clears enemies and loot
// away come on, the pits go), and three seconds later it puts up the game-over
// panel and takes the battle's counters and pause button off the screen.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::game {

class CharacherFlesh : public platform::Behaviour {
    ES_COMPONENT(CharacherFlesh)

    static constexpr float kGameOverDelay = 3.0f;

    platform::Ref<platform::GameObject> InvisPlat;
    /// The zone that removes enemies, pickups and untagged objects touching it.
    platform::Ref<platform::GameObject> KillAll;
    /// Removed when the body appears.
    platform::Ref<platform::GameObject> Hole1;
    platform::Ref<platform::GameObject> Hole2;
    platform::Ref<platform::GameObject> Hole3;
    platform::Ref<platform::GameObject> GameOver;
    platform::Ref<platform::GameObject> pause;
    platform::Ref<platform::GameObject> distance;
    platform::Ref<platform::GameObject> coins;

    void Start() override;
    void Dying();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
