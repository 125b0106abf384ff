// The staff strike's region on "CharactersAttack". It works out the strike's
// damage from the heroine's progress and hits every enemy that enters the
// region while it is open, with critical hits and the damage potion; a gold
// mine it touches is told it was struck.
#pragma once

#include "platform/scene/Component.h"

namespace es::game {

class AttackTrigger : public platform::Behaviour {
    ES_COMPONENT(AttackTrigger)

    /// The level's base strike damage ("BaseAttack").
    float BaseAttack = 0.0f;
    /// Strike damage bought in the skill shop ("BoughtAttack").
    float BoughtAttack = 0.0f;
    /// Damage before critical hit and potion.
    float damage = 20.0f;
    float DamagePer = 0.0f;
    float CritChancePer = 0.0f;
    float CritDamagePer = 0.0f;
    /// Whether the damage potion worked at the last contact.
    bool damageX2 = false;
    /// The dive attack's damage object, refreshed together with the strike.
    platform::Ref<platform::GameObject> AirObjWithScritpToUpdate;

    void Start() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    /// Level-up refresh: new base and bought damage, the bonus read when created.
    void UpdateAttack();

    static void Describe(platform::TypeBuilder& t);

  private:
    void ComputeDamage();
    /// Inventory.DamagePotionInUse on "Canvas".
    void ReadDamagePotion();
    /// GoldSpawnerHealth.ChangeHealth on the struck object.
    void NotifyGoldMine(platform::GameObject& struck) const;
    /// DmgOnCollide.UpdateAir on AirObjWithScritpToUpdate.
    void RefreshAirAttack() const;
};

}  // namespace es::game
