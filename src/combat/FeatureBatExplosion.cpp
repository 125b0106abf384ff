#include "combat/FeatureBatExplosion.h"

#include <algorithm>

#include "combat/FeatureBatDestroy.h"
#include "combat/SpellHit.h"
#include "platform/physics/Collider2D.h"
#include "progress/StoreKeys.h"

namespace es::game {

void FeatureBatExplosion::Start() {
    Prepare();
}

void FeatureBatExplosion::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    damageX2 = ReadDamagePotion(*this, damageX2);
    Mana = HeroineMaxMana(*this, Mana);
    CritChancePer = keys::CritChancePer.Get(store(), CritChancePer);
    CritDamagePer = keys::CritDamagePer.Get(store(), CritDamagePer);
    damage = 2.0f * Mana;
    collider1 = GetComponent<platform::Collider2D>();
}

void FeatureBatExplosion::OnTriggerEnter2D(platform::Collider2D& other) {
    Prepare();
    platform::GameObject& target = other.gameObject();
    // One blast per target, even for an enemy whose several colliders all came in.
    const bool already =
        std::any_of(struck_.begin(), struck_.end(),
                    [&](const platform::Ref<platform::GameObject>& s) { return s.get() == &target; });
    if (!already) {
        struck_.emplace_back(&target);
        HitEnemy(*this, target, {damage, CritChancePer, CritDamagePer, damageX2, DamageKind::Bat});
        NotifyGoldMine(target, -damage);
    }
    // Whatever it touched first, the burst is over once this step's contacts are
    // through: closing the region now would drop the rest of them, and the enemies
    // it covers as it appears are all in this one step.
    touched_ = true;
}

void FeatureBatExplosion::FixedUpdate() {
    CloseIfTouched();
}

void FeatureBatExplosion::Update() {
    CloseIfTouched();
}

void FeatureBatExplosion::CloseIfTouched() {
    if (!touched_) return;
    if (platform::Collider2D* own = collider1.get(); own && own->enabled()) own->SetEnabled(false);
}

void FeatureBatExplosion::Destroy() {
    DestroyObject(&gameObject());
}

void FeatureBatExplosion::Describe(platform::TypeBuilder& t) {
    t.Field("damage", &FeatureBatExplosion::damage)
        .Field("collider1", &FeatureBatExplosion::collider1)
        .Field("Mana", &FeatureBatExplosion::Mana)
        .Field("CritChancePer", &FeatureBatExplosion::CritChancePer)
        .Field("CritDamagePer", &FeatureBatExplosion::CritDamagePer)
        .Field("damageX2", &FeatureBatExplosion::damageX2)
        .Op("Destroy", &FeatureBatExplosion::Destroy);
}

ES_REGISTER(FeatureBatExplosion)

}  // namespace es::game
