// A spawner that runs on the clock alone: from its own place it creates one
// template every `mobSpawnTime` seconds (a burst of coins, say) and a boss every
// `bossSpawnTime`, whatever is still about. Both cycles begin `mobSpawnTime`
// after the battle starts and never stop.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Template.h"

namespace es::game {

class TimeSpawner : public platform::Behaviour {
    ES_COMPONENT(TimeSpawner)

    /// Delay between a creation and the next check of its cycle.
    static constexpr float kMobGap = 0.01f;
    static constexpr float kBossGap = 0.1f;

    /// Created every `mobSpawnTime`.
    platform::TemplateRef coinSprayerPf;
    /// Created every `bossSpawnTime`.
    platform::TemplateRef Boss;
    /// Authored beside the periods; the cycles do not read it.
    bool gotHit = false;
    float mobSpawnTime = 5.0f;
    float bossSpawnTime = 20.0f;

    void Start() override;

    // ---- delayed calls ----
    void gotHitTrue();
    void gotHitFalse();
    void BossSpawnTrue();
    void BossSpawnFalse();

    static void Describe(platform::TypeBuilder& t);

  private:
    void CreateHere(const platform::TemplateRef& templ) const;
};

}  // namespace es::game
