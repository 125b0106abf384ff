// A boss's lair: the first time the heroine walks into its region a boss comes
// out at its spawn point and the region closes for good; from then on, every
// 60 s, while no boss is alive, there is a one-in-five chance another comes.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"

namespace es::platform {
class Collider2D;
}

namespace es::game {

class BossSpawner : public platform::Behaviour {
    ES_COMPONENT(BossSpawner)

    static constexpr float kRollEvery = 60.0f;
    /// Percent chance of a roll.
    static constexpr float kRollChance = 20.0f;
    static constexpr const char* kBossTag = "BossMark";

    platform::TemplateRef Boss;
    /// The entry region's collider, removed at the first entry.
    platform::Ref<platform::Collider2D> col;
    /// Where a boss is created.
    platform::Ref<platform::GameObject> SpawnPoint;

    void OnTriggerEnter2D(platform::Collider2D& other) override;

    // ---- delayed calls ----
    void BossSpawn();

    /// The heroine has entered and the rolls are running.
    bool entered() const { return entered_; }

    static void Describe(platform::TypeBuilder& t);

  private:
    void CreateBoss() const;

    bool entered_ = false;
};

}  // namespace es::game
