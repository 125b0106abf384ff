// The shop region notes the heroine walking in and out, and nobody else.
#include <gtest/gtest.h>

#include "economy/ShopActivator.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::ShopActivator;
using es::test::TestWorld;

namespace {

constexpr Vec3 kInside{0.0f, 0.0f, 0.0f};
// The region is 4 units wide around the origin and ends at 2, so 50 is far outside it.
constexpr Vec3 kOutside{50.0f, 0.0f, 0.0f};
constexpr int kSettle = 3;  // contacts follow a move at the next physics steps

// Heroine and knight are built alike apart from name and tag, so a difference in the region's
// answer can come only from those. Gravity is off so that a walker stays where the test puts it.
GameObject* Walker(TestWorld& world, const char* name, const char* tag) {
    GameObject* go = world.Create(name);
    go->SetTag(tag);
    go->transform().SetPosition(kOutside);
    go->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
    go->AddComponent<BoxCollider2D>();
    world.Spawn(go);
    return go;
}

TEST(ShopActivator, ZoneIsSetWhileTheHeroineStandsInIt) {
    TestWorld world;
    GameObject* region = world.Create("ShopRegion");
    auto* box = region->AddComponent<BoxCollider2D>();
    // A trigger reports who overlaps it without blocking them, so a walker can stand at its
    // centre.
    box->isTrigger = true;
    box->size = {4.0f, 4.0f, 0.0f};
    auto* shop = region->AddComponent<ShopActivator>();
    world.Spawn(region);
    GameObject* heroine = Walker(world, "Character", "Player");
    GameObject* knight = Walker(world, "Knight", "Enemy");
    world.Step(kSettle);
    EXPECT_FALSE(shop->ShopZone);

    knight->transform().SetPosition(kInside);
    world.Step(kSettle);
    EXPECT_FALSE(shop->ShopZone);
    heroine->transform().SetPosition(kInside);
    world.Step(kSettle);
    EXPECT_TRUE(shop->ShopZone);
    // The knight leaves while the heroine is still inside. An exit that cleared the flag for
    // anyone would close the shop on her here.
    knight->transform().SetPosition(kOutside);
    world.Step(kSettle);
    EXPECT_TRUE(shop->ShopZone);
    heroine->transform().SetPosition(kOutside);
    world.Step(kSettle);
    EXPECT_FALSE(shop->ShopZone);
}

}  // namespace
