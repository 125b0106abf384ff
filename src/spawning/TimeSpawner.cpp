/*
 * Runs two endless cycles of delayed calls, one per template, in which each step schedules the
 * next by name. With the default times, coinSprayerPf is created at 5 s and then every 5.01 s,
 * Boss at 25 s and then every 20.1 s.
 */
#include "spawning/TimeSpawner.h"

#include "platform/scene/GameObject.h"

namespace es::game {

void TimeSpawner::Start() {
    Invoke("gotHitTrue", mobSpawnTime);
    Invoke("BossSpawnFalse", mobSpawnTime);
}

void TimeSpawner::gotHitTrue() {
    CreateHere(coinSprayerPf);
    Invoke("gotHitFalse", mobSpawnTime);
}

void TimeSpawner::gotHitFalse() {
    Invoke("gotHitTrue", kMobGap);
}

void TimeSpawner::BossSpawnFalse() {
    Invoke("BossSpawnTrue", bossSpawnTime);
}

void TimeSpawner::BossSpawnTrue() {
    CreateHere(Boss);
    Invoke("BossSpawnFalse", kBossGap);
}

void TimeSpawner::CreateHere(const platform::TemplateRef& templ) const {
    // An unset template creates nothing, but its cycle keeps running.
    if (templ) Instantiate(templ, transform().position(), platform::Rotation::Identity());
}

void TimeSpawner::Describe(platform::TypeBuilder& t) {
    t.Field("coinSprayerPf", &TimeSpawner::coinSprayerPf);
    t.Field("Boss", &TimeSpawner::Boss);
    t.Field("gotHit", &TimeSpawner::gotHit);
    t.Field("mobSpawnTime", &TimeSpawner::mobSpawnTime);
    t.Field("bossSpawnTime", &TimeSpawner::bossSpawnTime);
    // These names must stay equal to the strings passed to Invoke.
    t.Op("gotHitTrue", &TimeSpawner::gotHitTrue);
    t.Op("gotHitFalse", &TimeSpawner::gotHitFalse);
    t.Op("BossSpawnTrue", &TimeSpawner::BossSpawnTrue);
    t.Op("BossSpawnFalse", &TimeSpawner::BossSpawnFalse);
}

ES_REGISTER(TimeSpawner)

}  // namespace es::game
