/*
 * Handles a rewarded ad for an offer behaviour but keeps no state: the ad and the reload clock
 * belong to the caller. An offer fills its identifiers first, then creates the ad with them. From
 * then on it advances its clock every frame, reloading when a check is due, and shows the ad on a
 * press.
 */
#include "flow/RewardedVideoAd.h"

#include "platform/scene/Engine.h"

namespace es::game {

using platform::RewardedAd;

void FillVideoIdentifiers(const platform::Behaviour& offer, std::string& appID, std::string& VideoAdID) {
    const platform::ServiceSettings& settings = offer.engine().Get<platform::ServiceSettings>();
    if (appID.empty()) appID = settings.appId;
    if (VideoAdID.empty()) VideoAdID = settings.rewardedAdUnitId;
}

std::shared_ptr<RewardedAd> CreateAndLoadVideoAd(const platform::Behaviour& owner,
                                                 const std::string& VideoAdID,
                                                 std::function<void()> onRewarded) {
    auto& service = owner.engine().Get<platform::RewardedVideoService>();
    std::shared_ptr<RewardedAd> ad = service.CreateRewardedAd(VideoAdID);
    // The service may raise the event between frames: the handler only sets a flag.
    ad->OnUserEarnedReward(owner, std::move(onRewarded));
    ad->LoadAd(platform::AdRequest{});
    return ad;
}

void ReloadVideoAd(RewardedAd* ad) {
    // A null ad is accepted, so callers need not check whether theirs has been created yet.
    if (!ad || ad->IsLoaded()) return;
    ad->LoadAd(platform::AdRequest{});
}

bool ShowVideoAd(RewardedAd* ad) {
    if (!ad) return false;
    if (ad->IsLoaded()) return ad->Show();
    ReloadVideoAd(ad);
    return false;
}

// Time past the limit is dropped, not carried over: 9.99 plus 0.03 makes 10.02, and the clock
// restarts from 0.
bool ReloadDue(float& Timer, float dt) {
    Timer += dt;
    if (Timer < kVideoReloadEvery) return false;
    Timer = 0.0f;
    return true;
}

bool NetworkReachable(const platform::Behaviour& offer) {
    return offer.engine().Get<platform::Reachability>().reachable();
}

void ShowOfferHint(OfferHint shown, OfferHint labelFor, const platform::Ref<platform::GameObject>& label) {
    platform::Show(label, shown == labelFor);
}

}  // namespace es::game
