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

bool ReviveTimer::TooFewCrystals() {
    const PvECoinsGiver* counter = FindComponent<PvECoinsGiver>(kRewardHost);
    if (!counter) return false;
    RCrystals = counter->RCrystals;
    return RCrystals < kMinCrystals;
}

void ReviveTimer::OnEnable() {
    if (!ended_ && TooFewCrystals()) EndOffer();
}

void ReviveTimer::Update() {
    // The panel goes at the end of the frame; once the offer is over nothing more happens.
    if (ended_) return;
    if (TooFewCrystals()) return EndOffer();

    if (const RewardedVideoRevive* offer = FindComponent<RewardedVideoRevive>(kRewardHost))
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
