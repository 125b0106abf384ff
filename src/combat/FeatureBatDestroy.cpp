/*
 * Gives the bat a limited life sized by the heroine's mana and swaps it for an explosion when that
 * runs out. Start reads the mana, derives the lifetime, schedules Destroy by name and logs the
 * cast once.
 */
#include "combat/FeatureBatDestroy.h"

#include <algorithm>

#include "combat/CombatLog.h"
#include "combat/ManaScript.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace es::game {

float HeroineMaxMana(const platform::Behaviour& self, float current) {
    const ManaScript* mana = self.FindComponent<ManaScript>("Character");
    return mana ? mana->maxmana : current;
}

float FeatureBatDestroy::LifeTimeFor(float maxMana) {
    // 4000 maximum mana gives 4000 / 2000 + 5 = 7 seconds; from 30000 upward the cap of 20 holds.
    return std::min(maxMana / kManaPerSecond + kBaseLifeTime, kMaxLifeTime);
}

void FeatureBatDestroy::Start() {
    Mana = HeroineMaxMana(*this, Mana);
    LifeTime = LifeTimeFor(Mana);
    Invoke("Destroy", LifeTime);
    engine().Get<CombatLog>().Cast(DamageKind::Bat);
}

void FeatureBatDestroy::Destroy() {
    Instantiate(Explosion, transform().position(), platform::Rotation::Identity());
    DestroyObject(&gameObject());
}

void FeatureBatDestroy::Describe(platform::TypeBuilder& t) {
    t.Field("Mana", &FeatureBatDestroy::Mana)
        .Field("LifeTime", &FeatureBatDestroy::LifeTime)
        .Field("Explosion", &FeatureBatDestroy::Explosion)
        .Op("Destroy", &FeatureBatDestroy::Destroy);
}

ES_REGISTER(FeatureBatDestroy)

}  // namespace es::game
