// The fire rain's burn, carried by the rain object. Unlike the fireball's blast
// it stays open while the rain falls: every enemy it touches is hit once as it
// comes in, and a gold mine under it is told it was struck.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Template.h"

namespace es::platform {
class Collider2D;
}

namespace es::game {

class RainExplodeTrigger : public platform::Behaviour {
    ES_COMPONENT(RainExplodeTrigger)

    /// Rain damage bought in the skill shop ("BoughtRain").
    float BoughtRain = 0.0f;
    /// The level's base rain damage ("BaseRain").
    float BaseRain = 0.0f;
    /// Damage before critical hit and potion, worked out when created.
    float damage = 0.0f;
    float DamagePer = 0.0f;
    float CritChancePer = 0.0f;
    float CritDamagePer = 0.0f;
    /// The damage potion as it was when the rain was created.
    bool damageX2 = false;
    /// Authored on the rain; the rain's burn does not use them.
    bool AllowChainRain = false;
    platform::TemplateRef Rain;

    void Start() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    static void Describe(platform::TypeBuilder& t);

  private:
    /// The creation step's reads, made at the first contact if that comes before Start.
    void Prepare();
    bool prepared_ = false;
};

}  // namespace es::game
