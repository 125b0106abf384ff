/*
 * Adds stored progress up to one strike damage figure and deals it to whatever enters the trigger.
 * Start reads all five progress values; UpdateAttack rereads two of them, recomputes, then passes
 * the refresh on to the dive attack's object, so both dealers follow a level-up together. At a
 * contact with an enemy the potion flag is read first, because it travels to HitEnemy with the
 * damage.
 */
#include "combat/AttackTrigger.h"

#include "combat/DmgOnCollide.h"
#include "combat/EnemyHealth.h"
#include "combat/SpellHit.h"
#include "economy/GoldSpawnerHealth.h"
#include "economy/Inventory.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Random.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"

namespace es::game {

using platform::GameObject;

void AttackTrigger::Start() {
    BaseAttack = keys::BaseAttack.Get(store(), BaseAttack);
    BoughtAttack = keys::BoughtAttack.Get(store(), BoughtAttack);
    DamagePer = keys::DamagePer.Get(store(), DamagePer);
    CritChancePer = keys::CritChancePer.Get(store(), CritChancePer);
    CritDamagePer = keys::CritDamagePer.Get(store(), CritDamagePer);
    ComputeDamage();
}

void AttackTrigger::ComputeDamage() {
    // Base and bought damage are added before the percentage applies: 20 base, 10 bought and
    // DamagePer 50 give 30 * 1.5 = 45.
    damage = (BaseAttack + BoughtAttack) * (1.0f + DamagePer / 100.0f);
}

void AttackTrigger::UpdateAttack() {
    // Only the level's values move at a level-up; the bonus stays as read when created.
    BaseAttack = keys::BaseAttack.Get(store(), BaseAttack);
    BoughtAttack = keys::BoughtAttack.Get(store(), BoughtAttack);
    ComputeDamage();
    RefreshAirAttack();
}

void AttackTrigger::OnTriggerEnter2D(platform::Collider2D& other) {
    GameObject& struck = other.gameObject();
    if (struck.GetComponent<EnemyHealth>()) {
        // Read at every contact, so a potion drunk in the middle of a fight counts at once.
        ReadDamagePotion();
        HitEnemy(*this, struck, {damage, CritChancePer, CritDamagePer, damageX2, DamageKind::Strike});
    }
    // Stands outside the enemy check because a mine need not carry EnemyHealth; for an object that
    // is no mine the call does nothing.
    NotifyGoldMine(struck);
}

void AttackTrigger::ReadDamagePotion() {
    // Without an Inventory on the canvas the flag keeps its last value.
    if (Inventory* inventory = FindComponent<Inventory>("Canvas")) damageX2 = inventory->DamagePotionInUse;
}

void AttackTrigger::NotifyGoldMine(GameObject& struck) const {
    // The mine has no health to lose; the amount only says it was struck.
    if (GoldSpawnerHealth* mine = struck.GetComponent<GoldSpawnerHealth>()) mine->ChangeHealth(-damage);
}

void AttackTrigger::RefreshAirAttack() const {
    // The dive object makes its own store reads in UpdateAir, so nothing computed here is handed
    // over.
    if (DmgOnCollide* dive = platform::FindComponentOn<DmgOnCollide>(AirObjWithScritpToUpdate.get()))
        dive->UpdateAir();
}

void AttackTrigger::Describe(platform::TypeBuilder& t) {
    t.Field("BaseAttack", &AttackTrigger::BaseAttack);
    t.Field("BoughtAttack", &AttackTrigger::BoughtAttack);
    t.Field("damage", &AttackTrigger::damage);
    t.Field("DamagePer", &AttackTrigger::DamagePer);
    t.Field("CritChancePer", &AttackTrigger::CritChancePer);
    t.Field("CritDamagePer", &AttackTrigger::CritDamagePer);
    t.Field("damageX2", &AttackTrigger::damageX2);
    t.Field("AirObjWithScritpToUpdate", &AttackTrigger::AirObjWithScritpToUpdate);
    t.Op("UpdateAttack", &AttackTrigger::UpdateAttack);
}

ES_REGISTER(AttackTrigger)

}  // namespace es::game
