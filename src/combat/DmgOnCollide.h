// The dive from the air: the region under the heroine as she comes down on the
// enemies. It hits every enemy it touches, tells a gold mine it was struck, and
// reads the damage potion at each contact, since the dive object lives as long
// as she does. Its damage follows her level: the strike refreshes it at every
// level-up. With the dive-mine perk it switches on the mine part of the dive.
#pragma once

#include "platform/scene/Component.h"

namespace es::platform {
class Collider2D;
}

namespace es::game {

class DmgOnCollide : public platform::Behaviour {
    ES_COMPONENT(DmgOnCollide)

    /// Damage before critical hit and potion.
    float damage = 0.0f;
    /// The level's base dive damage ("BaseAir").
    float BaseAir = 0.0f;
    /// Dive damage bought in the skill shop ("BoughtAir").
    float BoughtAir = 0.0f;
    float DamagePer = 0.0f;
    float CritChancePer = 0.0f;
    float CritDamagePer = 0.0f;
    /// Whether the damage potion worked at the last contact.
    bool damageX2 = false;
    /// The perk flag from "AirAttackMineTrigger"; on only at exactly 1.
    int AirAttackMineTrigger = 0;
    /// Switched on when created if the perk is owned.
    platform::Ref<platform::GameObject> AirAttackMineTriggerObj;

    void Start() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    /// Level-up refresh: new base and bought damage, with the bonus read when created.
    void UpdateAir();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
