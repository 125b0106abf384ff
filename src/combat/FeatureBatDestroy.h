// The bat familiar's lifetime: a bat lives five seconds and one more for every
// 2000 maximum mana of the heroine, twenty at most, then bursts into its
// explosion where it flies.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Template.h"

namespace es::game {

/// `maxmana` of the ManaScript on "Character", which sizes every bat value; `current`
/// when she is not there.
float HeroineMaxMana(const platform::Behaviour& self, float current);

class FeatureBatDestroy : public platform::Behaviour {
    ES_COMPONENT(FeatureBatDestroy)

    /// The heroine's maximum mana when the bat was created.
    float Mana = 0.0f;
    /// Seconds the bat lives, worked out when it is created.
    float LifeTime = 0.0f;
    /// The burst it leaves.
    platform::TemplateRef Explosion;

    static constexpr float kBaseLifeTime = 5.0f;
    static constexpr float kManaPerSecond = 2000.0f;
    static constexpr float kMaxLifeTime = 20.0f;
    /// min(mana / 2000 + 5, 20).
    static float LifeTimeFor(float maxMana);

    void Start() override;
    /// The end of the bat: its explosion in its place.
    void Destroy();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
