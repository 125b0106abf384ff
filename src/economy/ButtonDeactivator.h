// Guards the skill shop's purchase buttons: while the crystals in the store do
// not cover the price the buttons stand for, their components are switched off
// and they ignore every press, and the screen greys them out. A shop authors
// one guard per price (10 and 100).
#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/Ui.h"

namespace es::game {

class ButtonDeactivator : public platform::Behaviour {
    ES_COMPONENT(ButtonDeactivator)

    /// The price of every guarded button.
    float PriceCrystals = 10.0f;
    /// The crystals owned, as last read from the store.
    float crystals = 0.0f;
    platform::Ref<platform::Button> HealthButton;
    platform::Ref<platform::Button> ManaButton;
    platform::Ref<platform::Button> FireballButton;
    platform::Ref<platform::Button> AttackButton1;
    platform::Ref<platform::Button> RainButton;
    platform::Ref<platform::Button> AirButton;
    platform::Ref<platform::Button> MineButton;
    platform::Ref<platform::Button> LevitationButton;

    void Update() override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
