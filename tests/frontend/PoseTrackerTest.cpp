// The animation parameters the behaviours set choose the pose that is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/EnemyHealth.h"
#include "frontend/ArtCatalog.h"
#include "frontend/PoseTracker.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Rendering.h"
#include "support/TestWorld.h"

namespace es::frontend {
namespace {

using platform::Animator;
using platform::GameObject;

// A look with every pose a character has, and rules in the order the art uses.
constexpr const char* kLook = R"({
  "parts": [{"name": "body", "image": "b", "box": [-1, -1, 2, 2]}],
  "poses": {
    "walk": {"length": 0.5}, "strike": {"length": 0.4, "loop": false},
    "hit": {"length": 0.3, "loop": false}, "death": {"length": 0.8, "loop": false},
    "cast": {"length": 0.5}, "revive": {"length": 0.6, "loop": false}
  },
  "states": [
    {"trigger": "Revive", "pose": "revive"}, {"trigger": "Death", "pose": "death"},
    {"bool": "Dying", "pose": "death"}, {"when": "hurt", "pose": "hit"},
    {"trigger": "CastFireballSimple", "pose": "cast"}, {"bool": "CastFireball", "pose": "cast"},
    {"trigger": "Attacking", "pose": "strike"}, {"bool": "Attacking", "pose": "strike"},
    {"bool": "Walk", "pose": "walk"}, {"when": "moving", "pose": "walk"}
  ]
})";

// The tracker goes on using the catalog it was built with, so catalog is declared above it, and
// looks added later are still found. A sprite finds its look by name, here "Knight".
class PoseTrackerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ArtLook look;
        std::vector<std::string> problems;
        ASSERT_TRUE(ArtCatalog::ParseLook(kLook, "Knight", "Knight.json", look, problems));
        // The streamed part runs only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        catalog.AddLook(look);

        GameObject* camera = world.Create("Main Camera");
        cameraAnim = camera->AddComponent<Animator>();
        world.Spawn(camera);
        knight = world.Create("Knight");
        sprite = knight->AddComponent<platform::SpriteRenderer>();
        sprite->sprite = "Knight";
        anim = knight->AddComponent<Animator>();
        world.Spawn(knight);
        // Lets the tracker see the knight and the camera at rest once before a test changes
        // anything.
        Frame();
    }
    // Steps first, so that Observe reads the scene as the step left it. Sixty frames make one
    // second of game time.
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.Step();
            tracker.Observe(world.scene());
        }
    }
    // A sprite without a look gives "(none)". The name "idle" can come back although kLook lists
    // no such pose, because parsing supplies it.
    std::string Pose() const {
        const PoseView v = tracker.View(*sprite);
        return v.look ? v.look->poses[static_cast<size_t>(v.pose)].name : "(none)";
    }

    test::TestWorld world;
    ArtCatalog catalog;
    PoseTracker tracker{catalog};
    GameObject* knight = nullptr;
    platform::SpriteRenderer* sprite = nullptr;
    Animator* anim = nullptr;
    Animator* cameraAnim = nullptr;
};

TEST_F(PoseTrackerTest, EachParameterReachesItsPose) {
    struct Case {
        const char* param;
        bool trigger;
        const char* pose;
    };
    // Attacking appears twice because the look has one rule for the bool and one for the trigger,
    // and both must lead to strike.
    const Case cases[] = {
        {"Walk", false, "walk"},
        {"Attacking", false, "strike"},
        {"Attacking", true, "strike"},
        {"Dying", false, "death"},
        {"Death", true, "death"},
        {"CastFireball", false, "cast"},
        {"CastFireballSimple", true, "cast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        // Each case starts from a fresh object at idle.
        world.scene().Destroy(knight);
        // The old knight's removal is stepped and observed before a new one is made. Keeping one
        // knight would carry state from case to case: a death pose, for one, would stay.
        Frame();
        knight = world.Create("Knight");
        sprite = knight->AddComponent<platform::SpriteRenderer>();
        sprite->sprite = "Knight";
        anim = knight->AddComponent<Animator>();
        world.Spawn(knight);
        Frame();
        EXPECT_EQ(Pose(), "idle");
        if (c.trigger)
            anim->SetTrigger(c.param);
        else
            anim->SetBool(c.param, true);
        Frame();
        EXPECT_EQ(Pose(), c.pose);
    }
}

TEST_F(PoseTrackerTest, AOneShotPlaysItsLengthThenHandsBack) {
    anim->SetBool("Walk", true);
    anim->SetTrigger("Attacking");
    // Strike's rules stand above Walk's in the look, so strike shows while both apply. The trigger
    // leaves no lasting bool behind, so the Walk that is still set takes over afterwards.
    Frame();
    EXPECT_EQ(Pose(), "strike");
    Frame(30);  // 0.5 s: the 0.4 s strike is over
    EXPECT_EQ(Pose(), "walk");
}

TEST_F(PoseTrackerTest, DeathStaysUntilRevivedAndOutranksLaterHits) {
    auto* health = knight->AddComponent<game::EnemyHealth>();
    health->SetEnabled(false);  // only its health is read here
    health->currenthealth = 50.0f;
    // Gives the tracker 50 as the health to compare with. The later drop to 40 would show hit on a
    // living knight, but death's rules stand above the hurt rule.
    Frame();
    anim->SetTrigger("Death");
    // 120 frames are 2 s, well past death's 0.8 s, yet unlike strike it does not hand back to
    // another pose.
    Frame(120);
    EXPECT_EQ(Pose(), "death");
    health->currenthealth = 40.0f;
    Frame();
    EXPECT_EQ(Pose(), "death");
    anim->SetTrigger("Revive");
    Frame();
    EXPECT_EQ(Pose(), "revive");
}

TEST_F(PoseTrackerTest, AHealthDropPlaysTheHitAndFlashes) {
    auto* health = knight->AddComponent<game::EnemyHealth>();
    health->SetEnabled(false);
    health->currenthealth = 50.0f;
    // The first health value seen does not count as a drop, so the pose is still idle; going from
    // 50 to 30 afterwards does.
    Frame();
    EXPECT_EQ(Pose(), "idle");
    health->currenthealth = 30.0f;
    Frame();
    EXPECT_EQ(Pose(), "hit");
    EXPECT_GT(tracker.View(*sprite).flash, 0.5f);
    Frame(12);  // past the 0.1 s flash
    EXPECT_FLOAT_EQ(tracker.View(*sprite).flash, 0.0f);
}

TEST_F(PoseTrackerTest, MovingSidewaysWalksAndTheAnimatorSpeedScalesPoseTime) {
    for (int i = 0; i < 10; ++i) {
        knight->transform().SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
        Frame();
    }
    EXPECT_EQ(Pose(), "walk");
    const float normal = tracker.View(*sprite).time;
    knight->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    // Going back is itself a move of nine units, so a second frame without motion is needed to end
    // the walk and start the next one's time afresh.
    Frame(2);
    anim->speed = 2.0f;  // an enraged enemy
    for (int i = 0; i < 10; ++i) {
        knight->transform().SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
        Frame();
    }
    // The first pass of each loop does not move the knight, which leaves nine moving frames: about
    // 0.15 s, or 0.3 s at double speed. Both are short of walk's 0.5 s, so no loop wrap upsets the
    // comparison.
    EXPECT_NEAR(tracker.View(*sprite).time, 2.0f * normal, 0.05f);
    EXPECT_GT(tracker.View(*sprite).enraged, 0.0f);
}

TEST_F(PoseTrackerTest, TheCameraShakesAfterEachShakeAndSettles) {
    EXPECT_FLOAT_EQ(tracker.CameraShake().x, 0.0f);
    cameraAnim->SetTrigger("shake");
    Frame();
    const platform::Vec2 s = tracker.CameraShake();
    // Adds the sizes of both offsets, since either may be negative or zero.
    EXPECT_GT(std::abs(s.x) + std::abs(s.y), 0.0f);
    Frame(30);
    EXPECT_FLOAT_EQ(tracker.CameraShake().x, 0.0f);
}

TEST_F(PoseTrackerTest, APausedBattleHoldsThePose) {
    anim->SetTrigger("Attacking");
    Frame();
    world.engine().SetTimeScale(0.0f);
    // At time scale 0 these frames add no game time. At normal speed they would be 1 s, and the
    // 0.4 s strike would be over.
    Frame(60);
    EXPECT_EQ(Pose(), "strike");
}

TEST(ArtLook, AMissingPoseFallsBackToIdleAndIsReported) {
    ArtLook look;
    std::vector<std::string> problems;
    ASSERT_TRUE(ArtCatalog::ParseLook(R"({"parts": [{"image": "b", "box": [0, 0, 1, 1]}],
        "poses": {"walk": {}, "strike": {}, "hit": {}},
        "states": [{"bool": "Dying", "pose": "death"}, {"bool": "Walk", "pose": "walk"}]})",
                                      "Knight", "looks/Knight.json", look, problems));
    // A missing pose is reported but does not fail the parse: ParseLook still returns true, and
    // the rule points at idle.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "looks/Knight.json: no pose \"death\" (idle is drawn instead)");
    EXPECT_EQ(look.rules[0].poseIndex, look.PoseIndex("idle"));
}

TEST(ArtLook, BadDataIsReportedWithWhereItIs) {
    struct Case {
        const char* json;
        const char* problem;
    };
    // Messages start with the file name and then say which part, pose or state is meant, with
    // parts and states counted from 0.
    const Case cases[] = {
        {"[1]", "L.json: not a JSON object"},
        {"{}", "L.json: a look needs an \"image\" or \"parts\""},
        {R"({"parts": [{"image": "b", "box": [0, 0, -1, 1]}]})",
         "L.json: part 0: \"box\" needs a positive width and height"},
        {R"({"image": "b", "poses": {"walk": {"keys": {"arm": []}}}})",
         "L.json: pose \"walk\": no part \"arm\""},
        {R"({"image": "b", "states": [{"pose": "walk"}]})",
         "L.json: state 0: needs a \"bool\", a \"trigger\" or \"when\": \"hurt\" or \"moving\""},
    };
    for (const Case& c : cases) {
        ArtLook look;
        std::vector<std::string> problems;
        ArtCatalog::ParseLook(c.json, "L", "L.json", look, problems);
        ASSERT_FALSE(problems.empty()) << c.json;
        EXPECT_EQ(problems.front(), c.problem);
    }
}

TEST(ArtLook, KeysInterpolateLoopAndHoldTheirEnd) {
    ArtPose pose;
    pose.length = 1.0f;
    // One part with two keys: angle 0 at the start and 90 half way through the second. At 0.25 the
    // angle is half way up, at 45.
    pose.keys = {{{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 90.0f}}};
    EXPECT_FLOAT_EQ(SamplePose(pose, 0, 0.25f).angle, 45.0f);
    EXPECT_FLOAT_EQ(SamplePose(pose, 0, 0.75f).angle, 45.0f);  // back towards the first key
    EXPECT_FLOAT_EQ(SamplePose(pose, 0, 1.25f).angle, 45.0f);  // the loop wraps
    // Without the loop there is no way back to the first key, so a time past the end keeps the
    // last key's 90.
    pose.loop = false;
    EXPECT_FLOAT_EQ(SamplePose(pose, 0, 3.0f).angle, 90.0f);
}

TEST_F(PoseTrackerTest, ALookThatFacesItsMotionTurnsTheWayTheObjectLastMoved) {
    ArtLook look;
    std::vector<std::string> problems;
    ASSERT_TRUE(ArtCatalog::ParseLook(
        R"({"facesMotion": true, "parts": [{"name": "flame", "image": "f", "box": [-1, -1, 2, 2]}]})", "Ball",
        "Ball.json", look, problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(look.facesMotion);
    catalog.AddLook(look);
    GameObject* ball = world.Create("Ball");
    auto* ballSprite = ball->AddComponent<platform::SpriteRenderer>();
    ballSprite->sprite = "Ball";
    world.Spawn(ball);
    Frame();
    EXPECT_EQ(tracker.View(*ballSprite).heading, 1.0f);
    const struct {
        float dx;
        float heading;
    } steps[] = {{-2.0f, -1.0f}, {0.0f, -1.0f}, {2.0f, 1.0f}, {0.01f, 1.0f}};
    // The moves add up on one object. The zero step after -2 must keep -1, so standing still does
    // not turn the look back.
    for (const auto& step : steps) {
        ball->transform().Translate({step.dx, 0.0f, 0.0f});
        Frame();
        EXPECT_EQ(tracker.View(*ballSprite).heading, step.heading) << step.dx;
    }
    ArtLook bad;
    // The number 1 is not accepted as true. The problem list is the one used above, so the newest
    // message is read from its back.
    ArtCatalog::ParseLook(R"({"facesMotion": 1, "image": "f"})", "Bad", "Bad.json", bad, problems);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.back().find("\"facesMotion\" must be true or false"), std::string::npos);
}

}  // namespace
}  // namespace es::frontend
