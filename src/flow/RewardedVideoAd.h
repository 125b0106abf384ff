// What the battle's two rewarded-video offers (the revive and the double crystals)
// share: one rewarded ad each, loaded when the offer is created and checked again
// every 10 s, shown by the offer's button; and the short labels beside a button
// that tell the player why it cannot be used.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Services.h"

namespace es::game {

/// Seconds between two checks that the offer's ad is still loaded.
inline constexpr float kVideoReloadEvery = 10.0f;

/// The service's identifiers, for offers whose `appID` or `VideoAdID` is not authored.
void FillVideoIdentifiers(const platform::Behaviour& offer, std::string& appID, std::string& VideoAdID);

/// A new rewarded ad for `VideoAdID` that calls `onRewarded` while `owner` lives,
/// already asked to load with a default request.
std::shared_ptr<platform::RewardedAd> CreateAndLoadVideoAd(const platform::Behaviour& owner,
                                                           const std::string& VideoAdID,
                                                           std::function<void()> onRewarded);

/// The reload check: a default request when the ad is neither loaded nor on its way.
void ReloadVideoAd(platform::RewardedAd* ad);

/// Shows the ad when it is loaded (true); otherwise asks for a load and shows nothing.
bool ShowVideoAd(platform::RewardedAd* ad);

/// Advances the reload clock; true (and the clock reset) when a check is due.
bool ReloadDue(float& Timer, float dt);

/// Whether the platform reports a network.
bool NetworkReachable(const platform::Behaviour& offer);

/// Why an offer's button cannot be used, in the order the labels take precedence.
enum class OfferHint { None, NoNetwork, VideoClosed, FewCrystals, NoVideo };

/// Shows `label` when it is the one for `shown`, hides it otherwise: each reason
/// has a translated label of its own beside the button, and one shows at a time.
void ShowOfferHint(OfferHint shown, OfferHint labelFor, const platform::Ref<platform::GameObject>& label);

}  // namespace es::game
