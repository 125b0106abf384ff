// The heroine's walking, jumping, ground probe and facing.
#include <gtest/gtest.h>

#include "platform/physics/Collider2D.h"
#include "platform/ui/Input.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PlatformerController.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

// Drives a controlled character through a small simulated world and checks grounding, velocity and
// facing after a known number of physics steps. Every test starts from the same scene, built fresh
// by the fixture: a wide floor and a character whose feet just touch it. Tests change the stick, a
// button or the controller's own fields, then advance the world, since most effects only show once
// a step has run. Passing kStep as the frame time gives one physics step per frame, so step counts
// translate directly into expected speeds and distances.
constexpr float kStep = Time::kFixedDeltaTime;

class PlatformerControllerTest : public ::testing::Test {
  protected:
    TestWorld world;
    PlatformerController* hero = nullptr;
    Rigidbody2D* rb = nullptr;

    void SetUp() override {
        GameObject* ground = world.Create("ground");
        ground->SetLayer(PhysicsLayers::NameToLayer("Ground"));
        ground->transform().SetPosition({0, -1, 0});
        ground->AddComponent<BoxCollider2D>()->size = {400.0f, 2.0f, 0.0f};  // top at y = 0

        GameObject* go = world.Create("Character");
        go->SetLayer(PhysicsLayers::NameToLayer("Player"));
        // The capsule is 2 high and centred on her, so at y = 1 its bottom is at 0, level with the
        // floor's top. The GroundCheck child at local y = -1 sits at that same height.
        go->transform().SetPosition({0, 1.0f, 0});
        rb = go->AddComponent<Rigidbody2D>();
        // Gravity scale and mass both enter the take-off speed computed in the jump test, so
        // changing them here changes that expectation.
        rb->gravityScale = 30.0f;
        rb->mass = 2.0f;
        rb->constraints = RigidbodyConstraints2D::FreezeRotation;
        auto* body = go->AddComponent<CapsuleCollider2D>();
        body->size = {1.0f, 2.0f, 0.0f};
        // Without friction the floor can't drag on velocity.x, which the walking tests compare
        // with exact speeds.
        body->friction = 0.0f;
        GameObject* feet = world.Create("GroundCheck", go);
        feet->transform().SetLocalPosition({0, -1.0f, 0});
        hero = go->AddComponent<PlatformerController>();
        hero->runSpeed = 40.0f;
        hero->jumpForce = 10000.0f;
        // Zero smoothing lets velocity reach its target within the steps a test runs; the
        // smoothing test sets its own value.
        hero->movementSmoothing = 0.0f;
    }

    Input& input() { return world.engine().Get<Input>(); }
    void Settle() { world.Step(30, kStep); }
};

TEST_F(PlatformerControllerTest, StandsGroundedOnGroundAndNotInTheAir) {
    Settle();
    EXPECT_TRUE(hero->grounded);
    hero->transform().SetPosition({0, 20.0f, 0});
    world.Step(2, kStep);
    EXPECT_FALSE(hero->grounded);
}

TEST_F(PlatformerControllerTest, GroundProbeCountsOnlyGroundLayersAndNotHerself) {
    // The floor's layer is left out while her own capsule is at the probe, so a probe that counted
    // her own collider would report grounded here.
    hero->whatIsGround = PhysicsLayers::GetMask({"Player"});  // her own layer only
    Settle();
    EXPECT_FALSE(hero->grounded);
    hero->whatIsGround = PhysicsLayers::GetMask({"Ground"});
    world.Step(1, kStep);
    EXPECT_TRUE(hero->grounded);
}

TEST_F(PlatformerControllerTest, WalksAtRunSpeedWithTheStickAndFacesTheWaySheWalks) {
    Settle();
    input().SetHorizontal(1.0f);
    world.Step(10, kStep);
    EXPECT_FLOAT_EQ(rb->velocity.x, 40.0f);
    EXPECT_TRUE(hero->facingRight);
    EXPECT_GT(hero->transform().localScale().x, 0.0f);
    float x = hero->transform().position().x;
    // Ten steps at 40 units per second cover about 400 * kStep units.
    EXPECT_GT(x, 5.0f);
    // Half stick scales the speed as well as the direction: -0.5 * 40 = -20.
    input().SetHorizontal(-0.5f);
    world.Step(2, kStep);
    EXPECT_FLOAT_EQ(rb->velocity.x, -20.0f);
    EXPECT_FALSE(hero->facingRight);
    EXPECT_LT(hero->transform().localScale().x, 0.0f);
    input().SetHorizontal(0.0f);
    world.Step(2, kStep);
    EXPECT_EQ(rb->velocity.x, 0.0f);
    EXPECT_FALSE(hero->facingRight);  // standing still keeps the facing
}

TEST_F(PlatformerControllerTest, AutopilotSteersThroughMoveInput) {
    Settle();
    hero->useInput = false;
    input().SetHorizontal(1.0f);  // ignored
    hero->moveInput = -1.0f;
    world.Step(3, kStep);
    EXPECT_FLOAT_EQ(rb->velocity.x, -40.0f);
    EXPECT_FALSE(hero->facingRight);
}

TEST_F(PlatformerControllerTest, SmoothingSettlesOnRunSpeedWithoutOvershoot) {
    Settle();
    hero->movementSmoothing = 0.05f;
    input().SetHorizontal(1.0f);
    world.Step(1, kStep);  // the stick is read in the same frame's physics step
    EXPECT_GT(rb->velocity.x, 0.0f);
    EXPECT_LT(rb->velocity.x, 40.0f);
    world.Step(60, kStep);
    EXPECT_NEAR(rb->velocity.x, 40.0f, 0.01f);
    EXPECT_LE(rb->velocity.x, 40.0f);
}

TEST_F(PlatformerControllerTest, JumpButtonPushesHerUpOnceWhenGrounded) {
    Settle();
    input().Press("Jump");
    input().Release("Jump");
    world.Step(1, kStep);  // the press is taken by this frame's physics step
    EXPECT_FALSE(hero->jump);
    float vy = rb->velocity.y;
    // One step of force changes velocity by force * time / mass, here 10000 * kStep / 2, and the
    // same step's gravity is added to it.
    EXPECT_NEAR(vy, 10000.0f * kStep / 2.0f + PhysicsWorld::kGravity * 30.0f * kStep, 0.5f);
    world.Step(1, kStep);
    EXPECT_LT(rb->velocity.y, vy);  // one press, one push
    world.Step(10, kStep);
    EXPECT_FALSE(hero->grounded);
    EXPECT_GT(hero->transform().position().y, 5.0f);
}

TEST_F(PlatformerControllerTest, PressInAFrameWithoutAPhysicsStepJumpsAtTheNextStep) {
    Settle();
    input().Press("Jump");
    input().Release("Jump");
    world.Step(1, 0.001f);  // too short for a fixed step
    // The request has to stay pending across frames that run no physics step, or quick taps at
    // high frame rates would be lost.
    EXPECT_TRUE(hero->jump);
    world.Step(1, kStep);
    EXPECT_FALSE(hero->jump);
    EXPECT_GT(rb->velocity.y, 50.0f);
}

TEST_F(PlatformerControllerTest, JumpRequestInTheAirIsDropped) {
    hero->transform().SetPosition({0, 30.0f, 0});
    world.Step(2, kStep);
    ASSERT_FALSE(hero->grounded);
    float vy = rb->velocity.y;
    // Requests the jump directly, without the button; the next step must clear it even though she
    // can't jump.
    hero->Jump();
    world.Step(1, kStep);
    EXPECT_FALSE(hero->jump);
    EXPECT_LT(rb->velocity.y, vy);  // only gravity acted
    // She has to fall 29 units before landing, so one Settle is doubled to give her time to come
    // to rest.
    Settle();
    Settle();
    EXPECT_TRUE(hero->grounded);
    EXPECT_LT(rb->velocity.y, 1.0f);  // the old request did not fire on landing
}

TEST_F(PlatformerControllerTest, NoAirControlKeepsHerMomentumInTheAir) {
    hero->airControl = false;
    hero->transform().SetPosition({0, 30.0f, 0});
    rb->velocity = {15.0f, 0.0f};
    // The stick points against her motion, so any air steering would show as a change in speed or
    // facing.
    input().SetHorizontal(-1.0f);
    world.Step(3, kStep);
    EXPECT_FLOAT_EQ(rb->velocity.x, 15.0f);
    EXPECT_TRUE(hero->facingRight);
}

TEST_F(PlatformerControllerTest, AuthoredFacingLeftSetsTheScaleSign) {
    hero->facingRight = false;
    world.Step(1, kStep);
    EXPECT_LT(hero->transform().localScale().x, 0.0f);
    // Flip changes the flag and the scale sign together and at once; no step runs before the
    // checks.
    hero->Flip();
    EXPECT_TRUE(hero->facingRight);
    EXPECT_GT(hero->transform().localScale().x, 0.0f);
}

TEST_F(PlatformerControllerTest, GroundLayersAreAuthoredByName) {
    const FieldInfo* f = hero->Type().FindField("whatIsGround");
    ASSERT_NE(f, nullptr);
    // The field takes a list of layer names and stores the combined mask; a name that matches no
    // layer is reported back in the returned message.
    EXPECT_EQ(f->set(*hero, std::vector<std::string>{"Ground", "Default"}), "");
    EXPECT_EQ(hero->whatIsGround, PhysicsLayers::GetMask({"Ground", "Default"}));
    EXPECT_EQ(f->set(*hero, std::vector<std::string>{"Grund"}), "no physics layer named \"Grund\"");
}

}  // namespace
