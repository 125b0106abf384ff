// The battle camera follows the heroine inside the level's bounds.
#include <gtest/gtest.h>

#include "flow/CameraFollow.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::CameraFollow;
using es::test::TestWorld;

namespace {

// Moves the heroine, runs frames and reads the camera's position, with the follower adding a
// vertical offset of 20 to hers. SetUp gives the follower no target and steps once, so it has
// found her by name before a test begins. Without a follow speed the camera is in place after one
// frame, which is what CameraAt relies on; the test of gradual movement sets a speed and runs more
// frames.
class CameraFollowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        heroine = world.Create("Character");
        camera = world.Create("Main Camera");
        camera->transform().SetPosition({0.0f, 0.0f, -10.0f});
        follow = camera->AddComponent<CameraFollow>();
        follow->offset = {0.0f, 20.0f, 0.0f};
        world.Step();
    }

    Vec3 CameraAt(Vec3 heroineAt) {
        heroine->transform().SetPosition(heroineAt);
        world.Step();
        return camera->transform().position();
    }

    TestWorld world;
    GameObject* heroine = nullptr;
    GameObject* camera = nullptr;
    CameraFollow* follow = nullptr;
};

TEST_F(CameraFollowTest, FindsTheHeroineByNameWhenNoTargetIsAuthored) {
    EXPECT_EQ(follow->target.get(), heroine);
}

TEST_F(CameraFollowTest, KeepsItsHorizontalPositionWithinTheLevelBounds) {
    struct Case {
        float heroineX;
        float cameraX;
    };
    // Beyond the ends x is clamped, 800 to 785 and -120 to -101, and between them it equals hers.
    // The height is 5 + 20 = 25 throughout.
    for (Case c : {Case{800.0f, 785.0f}, Case{785.0f, 785.0f}, Case{300.0f, 300.0f}, Case{-95.0f, -95.0f},
                   Case{-120.0f, -101.0f}}) {
        Vec3 at = CameraAt({c.heroineX, 5.0f, 0.0f});
        EXPECT_FLOAT_EQ(at.x, c.cameraX) << "heroine at x = " << c.heroineX;
        EXPECT_FLOAT_EQ(at.y, 25.0f) << "heroine at x = " << c.heroineX;
        EXPECT_FLOAT_EQ(at.z, -10.0f) << "the camera keeps its own depth";
    }
}

TEST_F(CameraFollowTest, NeverLooksBelowItsLowestHeight) {
    // The limit applies after the offset: 0 + 20 is raised to 30, while 40 + 20 = 60 is already
    // above it.
    follow->minY = 30.0f;
    EXPECT_FLOAT_EQ(CameraAt({0.0f, 0.0f, 0.0f}).y, 30.0f);
    EXPECT_FLOAT_EQ(CameraAt({0.0f, 40.0f, 0.0f}).y, 60.0f);
}

TEST_F(CameraFollowTest, WithAFollowSpeedCatchesUpGraduallyWithoutOvershooting) {
    follow->followSpeed = 5.0f;
    CameraAt({0.0f, 0.0f, 0.0f});
    // Lets the camera come to rest at her old place, so that the next frame measures the start of
    // the movement alone.
    world.StepSeconds(2.0f);
    Vec3 first = CameraAt({100.0f, 0.0f, 0.0f});
    EXPECT_GT(first.x, 0.0f);
    EXPECT_LT(first.x, 20.0f);
    world.StepSeconds(3.0f);
    Vec3 later = camera->transform().position();
    EXPECT_NEAR(later.x, 100.0f, 0.1f);
    // The upper limit has no tolerance: easing has to come from below and may not pass her even
    // slightly.
    EXPECT_LE(later.x, 100.0f);
}

TEST_F(CameraFollowTest, StaysWhereItIsWhenTheTargetIsGone) {
    Vec3 before = CameraAt({50.0f, 0.0f, 0.0f});
    world.scene().Destroy(heroine);
    world.Step(3);
    // The reference empties itself once she is destroyed, which is how the follower can tell that
    // there is no one left to follow.
    EXPECT_FALSE(follow->target);
    Vec3 after = camera->transform().position();
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
}

}  // namespace
