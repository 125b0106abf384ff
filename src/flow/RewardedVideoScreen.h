// The stand-in for a rewarded video on screen. A phone shows the advertiser's
// video full screen and the game stands still underneath; here a panel covers the
// battle for the simulated video's length, counts its seconds down and offers the
// close button that ends it early (no reward). Game time is held at 0 while it
// shows, so the revive countdown cannot run out behind the video.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

class RewardedVideoScreen : public platform::Behaviour {
    ES_COMPONENT(RewardedVideoScreen)

    /// The panel shown while a video plays.
    platform::Ref<platform::GameObject> panel;
    /// Whole seconds left of the video.
    platform::Ref<platform::Text> secondsText;

    void Update() override;
    void OnDestroy() override;

    /// The panel's close button: the video ends now and earns nothing.
    void Close();

    static void Describe(platform::TypeBuilder& t);

  private:
    void Resume();
    bool holding_ = false;
    float heldScale_ = 1.0f;
};

}  // namespace es::game
