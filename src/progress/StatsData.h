// The statistics panel beside the skill shop: the seven percentages that the
// spent attribute points are worth, whole numbers, so the player sees which
// bonuses multiply the shop's values. It only reads; the attribute screen owns
// the counts.
#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/Ui.h"

namespace es::game {

class StatsData : public platform::Behaviour {
    ES_COMPONENT(StatsData)

    int Sta = 0;
    int Int = 0;
    int Str = 0;
    int Dex = 0;
    float HealthPer = 0.0f;
    float ManaPer = 0.0f;
    float DamagePer = 0.0f;
    float SpeedPer = 0.0f;
    float DefensePer = 0.0f;
    float CritChancePer = 0.0f;
    float CritDamagePer = 0.0f;
    platform::Ref<platform::Text> HealthPer1;
    platform::Ref<platform::Text> ManaPer1;
    platform::Ref<platform::Text> DamagePer1;
    platform::Ref<platform::Text> SpeedPer1;
    platform::Ref<platform::Text> DefensePer1;
    platform::Ref<platform::Text> CritChancePer1;
    platform::Ref<platform::Text> CritDamagePer1;

    void Start() override;
    /// Follows the counts in the store, so points spent on this screen show at once.
    void Update() override;

    static void Describe(platform::TypeBuilder& t);

  private:
    void ReadCounts();
    /// The perks as the store holds them now, the way the attribute screen follows them.
    int SwiftMage_ = 0;
    int AbsoluteBlock_ = 0;
    int AbsoluteCrit_ = 0;
};

}  // namespace es::game
