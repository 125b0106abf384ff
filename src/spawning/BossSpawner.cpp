#include "spawning/BossSpawner.h"

#include "combat/Damage.h"
#include "platform/physics/Collider2D.h"
#include "platform/services/Random.h"

namespace es::game {

void BossSpawner::OnTriggerEnter2D(platform::Collider2D& other) {
    // Only the heroine opens the lair; an enemy or a pickup passing by leaves it armed.
    if (entered_ || !other.gameObject().GetComponent<Damage>()) return;
    // Once only, even if the region lingers until the end of the frame (or has no
    // collider to remove): a second first boss and a second roll cycle would follow.
    entered_ = true;
    CreateBoss();
    DestroyComponent(col.get());
    Invoke("BossSpawn", kRollEvery);
}

void BossSpawner::BossSpawn() {
    Invoke("BossSpawn", kRollEvery);
    if (FindWithTag(kBossTag)) return;
    if (random().Chance(kRollChance)) CreateBoss();
}

void BossSpawner::CreateBoss() const {
    const platform::GameObject* at = SpawnPoint.get();
    if (Boss && at) Instantiate(Boss, at->transform().position(), platform::Rotation::Identity());
}

void BossSpawner::Describe(platform::TypeBuilder& t) {
    t.Field("Boss", &BossSpawner::Boss);
    t.Field("col", &BossSpawner::col);
    t.Field("SpawnPoint", &BossSpawner::SpawnPoint);
    t.Op("BossSpawn", &BossSpawner::BossSpawn);
}

ES_REGISTER(BossSpawner)

}  // namespace es::game
