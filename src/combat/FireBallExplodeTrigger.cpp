/*
 * Deals one fireball blast to the first valid target its region meets. Prepare gathers the stored
 * stats and the potion state, whether Start or a contact asks first, and the contact handler then
 * strikes and disables the collider. That disabled collider is the only record that the blast is
 * spent.
 */
#include "combat/FireBallExplodeTrigger.h"

#include "combat/SpellHit.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"
#include "progress/StoreKeys.h"

namespace es::game {

void FireBallExplodeTrigger::Start() {
    Prepare();
}

void FireBallExplodeTrigger::Prepare() {
    // Runs once, so a later Start cannot replace the values an early contact already used.
    if (prepared_) return;
    prepared_ = true;
    collider1 = GetComponent<platform::Collider2D>();
    BaseFireball = keys::BaseFireball.Get(store(), BaseFireball);
    BoughtFireball = keys::BoughtFireball.Get(store(), BoughtFireball);
    DamagePer = keys::DamagePer.Get(store(), DamagePer);
    CritChancePer = keys::CritChancePer.Get(store(), CritChancePer);
    CritDamagePer = keys::CritDamagePer.Get(store(), CritDamagePer);
    // Needs the three stored values read above, so this line must stay below them.
    damage = DealerDamage(BaseFireball, BoughtFireball, DamagePer);
    damageX2 = ReadDamagePotion(*this, damageX2);
}

void FireBallExplodeTrigger::OnTriggerEnter2D(platform::Collider2D& other) {
    Prepare();
    // Filtered before anything else, so a contact that is no spell target does not use up the
    // blast.
    if (!IsSpellTarget(other)) return;
    // Several things touched in one physics step are all reported after it: only the first is struck.
    platform::Collider2D* own = collider1.get();
    if (own && !own->enabled()) return;
    platform::GameObject& struck = other.gameObject();
    HitEnemy(*this, struck, {damage, CritChancePer, CritDamagePer, damageX2, DamageKind::Fireball});
    NotifyGoldMine(struck, -damage);
    // Closed only after the strike, because the check above reads this state to turn later
    // contacts away.
    if (own) own->SetEnabled(false);
}

void FireBallExplodeTrigger::Describe(platform::TypeBuilder& t) {
    t.Field("BaseFireball", &FireBallExplodeTrigger::BaseFireball);
    t.Field("BoughtFireball", &FireBallExplodeTrigger::BoughtFireball);
    t.Field("damage", &FireBallExplodeTrigger::damage);
    t.Field("collider1", &FireBallExplodeTrigger::collider1);
    t.Field("DamagePer", &FireBallExplodeTrigger::DamagePer);
    t.Field("CritChancePer", &FireBallExplodeTrigger::CritChancePer);
    t.Field("CritDamagePer", &FireBallExplodeTrigger::CritDamagePer);
    t.Field("damageX2", &FireBallExplodeTrigger::damageX2);
}

ES_REGISTER(FireBallExplodeTrigger)

}  // namespace es::game
