// The revive offer on "RewardHost": after her first death the heroine may watch a
// rewarded video and come back with full health and mana, once per battle. The
// service's reward only sets `revive`; this behaviour's frame step refills her,
// and her health (Damage, which runs after it) plays the revival.
#pragma once

#include <memory>
#include <string>

#include "flow/RewardedVideoAd.h"
#include "platform/presentation/Audio.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

class RewardedVideoRevive : public platform::Behaviour {
    ES_COMPONENT(RewardedVideoRevive)

    /// Runs before Damage (order 100) in every frame: the frame in which Damage
    /// first sees `revive` already finds her health full.
    static constexpr int kExecutionOrder = 50;

    /// The revive has been applied.
    bool TESTused = false;
    /// The heroine's object.
    platform::Ref<platform::GameObject> Character;
    /// The battle music, switched on again by the revive.
    platform::Ref<platform::GameObject> GameMusicSetActive;
    platform::Ref<platform::Button> Revivebutton;
    /// Seconds since the last reload check.
    float Timer = 0.0f;
    /// A video has been shown (1).
    int watched = 0;
    /// The reward has been earned; polled by Damage.
    bool revive = false;
    /// The service's identifiers (the settings' own when not authored).
    std::string appID;
    std::string VideoAdID;
    std::shared_ptr<platform::RewardedAd> reviveRewardedAd;
    platform::Ref<platform::AudioSource> ButtonSound;

    // Labels beside the button saying why it cannot be used (optional).
    platform::Ref<platform::GameObject> NoNetworkHint;
    platform::Ref<platform::GameObject> NoVideoHint;
    platform::Ref<platform::GameObject> ClosedHint;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// The revive button.
    void ShowVideoAd();
    void LoadVideoAd();
    std::shared_ptr<platform::RewardedAd> CreateAndLoadRewardedAd(const std::string& adUnitId);
    void HandleOnAdRewarded();

    static void Describe(platform::TypeBuilder& t);

  private:
    void Refill();
    void ShowHint(bool reachable);
};

}  // namespace es::game
