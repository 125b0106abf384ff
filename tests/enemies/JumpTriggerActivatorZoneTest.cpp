// The heroine near a pair of jump zones wakes them; leaving puts them to sleep.
#include <gtest/gtest.h>

#include "enemies/JumpTriggerActivatorZone.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/EnemyFixtures.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::JumpTriggerActivatorZone;
using es::test::TestWorld;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;

// Both zones start switched off and nothing else here switches them on, so a passing EXPECT_TRUE
// has to come from the activator. Its 10 by 10 box reaches 5 units each way from the origin: x = 0
// and x = 3 are inside, x = 50 and x = 80 are outside.
class JumpTriggerActivatorZoneTest : public ::testing::Test {
  protected:
    JumpTriggerActivatorZoneTest() {
        GameObject* go = world.Create("JumpActivator");
        auto* box = go->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        box->size = {10.0f, 10.0f, 0.0f};
        activator = go->AddComponent<JumpTriggerActivatorZone>();
        zone1 = world.Create("JumpZone1");
        zone2 = world.Create("JumpZone2");
        zone1->SetActive(false);
        zone2->SetActive(false);
        activator->JumpZone1 = zone1;
        activator->JumpZone2 = zone2;
    }

    GameObject* Visitor(const char* tag, float x = 50.0f) { return es::test::AddVisitor(world, tag, x); }

    TestWorld world;
    JumpTriggerActivatorZone* activator = nullptr;
    GameObject* zone1 = nullptr;
    GameObject* zone2 = nullptr;
};

TEST_F(JumpTriggerActivatorZoneTest, ZonesAreOnWhileTheHeroineIsInside) {
    GameObject* heroine = Visitor("Player");
    world.Step(2, kDt);
    heroine->transform().SetPosition({0.0f, 0.0f, 0.0f});
    world.Step(2, kDt);
    EXPECT_TRUE(zone1->activeSelf());
    EXPECT_TRUE(zone2->activeSelf());

    heroine->transform().SetPosition({50.0f, 0.0f, 0.0f});
    world.Step(2, kDt);
    EXPECT_FALSE(zone1->activeSelf());
    EXPECT_FALSE(zone2->activeSelf());
}

TEST_F(JumpTriggerActivatorZoneTest, OthersComingAndGoingChangeNothing) {
    GameObject* heroine = Visitor("Player");
    GameObject* enemy = Visitor("Enemy", 80.0f);
    heroine->transform().SetPosition({0.0f, 0.0f, 0.0f});
    world.Step(2, kDt);
    // The heroine stays at 0 while the enemy enters at 3. The zones are already on by then, so it
    // is the enemy's exit to 80 that matters: an exit handled without regard to the tag would
    // switch them off under her.
    enemy->transform().SetPosition({3.0f, 0.0f, 0.0f});
    world.Step(2, kDt);
    enemy->transform().SetPosition({80.0f, 0.0f, 0.0f});
    world.Step(2, kDt);
    EXPECT_TRUE(zone1->activeSelf());
    EXPECT_TRUE(zone2->activeSelf());
}

TEST_F(JumpTriggerActivatorZoneTest, MissingZoneIsSkipped) {
    // Only the reference is cleared. The zone2 object still exists and keeps the inactive state
    // from the fixture, while zone1 must still be woken despite the null beside it.
    activator->JumpZone2 = nullptr;
    GameObject* heroine = Visitor("Player");
    heroine->transform().SetPosition({0.0f, 0.0f, 0.0f});
    world.Step(2, kDt);
    EXPECT_TRUE(zone1->activeSelf());
    EXPECT_FALSE(zone2->activeSelf());
}

}  // namespace
