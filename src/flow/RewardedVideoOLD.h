// The double-crystals offer on "RewardHost", on the game-over panel: once at
// least 10 crystals have been gathered in the battle, a rewarded video counts
// them twice. The reward only sets `reward`; the crystal counter beside it
// (PvECoinsGiver) doubles what it shows and stores.
#pragma once

#include <memory>
#include <string>

#include "flow/RewardedVideoAd.h"
#include "platform/presentation/Audio.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

class RewardedVideoOLD : public platform::Behaviour {
    ES_COMPONENT(RewardedVideoOLD)

    /// Crystals below this cannot be doubled.
    static constexpr float kMinCrystals = 10.0f;

    /// Copy of the crystals gathered in this battle.
    float RCrystals = 0.0f;
    /// Hidden once the reward is earned (the offer's group on the panel).
    platform::Ref<platform::GameObject> ReviveForAdd;
    platform::Ref<platform::Button> x2rbutton;
    /// A video has been shown (1).
    int watched = 0;
    /// Seconds since the last reload check.
    float Timer = 0.0f;
    /// The reward has been earned; polled by PvECoinsGiver.
    bool reward = false;
    /// The service's identifiers (the settings' own when not authored).
    std::string appID;
    std::string VideoAdID;
    std::shared_ptr<platform::RewardedAd> extraCoinsRewardedAd;
    platform::Ref<platform::AudioSource> ButtonSound;

    // Labels beside the button saying why it cannot be used (optional).
    platform::Ref<platform::GameObject> NoNetworkHint;
    platform::Ref<platform::GameObject> NoVideoHint;
    platform::Ref<platform::GameObject> ClosedHint;
    platform::Ref<platform::GameObject> FewCrystalsHint;
    /// Shown once the crystals are doubled (optional).
    platform::Ref<platform::GameObject> DoubledNote;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// The double-crystals button.
    void ShowVideoAd();
    void LoadVideoAd();
    std::shared_ptr<platform::RewardedAd> CreateAndLoadRewardedAd(const std::string& adUnitId);
    void HandleOnAdRewarded();

    static void Describe(platform::TypeBuilder& t);

  private:
    void SetButton(bool usable);
    void ShowHint(bool reachable);
};

}  // namespace es::game
