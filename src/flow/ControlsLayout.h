// Puts the battle's on-screen controls where the player left them in the layout
// mode: on the object that holds the controls, it arranges every child control,
// whatever buttons the scene has, from the saved places (mirrored for a left
// hand), before anything of the battle starts. Controls the player never moved
// stay where the scene puts them.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::game {

class ControlsLayout : public platform::Behaviour {
    ES_COMPONENT(ControlsLayout)

    void Awake() override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
