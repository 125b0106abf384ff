// A mine lying in wait. An enemy that runs into it sets it off: an explosion
// (a separate object carrying the mine damage) bursts from it and the mine is
// gone. With the "MineCharges" perk it holds three charges and each enemy uses
// one; a charge comes back every 5 s after it is laid, until a check finds all
// three in place, which ends the regaining for the rest of its life.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Template.h"

namespace es::game {

class MineExplosionSpawn : public platform::Behaviour {
    ES_COMPONENT(MineExplosionSpawn)

    /// The explosion.
    platform::TemplateRef Explosion;
    /// Where explosions burst from.
    platform::Ref<platform::GameObject> ExplosionSpawnPoint;
    /// The perk flag as read when created; owned only at exactly 1.
    int MineCharges = 0;
    /// Explosions left while the perk is owned.
    int Charges = 3;

    /// Seconds between two charge checks.
    static constexpr float kChargeTime = 5.0f;

    void Start() override;
    void OnCollisionEnter2D(const platform::Collision2D& collision) override;

    /// Gives back a used charge and checks again 5 s later; with every charge in
    /// place it ends the checks for the rest of the mine's life.
    void GenerateCharge();

    static void Describe(platform::TypeBuilder& t);

  private:
    /// The creation step's read, made at the first contact if that comes before Start.
    void Prepare();
    bool prepared_ = false;
};

}  // namespace es::game
