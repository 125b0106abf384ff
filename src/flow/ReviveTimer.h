// The countdown of the revive offer, on the revive panel: the offer ends with the
// game-over panel when the countdown runs out or when the battle has gathered too
// few crystals; an earned revive removes the countdown without a game over.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

class ReviveTimer : public platform::Behaviour {
    ES_COMPONENT(ReviveTimer)

    /// With fewer crystals gathered in the battle the offer ends at once.
    static constexpr float kMinCrystals = 10.0f;

    platform::Ref<platform::Text> timerText;
    /// Seconds left (the start value is authored).
    float timer = 10.0f;
    /// The game-over panel.
    platform::Ref<platform::GameObject> GameOver;
    /// Copies of the revive flag and the battle's crystals, taken every frame.
    bool revive = false;
    float RCrystals = 0.0f;

    /// The crystals are checked as soon as the offer shows, so that with too few
    /// the revive button is never there to press.
    void OnEnable() override;
    void Update() override;

    static void Describe(platform::TypeBuilder& t);

  private:
    /// Copies the battle's crystals; true when there are too few for the offer.
    bool TooFewCrystals();
    void EndOffer();
    bool ended_ = false;
};

}  // namespace es::game
