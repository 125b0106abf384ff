/*
 * Trades one rewarded video for one refill of the heroine's health and mana. Awake must settle the
 * identifiers before Start creates the ad with them. A press that shows the video sets `watched`,
 * the reward handler sets `revive`, and the next Update refills her and sets `TESTused`. Both
 * `revive` and `TESTused` then stay set, which is what keeps it to a single refill.
 */
#include "flow/RewardedVideoRevive.h"

#include "combat/Damage.h"
#include "combat/ManaScript.h"
#include "flow/ClickSound.h"
#include "platform/scene/Engine.h"

namespace es::game {

using platform::RewardedAd;

ES_REGISTER(RewardedVideoRevive)

static_assert(RewardedVideoRevive::kExecutionOrder < Damage::kExecutionOrder,
              "the revive refills her health before Damage looks at it");

void RewardedVideoRevive::Describe(platform::TypeBuilder& t) {
    // The assertion above only compares the two constants; this call is what registers the order.
    t.Order(kExecutionOrder);
    t.Field("TESTused", &RewardedVideoRevive::TESTused);
    t.Field("Character", &RewardedVideoRevive::Character);
    t.Field("GameMusicSetActive", &RewardedVideoRevive::GameMusicSetActive);
    t.Field("Revivebutton", &RewardedVideoRevive::Revivebutton);
    t.Field("Timer", &RewardedVideoRevive::Timer);
    t.Field("watched", &RewardedVideoRevive::watched);
    t.Field("revive", &RewardedVideoRevive::revive);
    t.Field("appID", &RewardedVideoRevive::appID);
    t.Field("VideoAdID", &RewardedVideoRevive::VideoAdID);
    t.Field("ButtonSound", &RewardedVideoRevive::ButtonSound);
    t.Field("NoNetworkHint", &RewardedVideoRevive::NoNetworkHint);
    t.Field("NoVideoHint", &RewardedVideoRevive::NoVideoHint);
    t.Field("ClosedHint", &RewardedVideoRevive::ClosedHint);
    t.Op("ShowVideoAd", &RewardedVideoRevive::ShowVideoAd);
    t.Op("LoadVideoAd", &RewardedVideoRevive::LoadVideoAd);
    t.Op("HandleOnAdRewarded", &RewardedVideoRevive::HandleOnAdRewarded);
}

void RewardedVideoRevive::Awake() {
    FillVideoIdentifiers(*this, appID, VideoAdID);
    engine().Get<platform::RewardedVideoService>().Initialize(appID);
}

void RewardedVideoRevive::Start() {
    reviveRewardedAd = CreateAndLoadRewardedAd(VideoAdID);
    ButtonSound = FindClickSound(*this);
}

// The handler captures a bare `this`, so it relies on the owner passed with it: the ad calls back
// only while that owner lives.
std::shared_ptr<RewardedAd> RewardedVideoRevive::CreateAndLoadRewardedAd(const std::string& adUnitId) {
    return CreateAndLoadVideoAd(*this, adUnitId, [this] { HandleOnAdRewarded(); });
}

void RewardedVideoRevive::Update() {
    // `revive` stays true after the reward, so without `TESTused` she would be refilled in every
    // later frame.
    if (revive && !TESTused) {
        Refill();
        platform::Show(GameMusicSetActive, true);
        TESTused = true;
    }

    const bool reachable = NetworkReachable(*this);
    // Once off, the button stays off for the rest of the battle.
    if (!reachable || watched) {
        if (platform::Button* button = Revivebutton.get()) button->interactable = false;
    }
    ShowHint(reachable);

    // Unlike the double-crystals offer, this clock also runs without a network.
    if (ReloadDue(Timer, deltaTime())) LoadVideoAd();
}

void RewardedVideoRevive::Refill() {
    platform::GameObject* heroine = Character.get();
    // With no heroine set nothing is refilled, yet Update still counts the revive as applied.
    if (!heroine) return;
    if (Damage* health = heroine->GetComponent<Damage>()) health->currenthealth = health->maxhealth;
    if (ManaScript* mana = heroine->GetComponent<ManaScript>()) {
        mana->currentmana = mana->maxmana;
        // Called after the mana is written, so that the bar works from the refilled value.
        mana->UpdateManaBar();
    }
}

void RewardedVideoRevive::ShowHint(bool reachable) {
    const RewardedAd* ad = reviveRewardedAd.get();
    OfferHint hint = OfferHint::None;
    // The first match wins. If the network drops for one frame and returns, the button is still
    // off, so the label stays at NoNetwork although `reachable` is true again. Once the reward is
    // earned while online, no case matches and all the labels are hidden.
    if (!reachable)
        hint = OfferHint::NoNetwork;
    else if (watched && !revive && !(ad && ad->IsShowing()))
        hint = OfferHint::VideoClosed;
    else if (!watched && Revivebutton && !Revivebutton->interactable)
        hint = OfferHint::NoNetwork;  // it went off when the network dropped, for good
    else if (!watched && !(ad && ad->IsLoaded()))
        hint = OfferHint::NoVideo;
    ShowOfferHint(hint, OfferHint::NoNetwork, NoNetworkHint);
    ShowOfferHint(hint, OfferHint::NoVideo, NoVideoHint);
    ShowOfferHint(hint, OfferHint::VideoClosed, ClosedHint);
}

void RewardedVideoRevive::LoadVideoAd() {
    ReloadVideoAd(reviveRewardedAd.get());
}

void RewardedVideoRevive::ShowVideoAd() {
    // A press while no video is loaded asks for one and leaves the button usable.
    if (!game::ShowVideoAd(reviveRewardedAd.get())) return;
    // Set only once the video is really showing; the next Update then switches the button off.
    watched = 1;
    PlayClick(ButtonSound);
}

void RewardedVideoRevive::HandleOnAdRewarded() {
    revive = true;
}

}  // namespace es::game
