// The fireball's blast, carried by the fireball's impact and by the explosions
// the piercing fireball leaves. It strikes once: the first thing it meets, an
// enemy, a gold mine or a wall, takes the blast and the region closes, so a
// fireball that bursts on a wall hurts nobody behind it.
#pragma once

#include "platform/scene/Component.h"

namespace es::platform {
class Collider2D;
}

namespace es::game {

class FireBallExplodeTrigger : public platform::Behaviour {
    ES_COMPONENT(FireBallExplodeTrigger)

    /// The level's base fireball damage ("BaseFireball").
    float BaseFireball = 0.0f;
    /// Fireball damage bought in the skill shop ("BoughtFireball").
    float BoughtFireball = 0.0f;
    /// Damage before critical hit and potion, worked out when created.
    float damage = 0.0f;
    /// The blast's own region, found when created.
    platform::Ref<platform::Collider2D> collider1;
    float DamagePer = 0.0f;
    float CritChancePer = 0.0f;
    float CritDamagePer = 0.0f;
    /// The damage potion as it was when the blast was created.
    bool damageX2 = false;

    void Start() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    static void Describe(platform::TypeBuilder& t);

  private:
    /// The creation step's reads. A blast created in the middle of a frame can be
    /// touched by the frame's next physics step before its first Start, so the
    /// first contact makes sure they have happened.
    void Prepare();
    bool prepared_ = false;
};

}  // namespace es::game
