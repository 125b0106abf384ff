// A platform the heroine jumps through from below.
#include <gtest/gtest.h>

#include "enemies/PassThrought.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/EnemyFixtures.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::PassThrought;
using es::test::TestWorld;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;

class PassThroughtTest : public ::testing::Test {
  protected:
    // The platform spans y 9.5 to 10.5. The region is centred at 10 - 3 = 7 and is 4 high, so it
    // spans 5 to 9 and ends half a unit below the platform. Both reach from x -5 to 5.
    PassThroughtTest() {
        GameObject* platform = world.Create("Platform");
        platform->transform().SetPosition({0.0f, 10.0f, 0.0f});
        solid = platform->AddComponent<BoxCollider2D>();
        solid->size = {10.0f, 1.0f, 0.0f};
        // The region under the platform where a jump from below begins.
        GameObject* region = world.Create("PassRegion", platform);
        region->transform().SetLocalPosition({0.0f, -3.0f, 0.0f});
        auto* box = region->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        box->size = {10.0f, 4.0f, 0.0f};
        pass = region->AddComponent<PassThrought>();
        pass->col = solid;
    }

    // Visitors start far to the side, outside the region, so moving one to x 0 is a real entry and
    // moving it back is a real exit.
    GameObject* Visitor(const char* tag, float x = 50.0f) { return es::test::AddVisitor(world, tag, x); }

    TestWorld world;
    BoxCollider2D* solid = nullptr;
    PassThrought* pass = nullptr;
};

TEST_F(PassThroughtTest, HeroineInsideSwitchesThePlatformOffUntilAFifthOfASecondAfterSheLeaves) {
    GameObject* heroine = Visitor("Player");
    world.Step(1, kDt);
    // Height 7 is the middle of the region. The object is placed there directly, and the following
    // steps let physics notice the overlap.
    heroine->transform().SetPosition({0.0f, 7.0f, 0.0f});
    world.Step(2, kDt);
    EXPECT_FALSE(solid->enabled());

    heroine->transform().SetPosition({50.0f, 7.0f, 0.0f});
    world.Step(2, kDt);
    EXPECT_FALSE(solid->enabled());
    world.StepSeconds(0.1f, kDt);
    EXPECT_FALSE(solid->enabled());
    // The waits add up to 0.22 s plus the two steps above, just past the fifth of a second, while
    // the check before it falls short of that.
    world.StepSeconds(0.12f, kDt);
    EXPECT_TRUE(solid->enabled());
}

TEST_F(PassThroughtTest, OnlyTheHeroineSwitchesItOffButAnyoneLeavingSwitchesItBackOn) {
    GameObject* heroine = Visitor("Player");
    GameObject* enemy = Visitor("Enemy", 80.0f);
    world.Step(1, kDt);
    enemy->transform().SetPosition({0.0f, 7.0f, 0.0f});
    world.Step(2, kDt);
    EXPECT_TRUE(solid->enabled());

    // She stands beside the enemy at x 2, so both are inside together and his exit can be told
    // apart from hers.
    heroine->transform().SetPosition({2.0f, 7.0f, 0.0f});
    world.Step(2, kDt);
    EXPECT_FALSE(solid->enabled());
    // The enemy walks out while she is still inside.
    enemy->transform().SetPosition({80.0f, 7.0f, 0.0f});
    // The delay of 0.2 s runs out within these 0.3 s. The platform returns although she never
    // left, because any exit starts the delay and nobody counts who is still inside.
    world.StepSeconds(0.3f, kDt);
    EXPECT_TRUE(solid->enabled());
}

}  // namespace
