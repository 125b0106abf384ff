/*
 * Deals the dive attack's damage to the spell targets its collider touches. Start reads progress
 * and computes the damage; UpdateAir, which AttackTrigger calls at a level-up, repeats that for
 * the base and bought parts. The contact handler uses the stored result and rereads only the
 * potion.
 */
#include "combat/DmgOnCollide.h"

#include "combat/SpellHit.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"
#include "progress/StoreKeys.h"

namespace es::game {

void DmgOnCollide::Start() {
    BaseAir = keys::BaseAir.Get(store(), BaseAir);
    BoughtAir = keys::BoughtAir.Get(store(), BoughtAir);
    DamagePer = keys::DamagePer.Get(store(), DamagePer);
    CritChancePer = keys::CritChancePer.Get(store(), CritChancePer);
    CritDamagePer = keys::CritDamagePer.Get(store(), CritDamagePer);
    AirAttackMineTrigger = keys::AirAttackMineTrigger.Get(store(), AirAttackMineTrigger);
    damage = DealerDamage(BaseAir, BoughtAir, DamagePer);
    // The perk can only switch the mine trigger object on; without it the object stays as the
    // scene has it.
    if (PerkOwned(AirAttackMineTrigger))
        if (platform::GameObject* mine = AirAttackMineTriggerObj.get()) mine->SetActive(true);
}

// Relies on Start having run, since DamagePer is taken as read there.
void DmgOnCollide::UpdateAir() {
    BaseAir = keys::BaseAir.Get(store(), BaseAir);
    BoughtAir = keys::BoughtAir.Get(store(), BoughtAir);
    damage = DealerDamage(BaseAir, BoughtAir, DamagePer);
}

void DmgOnCollide::OnTriggerEnter2D(platform::Collider2D& other) {
    // Guards the mine as well: unlike the staff strike, a dive tells a gold mine only if its
    // collider counts as a spell target.
    if (!IsSpellTarget(other)) return;
    // Read at every contact: a potion drunk mid-fight counts for the next dive at once.
    damageX2 = ReadDamagePotion(*this, damageX2);
    platform::GameObject& struck = other.gameObject();
    HitEnemy(*this, struck, {damage, CritChancePer, CritDamagePer, damageX2, DamageKind::Air});
    // Sends the plain damage as a negative change, without critical hit or potion.
    NotifyGoldMine(struck, -damage);
}

void DmgOnCollide::Describe(platform::TypeBuilder& t) {
    t.Field("damage", &DmgOnCollide::damage);
    t.Field("BaseAir", &DmgOnCollide::BaseAir);
    t.Field("BoughtAir", &DmgOnCollide::BoughtAir);
    t.Field("DamagePer", &DmgOnCollide::DamagePer);
    t.Field("CritChancePer", &DmgOnCollide::CritChancePer);
    t.Field("CritDamagePer", &DmgOnCollide::CritDamagePer);
    t.Field("damageX2", &DmgOnCollide::damageX2);
    t.Field("AirAttackMineTrigger", &DmgOnCollide::AirAttackMineTrigger);
    t.Field("AirAttackMineTriggerObj", &DmgOnCollide::AirAttackMineTriggerObj);
    t.Op("UpdateAir", &DmgOnCollide::UpdateAir);
}

ES_REGISTER(DmgOnCollide)

}  // namespace es::game
