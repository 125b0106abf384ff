// The zones that clear things out of the battle: a clearing zone removes enemies,
// coins and loose untagged things and puts the heroine back at the safe point,
// also when it is switched on over them (her death); a deadly zone kills the
// enemies that get into it, so they drop their loot.
#include <gtest/gtest.h>

#include <memory>

#include "enemies/KillAfterDeath.h"
#include "enemies/KillAll.h"
#include "support/EnemyFixtures.h"

using namespace es::platform;
using es::game::KillAfterDeath;
using es::game::KillAll;
using es::test::EnemyBattle;
using es::test::TestWorld;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;

class KillZonesTest : public ::testing::Test {
  protected:
    /// A fixed trigger box 100 wide and 20 tall centred at `at`, on the default layer.
    template <class T>
    T* Zone(const char* name, Vec3 at, bool active = true) {
        GameObject* go = world.Create(name);
        go->transform().SetPosition(at);
        go->SetActive(active);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        box->size = {100.0f, 20.0f, 0.0f};
        return go->AddComponent<T>();
    }

    /// A falling body with a box, tagged `tag`, on `layer`.
    GameObject* Thing(const char* name, const char* tag, const char* layer, Vec3 at) {
        GameObject* go = world.Create(name);
        go->SetTag(tag);
        go->SetLayer(es::test::LayerNamed(layer));
        go->transform().SetPosition(at);
        go->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
        go->AddComponent<BoxCollider2D>();
        return go;
    }

    bool Alive(const char* name) { return world.scene().Find(name) != nullptr; }

    TestWorld world;
};

TEST_F(KillZonesTest, TheClearingZoneRemovesEnemiesCoinsAndLooseThingsAndSavesTheHeroine) {
    EnemyBattle::Setup setup;
    setup.heroineAt = {30.0f, -100.0f, 0.0f};
    EnemyBattle battle(world, setup);
    GameObject* safe = world.Create("SafePoint");
    safe->transform().SetPosition({0.0f, 50.0f, 0.0f});
    // Shown over everything at once, as at the heroine's death.
    KillAll* zone = Zone<KillAll>("KillAll", {0.0f, -100.0f, 0.0f}, false);
    zone->tpPlayerHere = safe;
    es::test::CreateEnemy(world, es::test::EnemyValues{}, {-20.0f, -100.0f, 0.0f});
    Thing("Coin", "Money", "Pickup", {-10.0f, -100.0f, 0.0f});
    Thing("Rubble", "Untagged", "Default", {0.0f, -100.0f, 0.0f});
    Thing("Spark", "FireBall", "PlayerAttack", {10.0f, -100.0f, 0.0f});
    Thing("Outside", "Untagged", "Default", {0.0f, 0.0f, 0.0f});
    world.Step(2, kDt);
    ASSERT_TRUE(Alive("SimpleKnight"));

    zone->gameObject().SetActive(true);
    world.Step(2, kDt);
    EXPECT_FALSE(Alive("SimpleKnight"));
    EXPECT_FALSE(Alive("Coin"));
    EXPECT_FALSE(Alive("Rubble"));
    EXPECT_TRUE(Alive("Spark"));    // the heroine's spells pass
    EXPECT_TRUE(Alive("Outside"));  // out of the zone
    EXPECT_EQ(battle.vitals.character->transform().position(), safe->transform().position());
    EXPECT_TRUE(Alive("Character"));
}

TEST_F(KillZonesTest, AThingFallingIntoTheClearingZoneBelowTheLevelIsRemoved) {
    Zone<KillAll>("KillAll", {0.0f, -100.0f, 0.0f});
    GameObject* rock = Thing("Rock", "Untagged", "Default", {0.0f, -60.0f, 0.0f});
    rock->GetComponent<Rigidbody2D>()->gravityScale = 20.0f;
    world.StepSeconds(0.5f, kDt);
    EXPECT_TRUE(Alive("Rock"));
    world.StepSeconds(1.5f, kDt);
    EXPECT_FALSE(Alive("Rock"));
}

TEST_F(KillZonesTest, AnEnemyInTheDeadlyZoneDiesThereAndLeavesItsDrops) {
    EnemyBattle battle(world);
    Zone<KillAfterDeath>("Deadly", {200.0f, 0.0f, 0.0f});
    es::test::KnightValues values;
    values.withFeedback = false;
    es::game::EnemyHealth* inside = es::test::CreateKnight(world, values, {200.0f, 0.0f, 0.0f});
    inside->spawn2 = es::test::MarkerTemplate("Coin");
    inside->chance2 = 100.0f;
    es::game::EnemyHealth* outside = es::test::CreateKnight(world, values, {400.0f, 0.0f, 0.0f});
    world.Step(3, kDt);
    EXPECT_FLOAT_EQ(inside->currenthealth, 0.0f);
    EXPECT_TRUE(inside->Dying);
    EXPECT_TRUE(Alive("Coin"));
    EXPECT_FLOAT_EQ(outside->currenthealth, outside->maxhealth);
    EXPECT_FALSE(outside->Dying);
}

}  // namespace
