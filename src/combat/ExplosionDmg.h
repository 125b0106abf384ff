// A mine's explosion. It stays open for as long as the explosion object lives
// and hits every enemy that comes into it; unlike the fire spells it leaves
// gold mines alone.
#pragma once

#include "platform/scene/Component.h"

namespace es::platform {
class AudioSource;
class Collider2D;
}  // namespace es::platform

namespace es::game {

class ExplosionDmg : public platform::Behaviour {
    ES_COMPONENT(ExplosionDmg)

    /// The level's base mine damage ("BaseMine").
    float BaseMine = 0.0f;
    /// Mine damage bought in the skill shop ("BoughtMine").
    float BoughtMine = 0.0f;
    /// Damage before critical hit and potion, worked out when created.
    float damage = 0.0f;
    float DamagePer = 0.0f;
    float CritChancePer = 0.0f;
    float CritDamagePer = 0.0f;
    /// The damage potion as it was when the explosion was created.
    bool damageX2 = false;
    /// The sound "Explosion", found when created (the mine plays it, not the blast).
    platform::Ref<platform::AudioSource> Explosion;

    void Start() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    static void Describe(platform::TypeBuilder& t);

  private:
    /// The creation step's reads, made at the first contact if that comes before Start.
    void Prepare();
    bool prepared_ = false;
};

}  // namespace es::game
