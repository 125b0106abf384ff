// The battle's crystals on "RewardHost". Unlike gold, crystals persist: every
// frame the crystals owned when the battle started plus those of this battle
// (doubled once the rewarded video has paid out) are written to the store,
// so they are already saved however the battle ends.
#pragma once

#include "economy/CounterLabels.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

class RewardedVideoOLD;

class PvECoinsGiver : public platform::Behaviour {
    ES_COMPONENT(PvECoinsGiver)

    /// Working value: the crystals shown, then the crystals written to the store.
    float Crystals = 0.0f;
    /// Crystals gathered in this battle.
    float RCrystals = 0.0f;
    /// Crystals owned when the battle started.
    float counter = 0.0f;
    platform::Ref<platform::Text> Coins;
    platform::Ref<platform::Text> Coins2;
    platform::Ref<platform::Text> Coins3;
    /// The rewarded video's reward: doubles the crystals of the battle. Copied
    /// every frame from the double-crystals offer (RewardedVideoOLD) on this object.
    bool reward = false;

    void Start() override;
    void Update() override;

    void PlusCrystals(float amount);

    static void Describe(platform::TypeBuilder& t);

  private:
    /// The crystals as the labels show them.
    WholeLabels crystalsShown_;
    platform::ComponentMemo<RewardedVideoOLD> offer_;
};

}  // namespace es::game
