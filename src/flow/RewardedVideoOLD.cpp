/*
 * Turns one watched video into a flag that the crystal counter reads. Awake settles the
 * identifiers and initialises the service, and Start creates the ad from them. After that Update
 * works out the button, the labels and the reload clock anew each frame. A press sets `watched`,
 * the service's handler sets `reward`, and the next Update acts on both.
 */
#include "flow/RewardedVideoOLD.h"

#include "economy/PvECoinsGiver.h"
#include "flow/ClickSound.h"
#include "platform/scene/Engine.h"

namespace es::game {

using platform::RewardedAd;

ES_REGISTER(RewardedVideoOLD)

void RewardedVideoOLD::Describe(platform::TypeBuilder& t) {
    t.Field("RCrystals", &RewardedVideoOLD::RCrystals);
    t.Field("ReviveForAdd", &RewardedVideoOLD::ReviveForAdd);
    t.Field("x2rbutton", &RewardedVideoOLD::x2rbutton);
    t.Field("watched", &RewardedVideoOLD::watched);
    t.Field("Timer", &RewardedVideoOLD::Timer);
    t.Field("reward", &RewardedVideoOLD::reward);
    t.Field("appID", &RewardedVideoOLD::appID);
    t.Field("VideoAdID", &RewardedVideoOLD::VideoAdID);
    t.Field("ButtonSound", &RewardedVideoOLD::ButtonSound);
    t.Field("NoNetworkHint", &RewardedVideoOLD::NoNetworkHint);
    t.Field("NoVideoHint", &RewardedVideoOLD::NoVideoHint);
    t.Field("ClosedHint", &RewardedVideoOLD::ClosedHint);
    t.Field("FewCrystalsHint", &RewardedVideoOLD::FewCrystalsHint);
    t.Field("DoubledNote", &RewardedVideoOLD::DoubledNote);
    t.Op("ShowVideoAd", &RewardedVideoOLD::ShowVideoAd);
    t.Op("LoadVideoAd", &RewardedVideoOLD::LoadVideoAd);
    t.Op("HandleOnAdRewarded", &RewardedVideoOLD::HandleOnAdRewarded);
}

void RewardedVideoOLD::Awake() {
    FillVideoIdentifiers(*this, appID, VideoAdID);
    engine().Get<platform::RewardedVideoService>().Initialize(appID);
}

void RewardedVideoOLD::Start() {
    extraCoinsRewardedAd = CreateAndLoadRewardedAd(VideoAdID);
    ButtonSound = FindClickSound(*this);
}

std::shared_ptr<RewardedAd> RewardedVideoOLD::CreateAndLoadRewardedAd(const std::string& adUnitId) {
    return CreateAndLoadVideoAd(*this, adUnitId, [this] { HandleOnAdRewarded(); });
}

void RewardedVideoOLD::SetButton(bool usable) {
    if (platform::Button* button = x2rbutton.get()) button->interactable = usable;
}

void RewardedVideoOLD::Update() {
    // Without a counter on this object the last copy stays in use.
    if (const PvECoinsGiver* counter = gameObject().GetComponent<PvECoinsGiver>())
        RCrystals = counter->RCrystals;

    const bool reachable = NetworkReachable(*this);
    ShowHint(reachable);
    platform::Show(DoubledNote, reward);
    if (!reachable) {
        // Usable again when the network returns.
        SetButton(false);
        // Leaving here also stops the reload clock: if it stood at 7 when the network dropped, the
        // next check comes 3 seconds of frame time after the return.
        return;
    }
    // Exactly 10 crystals are enough, 9 are not. A shown video switches the button off even when
    // it was closed early, as nothing here clears `watched`.
    SetButton(!(watched || RCrystals < kMinCrystals));
    if (reward) {
        SetButton(false);
        platform::Show(ReviveForAdd, false);
    }

    if (ReloadDue(Timer, deltaTime())) LoadVideoAd();
}

void RewardedVideoOLD::ShowHint(bool reachable) {
    const RewardedAd* ad = extraCoinsRewardedAd.get();
    OfferHint hint = OfferHint::None;
    // The first match wins. With 4 crystals and no loaded video the label is FewCrystals, since a
    // video would not help yet. While the video is still showing, `watched` is already set but
    // VideoClosed is held back.
    if (reward)
        hint = OfferHint::None;
    else if (!reachable)
        hint = OfferHint::NoNetwork;
    else if (watched && !(ad && ad->IsShowing()))
        hint = OfferHint::VideoClosed;
    else if (RCrystals < kMinCrystals)
        hint = OfferHint::FewCrystals;
    else if (!watched && !(ad && ad->IsLoaded()))
        hint = OfferHint::NoVideo;
    ShowOfferHint(hint, OfferHint::NoNetwork, NoNetworkHint);
    ShowOfferHint(hint, OfferHint::NoVideo, NoVideoHint);
    ShowOfferHint(hint, OfferHint::VideoClosed, ClosedHint);
    ShowOfferHint(hint, OfferHint::FewCrystals, FewCrystalsHint);
}

void RewardedVideoOLD::LoadVideoAd() {
    ReloadVideoAd(extraCoinsRewardedAd.get());
}

void RewardedVideoOLD::ShowVideoAd() {
    // The qualifier is needed because the method hides the free function of the same name. A press
    // that shows nothing returns before `watched` is set, so it does not use up the offer.
    if (!game::ShowVideoAd(extraCoinsRewardedAd.get())) return;
    watched = 1;
    PlayClick(ButtonSound);
}

void RewardedVideoOLD::HandleOnAdRewarded() {
    reward = true;
}

}  // namespace es::game
