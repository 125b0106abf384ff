// At the level's ends the camera is held inside the walls and follows the heroine's
// height; in the open middle the ordinary follower has it.
#include <gtest/gtest.h>

#include "flow/CameraBounds.h"
#include "flow/CameraFollow.h"
#include "flow/CameraShift.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::CameraBounds;
using es::game::CameraFollow;
using es::game::CameraShift;
using es::test::TestWorld;

namespace {

// Puts the heroine at chosen spots and reads where the camera ends up and whether the hold on it
// is enabled. The shift component switches the hold on near the level's ends and off in the
// middle; the hold, while enabled, places the camera. An ordinary follower is added in one test to
// show which of them wins. Positions count only after PutHeroine has run its frames.
class CameraBoundsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        heroine = world.Create("Character");
        camera = world.Create("Main Camera");
        camera->transform().SetPosition({300.0f, 30.0f, -10.0f});
        bounds = camera->AddComponent<CameraBounds>();
        bounds->target = heroine;
        // Starts switched off, so that finding it enabled later is the shift's doing.
        bounds->SetEnabled(false);
        camera->AddComponent<CameraShift>()->target = heroine;
    }
    void PutHeroine(float x, float y) {
        heroine->transform().SetPosition({x, y, 0.0f});
        // Two frames, because a hold that updates ahead of the shift is switched on in the first
        // and can move the camera only in the second.
        world.Step(2);
    }
    Vec3 CameraAt() const { return camera->transform().position(); }

    TestWorld world;
    GameObject* heroine = nullptr;
    GameObject* camera = nullptr;
    CameraBounds* bounds = nullptr;
};

}  // namespace

TEST_F(CameraBoundsTest, HoldsTheCameraInsideTheLevelAtEitherEndAndFollowsHerHeight) {
    struct Case {
        float x, y;
        bool held;
        float cameraX;
    };
    // Past the ends the camera stops at 785 and -101, while at -95 it is held but still level with
    // her. At exactly 785 and -90 the hold is off. The cases run on one world, so the fourth also
    // shows the hold letting go after the third.
    for (const Case c : {Case{800.0f, 40.0f, true, 785.0f}, Case{-95.0f, 12.0f, true, -95.0f},
                         Case{-120.0f, 8.0f, true, -101.0f}, Case{785.0f, 8.0f, false, 0.0f},
                         Case{-90.0f, 8.0f, false, 0.0f}, Case{0.0f, 8.0f, false, 0.0f}}) {
        PutHeroine(c.x, c.y);
        EXPECT_EQ(bounds->enabled(), c.held) << "heroine at " << c.x;
        // The cameraX of 0 in the cases without a hold is a filler and is not compared.
        if (!c.held) continue;
        EXPECT_FLOAT_EQ(CameraAt().x, c.cameraX) << "heroine at " << c.x;
        EXPECT_FLOAT_EQ(CameraAt().y, c.y) << "heroine at " << c.x;
        EXPECT_FLOAT_EQ(CameraAt().z, -10.0f);
    }
}

TEST_F(CameraBoundsTest, TheFollowerLetsGoWhileTheHoldHasTheCameraAndTakesOverAfter) {
    auto* follow = camera->AddComponent<CameraFollow>();
    follow->target = heroine;
    follow->offset = {0.0f, 20.0f, 0.0f};
    // Limits far wider than the level, so that the 785 below can come only from the hold and not
    // from the follower's own clamp.
    follow->minX = -1000.0f;
    follow->maxX = 1000.0f;
    PutHeroine(900.0f, 10.0f);
    EXPECT_FLOAT_EQ(CameraAt().x, 785.0f) << "held, though the follower alone would go to 900";
    EXPECT_FLOAT_EQ(CameraAt().y, 10.0f);
    PutHeroine(400.0f, 10.0f);
    EXPECT_FALSE(bounds->enabled());
    EXPECT_FLOAT_EQ(CameraAt().x, 400.0f);
    // Her height of 10 plus the follower's offset of 20; under the hold the offset did not count
    // and the camera stood at 10.
    EXPECT_FLOAT_EQ(CameraAt().y, 30.0f);
}

TEST_F(CameraBoundsTest, WithoutItsTargetOrTheCameraNothingMoves) {
    bounds->target = nullptr;
    PutHeroine(900.0f, 10.0f);
    // The shift has its own target and still enables the hold, but the hold without one leaves the
    // camera at the x given in SetUp.
    EXPECT_TRUE(bounds->enabled());
    EXPECT_FLOAT_EQ(CameraAt().x, 300.0f);
    camera->SetName("Other Camera");
    // Switched off by hand, since the first half of the test left it on.
    bounds->SetEnabled(false);
    PutHeroine(-200.0f, 10.0f);
    EXPECT_FALSE(bounds->enabled()) << "no object named \"Main Camera\": the hold is not found";
}
