/*
 * Follows the service's current video with a panel and holds game time at 0 meanwhile. Update
 * polls the service every frame, and Resume, which does nothing unless time is held, undoes the
 * hold.
 */
#include "flow/RewardedVideoScreen.h"

#include <cmath>

#include "platform/core/Format.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"

namespace es::game {

ES_REGISTER(RewardedVideoScreen)

void RewardedVideoScreen::Describe(platform::TypeBuilder& t) {
    t.Field("panel", &RewardedVideoScreen::panel);
    t.Field("secondsText", &RewardedVideoScreen::secondsText);
    t.Op("Close", &RewardedVideoScreen::Close);
}

void RewardedVideoScreen::Update() {
    const platform::RewardedAd* video = engine().Get<platform::RewardedVideoService>().showing();
    platform::Show(panel, video != nullptr);
    if (video) {
        // The scale is saved in the first frame only; a second save would read back the 0 set
        // here, and time would never restart.
        if (!holding_) {
            holding_ = true;
            heldScale_ = engine().timeScale();
            engine().SetTimeScale(0.0f);
        }
        // Rounded up, so 4.2 seconds left reads 5 and 0 appears only at the end.
        if (platform::Text* label = secondsText.get())
            label->text = platform::FormatFixed(std::ceil(video->secondsLeft()), 0);
    } else {
        Resume();
    }
}

void RewardedVideoScreen::Resume() {
    if (!holding_) return;
    holding_ = false;
    // Someone else who set the time scale meanwhile (a new scene) has the last word.
    if (engine().timeScale() == 0.0f) engine().SetTimeScale(heldScale_);
}

// No further Update will come, so time held for a video is released here.
void RewardedVideoScreen::OnDestroy() {
    Resume();
}

void RewardedVideoScreen::Close() {
    engine().Get<platform::RewardedVideoService>().CloseShowing();
}

}  // namespace es::game
