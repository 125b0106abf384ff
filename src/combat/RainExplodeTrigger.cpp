/*
 * Start or the first contact, whichever comes first, loads the stored damage figures through
 * Prepare. From then on each trigger contact passes those same figures to the shared rules in
 * SpellHit, so a later change in the store does not alter a rain already falling.
 */
#include "combat/RainExplodeTrigger.h"

#include "combat/SpellHit.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"
#include "progress/StoreKeys.h"

namespace es::game {

void RainExplodeTrigger::Start() {
    Prepare();
}

void RainExplodeTrigger::Prepare() {
    // Makes the second call a no-op, so Start cannot reread the figures after a contact has
    // already used them.
    if (prepared_) return;
    prepared_ = true;
    BoughtRain = keys::BoughtRain.Get(store(), BoughtRain);
    BaseRain = keys::BaseRain.Get(store(), BaseRain);
    DamagePer = keys::DamagePer.Get(store(), DamagePer);
    CritChancePer = keys::CritChancePer.Get(store(), CritChancePer);
    CritDamagePer = keys::CritDamagePer.Get(store(), CritDamagePer);
    // Needs the three reads above it: base 20, bought 10 and DamagePer 50 give 45.
    damage = DealerDamage(BaseRain, BoughtRain, DamagePer);
    damageX2 = ReadDamagePotion(*this, damageX2);
}

void RainExplodeTrigger::OnTriggerEnter2D(platform::Collider2D& other) {
    Prepare();
    if (!IsSpellTarget(other)) return;
    platform::GameObject& struck = other.gameObject();
    // Both calls look for their own component on the struck object, so a wall passes the filter
    // but takes nothing from either.
    HitEnemy(*this, struck, {damage, CritChancePer, CritDamagePer, damageX2, DamageKind::Rain});
    NotifyGoldMine(struck, -damage);
}

void RainExplodeTrigger::Describe(platform::TypeBuilder& t) {
    t.Field("BoughtRain", &RainExplodeTrigger::BoughtRain);
    t.Field("BaseRain", &RainExplodeTrigger::BaseRain);
    t.Field("damage", &RainExplodeTrigger::damage);
    t.Field("DamagePer", &RainExplodeTrigger::DamagePer);
    t.Field("CritChancePer", &RainExplodeTrigger::CritChancePer);
    t.Field("CritDamagePer", &RainExplodeTrigger::CritDamagePer);
    t.Field("damageX2", &RainExplodeTrigger::damageX2);
    t.Field("AllowChainRain", &RainExplodeTrigger::AllowChainRain);
    t.Field("Rain", &RainExplodeTrigger::Rain);
}

ES_REGISTER(RainExplodeTrigger)

}  // namespace es::game
