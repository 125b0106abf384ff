/*
 * Works out a mine's damage once from stored values, then hands every spell target that touches
 * the trigger to HitEnemy with those numbers.
 */
#include "combat/ExplosionDmg.h"

#include "combat/SpellHit.h"
#include "platform/physics/Collider2D.h"
#include "platform/presentation/Audio.h"
#include "platform/scene/GameObject.h"
#include "progress/StoreKeys.h"

namespace es::game {

void ExplosionDmg::Start() {
    Prepare();
}

// The flag makes later calls return at once, so damage and potion stay fixed for all enemies this
// explosion hits.
void ExplosionDmg::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    Explosion = FindComponent<platform::AudioSource>("Explosion");
    BaseMine = keys::BaseMine.Get(store(), BaseMine);
    BoughtMine = keys::BoughtMine.Get(store(), BoughtMine);
    DamagePer = keys::DamagePer.Get(store(), DamagePer);
    CritChancePer = keys::CritChancePer.Get(store(), CritChancePer);
    CritDamagePer = keys::CritDamagePer.Get(store(), CritDamagePer);
    // Needs the three reads above; before them the stored damage values are not yet in the fields.
    damage = DealerDamage(BaseMine, BoughtMine, DamagePer);
    damageX2 = ReadDamagePotion(*this, damageX2);
}

void ExplosionDmg::OnTriggerEnter2D(platform::Collider2D& other) {
    // A contact can come before Start, when damage would still be 0.
    Prepare();
    if (!IsSpellTarget(other)) return;
    HitEnemy(*this, other.gameObject(), {damage, CritChancePer, CritDamagePer, damageX2, DamageKind::Mine});
}

void ExplosionDmg::Describe(platform::TypeBuilder& t) {
    t.Field("BaseMine", &ExplosionDmg::BaseMine);
    t.Field("BoughtMine", &ExplosionDmg::BoughtMine);
    t.Field("damage", &ExplosionDmg::damage);
    t.Field("DamagePer", &ExplosionDmg::DamagePer);
    t.Field("CritChancePer", &ExplosionDmg::CritChancePer);
    t.Field("CritDamagePer", &ExplosionDmg::CritDamagePer);
    t.Field("damageX2", &ExplosionDmg::damageX2);
    t.Field("Explosion", &ExplosionDmg::Explosion);
}

ES_REGISTER(ExplosionDmg)

}  // namespace es::game
