// The attribute screen: the player spends the attribute points her level-ups
// granted on Sta, Int, Str and Dex, one at a time, or takes them all back. It
// shows the points and the percentages they are worth, and keeps the counts and
// the percentages in the store, where every combat behaviour reads them when a
// battle starts.
#pragma once

#include "platform/presentation/Audio.h"
#include "platform/scene/Component.h"
#include "platform/ui/Ui.h"

namespace es::game {

struct IntKey;

class LvlPointShower : public platform::Behaviour {
    ES_COMPONENT(LvlPointShower)

    platform::Ref<platform::Text> lvlPointsShower;
    /// Unspent attribute points.
    int lvlpoints = 0;
    int Sta = 0;
    int Int = 0;
    int Str = 0;
    int Dex = 0;
    platform::Ref<platform::Text> StaText;
    platform::Ref<platform::Text> IntText;
    platform::Ref<platform::Text> StrText;
    platform::Ref<platform::Text> DexText;
    platform::Ref<platform::Button> StaButton;
    platform::Ref<platform::Button> IntButton;
    platform::Ref<platform::Button> StrButton;
    platform::Ref<platform::Button> DexButton;
    float HealthPer = 0.0f;
    float ManaPer = 0.0f;
    float DamagePer = 0.0f;
    float SpeedPer = 0.0f;
    float HealthRegenPer = 0.0f;
    float ManaRegenPer = 0.0f;
    float DefensePer = 0.0f;
    float BlockChancePer = 0.0f;
    float BlockStrengthPer = 0.0f;
    float CritChancePer = 0.0f;
    float CritDamagePer = 0.0f;
    platform::Ref<platform::Text> HealthPer1;
    platform::Ref<platform::Text> ManaPer1;
    platform::Ref<platform::Text> DamagePer1;
    platform::Ref<platform::Text> SpeedPer1;
    platform::Ref<platform::Text> HealthRegenPer1;
    platform::Ref<platform::Text> ManaRegenPer1;
    platform::Ref<platform::Text> DefensePer1;
    platform::Ref<platform::Text> BlockChancePer1;
    platform::Ref<platform::Text> BlockStrengthPer1;
    platform::Ref<platform::Text> CritChancePer1;
    platform::Ref<platform::Text> CritDamagePer1;
    /// Perk flags, followed from the store (the feature shop may share the screen).
    int SwiftMage = 0;
    float EvadeChance = 0.0f;
    int AbsoluteBlock = 0;
    int AbsoluteCrit = 0;
    /// The click sound, the scene object "ButtonSound".
    platform::Ref<platform::AudioSource> ButtonSound;

    void Start() override;
    void Update() override;

    /// Spend one point on the attribute; the count reaches the store at once.
    /// With no point left nothing happens (the buttons are off then too).
    void StaUpgrade();
    void IntUpgrade();
    void StrUpgrade();
    void DexUpgrade();
    /// Every spent point back to the unspent ones; the four counts are 0 in the store at once.
    void Reset();

    static void Describe(platform::TypeBuilder& t);

  private:
    void Upgrade(int& count, const IntKey& key);
    void ReadPerks();
    void WriteFrameKeys();
    void ShowCounts();
    void Recompute();
    void ShowPercentages();
    void Click();
};

}  // namespace es::game
