// A bat's dodge. A region around the bat sees the heroine's fireballs and fire
// rain coming; on a lucky roll the bat drops out of reach for a moment (onto the
// "Flesh" layer, which spells pass through) and darts up or down. The chance
// grows with the level's growth factor, but never past 35 %.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::platform {
class Rigidbody2D;
}

namespace es::game {

class MobEvade : public platform::Behaviour {
    ES_COMPONENT(MobEvade)

    static constexpr float kMaxEvadeChance = 35.0f;
    /// How long a dodge keeps the bat out of reach.
    static constexpr float kEvadeLength = 0.66f;

    /// Percent chance to dodge a spell that comes into the region.
    float EvadeChance = 10.0f;
    /// The dodge's impulse, up or down.
    float EvadeForce = 0.0f;
    /// The bat's object, whose layer the dodge switches.
    platform::Ref<platform::GameObject> Bat;
    platform::Ref<platform::Rigidbody2D> BatRb;
    /// A dodge is under way: further spells are ignored until it ends.
    bool Evading = false;

    void Start() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    // ---- delayed calls ----
    void ColOn();

    static void Describe(platform::TypeBuilder& t);

  private:
    void MoveBatToLayer(const char* layerName) const;
};

}  // namespace es::game
