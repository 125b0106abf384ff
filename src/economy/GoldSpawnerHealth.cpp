/*
 * Turns one strike into delayed loot through two rounds of dice. ChangeHealth rolls once per table
 * entry and schedules a Drop for each success; each Drop then rolls the four templates separately,
 * so one throw may yield nothing, one item or several.
 */
#include "economy/GoldSpawnerHealth.h"

#include <array>

#include "platform/scene/GameObject.h"
#include "platform/services/Random.h"

namespace es::game {

namespace {

/// A strike's five chances to throw loot, each with the delay of its throw.
struct Throw {
    float threshold;
    float delay;
};
// Percent and seconds. The chances add up to 130, so a strike schedules 1.3 throws on average, and
// none at all about 19 times in 100.
constexpr std::array<Throw, 5> kThrows = {
    {{20.0f, 1.0f}, {10.0f, 0.5f}, {40.0f, 3.0f}, {50.0f, 4.0f}, {10.0f, 2.0f}}};

}  // namespace

void GoldSpawnerHealth::ChangeHealth(float /*amount*/) {
    platform::Random& rnd = random();
    for (const Throw& t : kThrows)
        if (rnd.Chance(t.threshold)) Invoke("Drop", t.delay);
}

void GoldSpawnerHealth::Drop() {
    platform::Random& rnd = random();
    const std::array<const platform::TemplateRef*, 4> spawns = {&spawn1, &spawn2, &spawn3, &spawn4};
    const std::array<float, 4> chances = {chance1, chance2, chance3, chance4};
    for (size_t k = 0; k < spawns.size(); ++k) {
        if (!rnd.Chance(chances[k])) continue;
        // A template left unset yields nothing even when its roll succeeds.
        if (*spawns[k]) Instantiate(*spawns[k], transform().position(), platform::Rotation::Identity());
    }
}

void GoldSpawnerHealth::Describe(platform::TypeBuilder& t) {
    t.Field("spawn1", &GoldSpawnerHealth::spawn1);
    t.Field("spawn2", &GoldSpawnerHealth::spawn2);
    t.Field("spawn3", &GoldSpawnerHealth::spawn3);
    t.Field("spawn4", &GoldSpawnerHealth::spawn4);
    t.Field("chance1", &GoldSpawnerHealth::chance1);
    t.Field("chance2", &GoldSpawnerHealth::chance2);
    t.Field("chance3", &GoldSpawnerHealth::chance3);
    t.Field("chance4", &GoldSpawnerHealth::chance4);
    t.Op("ChangeHealth", &GoldSpawnerHealth::ChangeHealth);
    t.Op("Drop", &GoldSpawnerHealth::Drop);
}

ES_REGISTER(GoldSpawnerHealth)

}  // namespace es::game
