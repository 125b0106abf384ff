// The battle's gold on "RewardHost": what the heroine picked up and has not
// spent on potions. Gold lives only as long as the battle scene; the three
// labels show it on the HUD and in the panels.
#pragma once

#include "economy/CounterLabels.h"
#include "platform/scene/Component.h"
#include "platform/ui/Ui.h"

namespace es::game {

class GoldGiver : public platform::Behaviour {
    ES_COMPONENT(GoldGiver)

    /// The gold shown: a copy of Rcoins taken every frame (the inventory reads it).
    float coins = 0.0f;
    /// Gold gathered and not spent in this battle.
    float Rcoins = 0.0f;
    platform::Ref<platform::Text> Coins;
    platform::Ref<platform::Text> Coins2;
    platform::Ref<platform::Text> Coins3;

    void Update() override;

    void PlusGold(float amount);
    /// Buyers pass the negated price: the amount is added like any other.
    void MinusGold(float amount);

    static void Describe(platform::TypeBuilder& t);

  private:
    /// The gold as the labels show it.
    WholeLabels coinsShown_;
};

}  // namespace es::game
