#include "flow/ReviveTimer.h"

#include "economy/PvECoinsGiver.h"
#include "flow/RewardedVideoRevive.h"
#include "platform/core/Format.h"

namespace es::game {

namespace {
constexpr const char* kRewardHost = "RewardHost";
}

ES_REGISTER(ReviveTimer)

void ReviveTimer::Describe(platform::TypeBuilder& t) {
    t.Field("timerText", &ReviveTimer::timerText);
    t.Field("timer", &ReviveTimer::timer);
    t.Field("GameOver", &ReviveTimer::GameOver);
    t.Field("revive", &ReviveTimer::revive);
    t.Field("RCrystals", &ReviveTimer::RCrystals);
}

void ReviveTimer::Update() {
    // The panel goes at the end of the frame; once the offer is over nothing more happens.
    if (ended_) return;

    platform::GameObject* host = Find(kRewardHost);
    if (const PvECoinsGiver* counter = platform::FindComponentOn<PvECoinsGiver>(host)) {
        RCrystals = counter->RCrystals;
        if (RCrystals < kMinCrystals) return EndOffer();
    }

    if (const RewardedVideoRevive* offer = platform::FindComponentOn<RewardedVideoRevive>(host))
        revive = offer->revive;
    if (revive) {
        // Revived: the countdown goes, and no game over.
        ended_ = true;
        DestroyObject(&gameObject());
        return;
    }
    timer -= deltaTime();

    // The last frame may overshoot below 0; the player reads 0, not "-0".
    if (platform::Text* label = timerText.get())
        label->text = platform::FormatFixed(timer > 0.0f ? timer : 0.0f, 0);
    if (timer <= 0.0f) EndOffer();
}

void ReviveTimer::EndOffer() {
    ended_ = true;
    platform::Show(GameOver, true);
    DestroyObject(&gameObject());
}

}  // namespace es::game
