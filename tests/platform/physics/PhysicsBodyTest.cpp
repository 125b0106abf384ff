// Rigid bodies as the game drives them: forces, impulses, gravity, constraints,
// kinematic motion and transforms moved by game code.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

// Tests here build bodies in a small world, write fields or add forces and impulses, run a whole
// number of fixed steps, and read velocity and position back from the same component and its
// transform. Field writes and forces reach the simulation at the next step, so a change is
// followed by a step before its effect is checked. Only an impulse shows in the velocity at once.
// The expected numbers rest on a step of 0.02 s, so a speed of 50 moves a body one unit per step.
// The last two tests run no steps and check how authored text becomes field values.
constexpr float kStep = Time::kFixedDeltaTime;

// GoogleTest builds a new fixture for each test, so no body or wall carries over from one test to
// the next.
class Rigidbody2DTest : public ::testing::Test {
  protected:
    TestWorld world;

    /// One frame that runs exactly one physics step.
    void StepOnce(int steps = 1) { world.Step(steps, kStep); }

    // Gravity is off by default, so velocity changes only through what the test applies. The box
    // is one unit wide and high, so its outline reaches 0.5 from the position; the resting heights
    // and gaps below count on that.
    Rigidbody2D* Body(Vec3 at, float gravityScale = 0.0f, float mass = 1.0f) {
        GameObject* go = world.Create("body");
        go->transform().SetPosition(at);
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->gravityScale = gravityScale;
        rb->mass = mass;
        auto* box = go->AddComponent<BoxCollider2D>();
        box->size = {1.0f, 1.0f, 0.0f};
        return rb;
    }

    // A collider without a Rigidbody2D, used as an obstacle that does not move. The size is the
    // full extent about the centre: a height of 2 centred at y = -1 puts the top at y = 0.
    BoxCollider2D* Wall(Vec3 at, Vec3 size) {
        GameObject* go = world.Create("wall");
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->size = size;
        return box;
    }
};

TEST_F(Rigidbody2DTest, ForceChangesVelocityByForceTimesStepOverMassForOneStepOnly) {
    Rigidbody2D* rb = Body({0, 0, 0}, 0.0f, 2.0f);
    // With mass 2 the step gives x = 100 * 0.02 / 2 = 1 and y = -50 * 0.02 / 2 = -0.5.
    rb->AddForce({100.0f, -50.0f});
    StepOnce();
    EXPECT_FLOAT_EQ(rb->velocity.x, 100.0f * kStep / 2.0f);
    EXPECT_FLOAT_EQ(rb->velocity.y, -50.0f * kStep / 2.0f);
    // A force kept after its step would add 1 to x in each of these three steps and end at 4.
    StepOnce(3);
    EXPECT_FLOAT_EQ(rb->velocity.x, 1.0f);  // no further push
    EXPECT_EQ(rb->pendingForce(), Vec2{});
}

TEST_F(Rigidbody2DTest, ForcesAddedInOneFrameActTogether) {
    Rigidbody2D* rb = Body({0, 0, 0}, 0.0f, 4.0f);
    // The two calls must sum: 2000 * 0.02 / 4 = 10. If the second replaced the first, the result
    // would be 5.
    rb->AddForce({1000.0f, 0.0f});
    rb->AddForce({1000.0f, 0.0f});
    StepOnce();
    EXPECT_FLOAT_EQ(rb->velocity.x, 2000.0f * kStep / 4.0f);
}

TEST_F(Rigidbody2DTest, ImpulseChangesVelocityAtOnceByImpulseOverMass) {
    Rigidbody2D* rb = Body({0, 0, 0}, 0.0f, 4.0f);
    StepOnce();
    rb->AddImpulse({10.0f, 20.0f});
    // Read before any step runs: 10 / 4 = 2.5 and 20 / 4 = 5. The step that follows must move the
    // body by that velocity without applying the impulse a second time.
    EXPECT_FLOAT_EQ(rb->velocity.x, 2.5f);
    EXPECT_FLOAT_EQ(rb->velocity.y, 5.0f);
    StepOnce();
    EXPECT_FLOAT_EQ(rb->velocity.x, 2.5f);
    EXPECT_NEAR(rb->transform().position().x, 2.5f * kStep, 1e-5f);
}

TEST_F(Rigidbody2DTest, ForceUsesTheMassSetByGameCodeAfterCollidersChanged) {
    // Adding a collider makes Box2D recompute the mass from the shapes; ours must win.
    Rigidbody2D* rb = Body({0, 0, 0}, 0.0f, 3.0f);
    // This step simulates the body with mass 3 first, so the new collider and the new mass both
    // arrive on a body already in use. The expected speed is 500 * 0.02 / 5 = 2; the old mass
    // would give about 3.33.
    StepOnce();
    auto* big = rb->gameObject().AddComponent<BoxCollider2D>();
    big->size = {10.0f, 10.0f, 0.0f};
    rb->mass = 5.0f;
    rb->AddForce({500.0f, 0.0f});
    StepOnce();
    EXPECT_NEAR(rb->velocity.x, 500.0f * kStep / 5.0f, 1e-4f);
}

TEST_F(Rigidbody2DTest, GravityIsWorldGravityTimesGravityScale) {
    // The bodies stand 100 units apart so that their boxes cannot touch and gravity alone sets
    // their speeds.
    Rigidbody2D* heavy = Body({0, 0, 0}, 30.0f);
    Rigidbody2D* light = Body({100, 0, 0}, 1.0f);
    Rigidbody2D* floating = Body({200, 0, 0}, 0.0f);
    StepOnce();
    EXPECT_NEAR(heavy->velocity.y, PhysicsWorld::kGravity * 30.0f * kStep, 1e-4f);
    EXPECT_NEAR(light->velocity.y, PhysicsWorld::kGravity * kStep, 1e-5f);
    EXPECT_EQ(floating->velocity.y, 0.0f);
    EXPECT_LT(heavy->transform().position().y, light->transform().position().y);
}

TEST_F(Rigidbody2DTest, FreezeVerticalPositionHoldsHeightAgainstGravityAndImpulses) {
    Rigidbody2D* rb = Body({0, 7, 0}, 30.0f);
    rb->constraints = RigidbodyConstraints2D::FreezePositionY;
    StepOnce();
    // Both pushes have a large upward part, which must vanish completely: the vertical velocity is
    // compared with exactly zero. The force's x part acts for one of the five steps, giving 50 *
    // 0.02 / 1 = 1.
    rb->AddImpulse({0.0f, 500.0f});
    rb->AddForce({50.0f, 10000.0f});
    StepOnce(5);
    EXPECT_FLOAT_EQ(rb->transform().position().y, 7.0f);
    EXPECT_EQ(rb->velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(rb->velocity.x, 50.0f * kStep);  // still free horizontally
    EXPECT_GT(rb->transform().position().x, 0.0f);
}

TEST_F(Rigidbody2DTest, ClearingConstraintsLetsTheBodyFallAgain) {
    Rigidbody2D* rb = Body({0, 7, 0}, 30.0f);
    rb->constraints = RigidbodyConstraints2D::FreezePositionY | RigidbodyConstraints2D::FreezeRotation;
    StepOnce(3);
    // No step runs between these two writes, so the next step sees just the second. The vertical
    // freeze is gone either way, and the body must fall.
    rb->constraints = RigidbodyConstraints2D::None;
    rb->constraints = RigidbodyConstraints2D::FreezeRotation;
    StepOnce();
    EXPECT_LT(rb->transform().position().y, 7.0f);
}

TEST_F(Rigidbody2DTest, FastBodyIsNotClippedByTheStepLimit) {
    // Box2D caps travel per step; the world scale keeps game speeds well below it.
    Rigidbody2D* rb = Body({0, 0, 0});
    // 500 * 0.02 = 10 units in one step; the 1500 set below adds 30 more, ending at 40. A travel
    // cap would leave the body short of these marks.
    rb->velocity = {500.0f, 0.0f};
    StepOnce();
    EXPECT_NEAR(rb->transform().position().x, 10.0f, 1e-4f);
    rb->velocity = {1500.0f, 0.0f};
    StepOnce();
    EXPECT_NEAR(rb->transform().position().x, 40.0f, 1e-3f);
}

TEST_F(Rigidbody2DTest, FastBodyDoesNotTunnelThroughAThinWall) {
    // The wall covers x from 29.5 to 30.5, and the body covers 30 units a step. Tested only at the
    // ends of its steps, it could be at 60 after the second one, well past the wall.
    Wall({30, 0, 0}, {1.0f, 20.0f, 0.0f});
    Rigidbody2D* rb = Body({0, 0, 0});
    rb->velocity = {1500.0f, 0.0f};
    StepOnce(10);
    EXPECT_LT(rb->transform().position().x, 30.0f);
}

TEST_F(Rigidbody2DTest, BodyRestsOnGroundWithItsOutlineWhereAuthored) {
    Wall({0, -1, 0}, {50.0f, 2.0f, 0.0f});  // top at y = 0
    Rigidbody2D* rb = Body({0, 3, 0}, 30.0f);
    // 150 steps are three seconds, time to fall the 2.5 units to the ground and settle.
    StepOnce(150);
    // The box's bottom (y - 0.5) sits on the ground top within Box2D's contact slop.
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.1f);
    EXPECT_NEAR(rb->velocity.y, 0.0f, 0.5f);
}

TEST_F(Rigidbody2DTest, FrictionSlowsASlidingBodyUnlessItIsZero) {
    Wall({0, -1, 0}, {400.0f, 2.0f, 0.0f});
    Rigidbody2D* rough = Body({0, 0.5f, 0}, 30.0f);
    Rigidbody2D* ice = Body({100, 0.5f, 0}, 30.0f);
    ice->gameObject().GetComponent<BoxCollider2D>()->friction = 0.0f;
    // Friction acts at the bottom of the box and would tip it; with rotation frozen it can only
    // slow the slide.
    rough->constraints = ice->constraints = RigidbodyConstraints2D::FreezeRotation;
    // The boxes start exactly on the ground's top. These steps let the contacts form before the
    // sliding speed is set.
    StepOnce(10);
    rough->velocity = {30.0f, 0.0f};
    ice->velocity = {30.0f, 0.0f};
    // At 30 units a second the ice body slides 18 units in these 30 steps, so it is still far from
    // the ground's end at x = 200.
    StepOnce(30);
    EXPECT_NEAR(rough->velocity.x, 0.0f, 1e-3f);
    EXPECT_NEAR(ice->velocity.x, 30.0f, 1e-3f);
    // Friction changed at run time applies to the contact already under way.
    ice->gameObject().GetComponent<BoxCollider2D>()->friction = 0.4f;
    StepOnce(30);
    EXPECT_NEAR(ice->velocity.x, 0.0f, 1e-3f);
}

TEST_F(Rigidbody2DTest, KinematicBodyFollowsItsVelocityAndIgnoresGravityAndForces) {
    Rigidbody2D* rb = Body({0, 0, 0}, 30.0f);
    rb->bodyType = BodyType2D::Kinematic;
    rb->velocity = {100.0f, 0.0f};
    Wall({5, 0, 0}, {1.0f, 10.0f, 0.0f});  // nothing stops a kinematic body
    StepOnce();
    // Added after a first step, when the body is already simulated as kinematic. Neither push may
    // change its velocity, so five steps at 2 units each end at x = 10, beyond the wall at 5.
    rb->AddForce({0.0f, 100000.0f});
    rb->AddImpulse({0.0f, 1000.0f});
    StepOnce(4);
    EXPECT_NEAR(rb->transform().position().x, 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rb->transform().position().y, 0.0f);
    EXPECT_EQ(rb->velocity, (Vec2{100.0f, 0.0f}));
}

TEST_F(Rigidbody2DTest, KinematicBodyPushesDynamicBodies) {
    Rigidbody2D* pusher = Body({0, 0, 0});
    pusher->bodyType = BodyType2D::Kinematic;
    pusher->velocity = {50.0f, 0.0f};
    // The gap between the facing sides is one unit, which the pusher closes in its first step. It
    // ends at x = 10 with its right side at 10.5, so a crate that was pushed has its centre beyond
    // 10.
    Rigidbody2D* crate = Body({2, 0, 0});
    StepOnce(10);
    EXPECT_NEAR(pusher->transform().position().x, 10.0f, 1e-3f);
    EXPECT_GT(crate->transform().position().x, 10.0f);
}

TEST_F(Rigidbody2DTest, MovingTheTransformTeleportsTheBody) {
    Rigidbody2D* rb = Body({0, 0, 0});
    rb->velocity = {10.0f, 0.0f};
    StepOnce();
    // The velocity must survive the move: the next step starts from 300 and adds 10 * 0.02 = 0.2.
    // A step that went on from the old place would end near x = 0.4.
    rb->transform().SetPosition({300.0f, 40.0f, 2.0f});
    StepOnce();
    Vec3 p = rb->transform().position();
    EXPECT_NEAR(p.x, 300.0f + 10.0f * kStep, 1e-3f);
    EXPECT_FLOAT_EQ(p.y, 40.0f);
    EXPECT_FLOAT_EQ(p.z, 2.0f);  // depth is the game's, physics leaves it alone
}

TEST_F(Rigidbody2DTest, StaticBodyStaysWhereGameCodePutsIt) {
    Rigidbody2D* rb = Body({0, 0, 0}, 30.0f);
    rb->bodyType = BodyType2D::Static;
    rb->AddForce({1000.0f, 0.0f});
    StepOnce(3);
    EXPECT_EQ(rb->transform().position(), (Vec3{0, 0, 0}));
    // A static body is still moved by its transform, and the step must leave it exactly there,
    // hence the comparison without a tolerance.
    rb->transform().SetPosition({5, 5, 0});
    StepOnce();
    EXPECT_EQ(rb->transform().position(), (Vec3{5, 5, 0}));
}

TEST_F(Rigidbody2DTest, SwitchingBodyTypeAtRunTime) {
    Rigidbody2D* rb = Body({0, 0, 0}, 30.0f);
    rb->bodyType = BodyType2D::Static;
    StepOnce(3);
    EXPECT_EQ(rb->transform().position().y, 0.0f);
    rb->bodyType = BodyType2D::Dynamic;
    StepOnce(3);
    EXPECT_LT(rb->transform().position().y, 0.0f);
}

// A body whose fields stay as they were is not asked again from one step to
// the next; any one field changed on a body that has been coasting for a while
// must still take effect at the next step.
TEST_F(Rigidbody2DTest, AnyFieldChangedOnACoastingBodyTakesEffectAtTheNextStep) {
    // The lambdas capture nothing, so they convert to plain function pointers. One changes a
    // field, the other tells from the body's state after one step whether the change took effect.
    struct Case {
        const char* field;
        void (*change)(Rigidbody2D&);
        bool (*took)(const Rigidbody2D&);
    };
    // The bounds are set against a body at x = 2 with speed 50 and spin 30. Box2D divides a speed
    // by 1 + step * drag, so a drag of 10 gives 50 / 1.2, about 41.7, and 30 / 1.2 = 25. The
    // static body must stay at x = 2, where a moving one would reach 3, while its velocity field
    // still reads 50.
    const Case cases[] = {
        {"gravityScale", [](Rigidbody2D& rb) { rb.gravityScale = 30.0f; },
         [](const Rigidbody2D& rb) { return rb.velocity.y < 0.0f; }},
        {"velocity",
         [](Rigidbody2D& rb) {
             // One step at 50 lifts the body by 1, which passes the bound of 0.9.
             rb.velocity = {0.0f, 50.0f};
         },
         [](const Rigidbody2D& rb) { return rb.transform().position().y > 0.9f; }},
        {"angularVelocity", [](Rigidbody2D& rb) { rb.angularVelocity = 90.0f; },
         [](const Rigidbody2D& rb) { return rb.transform().rotation().z > 1.0f; }},
        {"linearDrag", [](Rigidbody2D& rb) { rb.linearDrag = 10.0f; },
         [](const Rigidbody2D& rb) { return rb.velocity.x < 49.0f; }},
        {"angularDrag", [](Rigidbody2D& rb) { rb.angularDrag = 10.0f; },
         [](const Rigidbody2D& rb) { return rb.angularVelocity < 29.0f; }},
        {"constraints", [](Rigidbody2D& rb) { rb.constraints = RigidbodyConstraints2D::FreezePositionX; },
         [](const Rigidbody2D& rb) { return rb.velocity.x == 0.0f; }},
        {"bodyType", [](Rigidbody2D& rb) { rb.bodyType = BodyType2D::Static; },
         [](const Rigidbody2D& rb) { return rb.velocity.x == 50.0f && rb.transform().position().x < 2.01f; }},
        {"mass",
         [](Rigidbody2D& rb) {
             // The force makes the mass visible: 400 * 0.02 / 4 = 2, where the old mass of 1 would
             // give 8.
             rb.mass = 4.0f;
             rb.AddForce({0.0f, 400.0f});
         },
         [](const Rigidbody2D& rb) { return std::fabs(rb.velocity.y - 400.0f * kStep / 4.0f) < 1e-3f; }},
    };
    for (const Case& c : cases) {
        Rigidbody2D* rb = Body({0, 0, 0});
        // Without angular drag the spin stays at 30 until a case changes it.
        rb->angularDrag = 0.0f;
        rb->velocity = {50.0f, 0.0f};  // one unit a step
        rb->angularVelocity = 30.0f;
        StepOnce(2);
        c.change(*rb);
        StepOnce();
        EXPECT_TRUE(c.took(*rb)) << c.field;
        // The body is destroyed and a step run before the next case puts its own body at the same
        // origin.
        world.scene().Destroy(&rb->gameObject());
        StepOnce();
    }
}

TEST_F(Rigidbody2DTest, InactiveBodyKeepsItsFieldsAndResumesWithThem) {
    Rigidbody2D* rb = Body({0, 0, 0});
    StepOnce();
    rb->gameObject().SetActive(false);
    EXPECT_FALSE(rb->IsSimulated());
    // Written while inactive: the next step must not move the body, and the value must be kept.
    // One active step then gives x = 1; had the inactive step counted, x would be 2.
    rb->velocity = {50.0f, 0.0f};
    StepOnce();
    rb->gameObject().SetActive(true);
    EXPECT_TRUE(rb->IsSimulated());
    StepOnce();
    EXPECT_NEAR(rb->transform().position().x, 1.0f, 1e-4f);
}

TEST_F(Rigidbody2DTest, NonFiniteValuesFromGameCodeAreIgnored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Rigidbody2D* rb = Body({1, 2, 0}, 1.0f);
    // One step with good values first, so the bad ones reach a body that is already simulated.
    StepOnce();
    rb->velocity = {nan, 0.0f};
    rb->AddForce({inf, 0.0f});
    rb->mass = nan;
    rb->gravityScale = nan;
    rb->linearDrag = inf;
    rb->transform().SetPosition({nan, 3.0f, 0.0f});
    StepOnce(3);
    // Position, mass and gravity scale are made finite again, but the velocity is not, so the
    // finite x checked below shows that the NaN did not stay in the field.
    rb->transform().SetPosition({4.0f, 5.0f, 0.0f});
    rb->mass = 1.0f;
    rb->gravityScale = 0.0f;
    StepOnce();
    EXPECT_TRUE(std::isfinite(rb->velocity.x));
    EXPECT_NEAR(rb->transform().position().y, 5.0f, 0.01f);
    EXPECT_FALSE(world.scene().physics().Raycast({nan, 0}, {1, 0}, 10.0f));
    EXPECT_FALSE(world.scene().physics().Raycast({0, 0}, {1, 0}, 1e-30f));
    EXPECT_TRUE(world.scene().physics().OverlapCircle({0, nan}, 1.0f).empty());
}

TEST_F(Rigidbody2DTest, BodyWithAColliderFarFromItsOriginKeepsAUsableMass) {
    Rigidbody2D* rb = Body({0, 0, 0});
    GameObject* far = world.Create("far", &rb->gameObject());
    // Box2D computes inertia about the body's origin and then subtracts mass times the squared
    // distance of the centre. For a box of 0.1 at 5000 units the remainder is tiny beside both
    // terms, and rounding can swamp it.
    far->transform().SetLocalPosition({5000.0f, 0.0f, 0.0f});
    far->AddComponent<BoxCollider2D>()->size = {0.1f, 0.1f, 0.0f};
    // With the near box off, the far one is the only solid outline left. The authored mass of 1
    // must still hold: 100 * 0.02 / 1 = 2.
    rb->gameObject().GetComponent<BoxCollider2D>()->SetEnabled(false);
    rb->AddForce({0.0f, 100.0f});
    StepOnce();
    EXPECT_NEAR(rb->velocity.y, 100.0f * kStep, 1e-3f);
}

// Two solid boxes of equal size put the centre halfway between them: boxes at x = 0 and x = 4 give
// (2, 0).
struct SpinCase {
    const char* name;
    bool offsetBoxFirst;  // the box 4 units to the right is there from the start
    std::function<void(GameObject& body, Collider2D& offsetBox, Collider2D& region)> edit;
    Vec2 centre;  // of the solid outlines after the edit: what the body turns about
};

TEST_F(Rigidbody2DTest, SpinningBodyTurnsAboutTheCentreOfItsSolidOutlinesAfterAnyColliderChange) {
    // The mass is authored, but its centre and inertia follow the solid outlines;
    // a region switched on and off between the changes must not leave an old centre.
    const SpinCase cases[] = {
        {"a region pulsing", false, [](GameObject&, Collider2D&, Collider2D&) {}, {0.0f, 0.0f}},
        {"a solid box switched on after a pulse",
         false,
         [](GameObject&, Collider2D& box, Collider2D&) { box.SetEnabled(true); },
         {2.0f, 0.0f}},
        {"a solid box switched off after a pulse",
         true,
         [](GameObject&, Collider2D& box, Collider2D&) { box.SetEnabled(false); },
         {0.0f, 0.0f}},
        {"a solid box added after a pulse",
         false,
         [](GameObject& body, Collider2D&, Collider2D&) {
             // The box at x = 4 stays off in this case, so the solid boxes are at (0, 0) and (0,
             // 4) and the centre is (0, 2).
             auto* more = body.AddComponent<BoxCollider2D>();
             more->offset = {0.0f, 4.0f, 0.0f};
             more->size = {1.0f, 1.0f, 0.0f};
         },
         {0.0f, 2.0f}},
        {"kinematic and back with both boxes",
         true,
         [](GameObject& body, Collider2D&, Collider2D& region) {
             // Box2D keeps no mass centre for a kinematic body, so the return to dynamic below
             // must work it out again from both boxes.
             body.GetComponent<Rigidbody2D>()->bodyType = BodyType2D::Kinematic;
             region.SetEnabled(false);
         },
         {2.0f, 0.0f}},
    };
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        GameObject* go = w.Create("spinner");
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->gravityScale = 0.0f;
        rb->angularDrag = 0.0f;
        go->AddComponent<BoxCollider2D>()->size = {1.0f, 1.0f, 0.0f};
        auto* offsetBox = go->AddComponent<BoxCollider2D>();
        offsetBox->offset = {4.0f, 0.0f, 0.0f};
        offsetBox->size = {1.0f, 1.0f, 0.0f};
        offsetBox->SetEnabled(c.offsetBoxFirst);
        GameObject* strike = w.Create("strike", go);
        strike->transform().SetLocalPosition({0.0f, 3.0f, 0.0f});
        auto* region = strike->AddComponent<BoxCollider2D>();
        // A trigger is not a solid outline. If it counted, its place 3 units up would pull the
        // centre away from the expected one.
        region->isTrigger = true;
        region->size = {2.0f, 2.0f, 0.0f};
        w.Step(1, kStep);
        // Each pulse has a step after both switches, so the simulation sees the region go and come
        // back before the edit.
        for (int pulse = 0; pulse < 2; ++pulse) {
            region->SetEnabled(false);
            w.Step(1, kStep);
            region->SetEnabled(true);
            w.Step(1, kStep);
        }
        c.edit(*go, *offsetBox, *region);
        w.Step(1, kStep);
        // Changes only the case whose edit made the body kinematic; the others are dynamic
        // already.
        rb->bodyType = BodyType2D::Dynamic;
        region->SetEnabled(false);
        region->SetEnabled(true);
        // The checks below take the origin as the starting point of the turn, so nothing may have
        // moved the body before the spin begins.
        ASSERT_EQ(go->transform().position().xy(), Vec2{});
        // Only spin is set. Box2D's linear velocity is that of the mass centre, so the centre
        // stays still and the origin circles it.
        rb->angularVelocity = 180.0f;
        w.Step(25, kStep);  // half a second: a quarter turn
        const Vec2 origin = go->transform().position().xy();
        const Vec2 fromCentre = origin - c.centre;
        // Distance alone cannot prove the centre. With (2, 0) expected, a body turning about its
        // origin would also keep a distance of 2. The two component checks tell them apart: the
        // origin must end at (2, -2), which is (0, -2) from the centre.
        EXPECT_NEAR(fromCentre.Length(), c.centre.Length(), 0.01f);
        EXPECT_NEAR(go->transform().rotation().z, 90.0f, 0.5f);
        // A quarter turn counter-clockwise takes the origin's offset (-x, -y) to (y, -x).
        EXPECT_NEAR(fromCentre.x, c.centre.y, 0.01f);
        EXPECT_NEAR(fromCentre.y, -c.centre.x, 0.01f);
    }
}

// The bits are compared only where parsing should succeed.
struct ConstraintCase {
    const char* text;
    bool ok;
    int bits;
};

TEST(Rigidbody2DConstraints, ParseFromAuthoredNames) {
    using namespace RigidbodyConstraints2D;
    // Names may be joined by a bar or a comma, with a space allowed after the comma. Empty text,
    // an unknown name and a separator with nothing after it are refused as a whole.
    const ConstraintCase cases[] = {
        {"None", true, None},
        {"FreezePositionY", true, FreezePositionY},
        {"FreezeRotation", true, FreezeRotation},
        {"FreezePositionYAndRotation", true, FreezePositionY | FreezeRotation},
        {"FreezePositionY|FreezeRotation", true, FreezePositionY | FreezeRotation},
        {"FreezePositionX, FreezePositionY", true, FreezePosition},
        {"FreezeAll", true, FreezeAll},
        {"", false, 0},
        {"FreezeY", false, 0},
        {"FreezeRotation|", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a parse that reports success without writing the
        // bits fails.
        int bits = -1;
        EXPECT_EQ(Rigidbody2D::ParseConstraints(c.text, bits), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(bits, c.bits) << c.text;
        }
    }
}

TEST(Rigidbody2DConstraints, AuthoredFieldsRejectUnknownNames) {
    TestWorld world;
    GameObject* go = world.Create("body");
    auto* rb = go->AddComponent<Rigidbody2D>();
    const TypeInfo& type = rb->Type();
    // The setter answers with an empty string on success and with some text when it refuses the
    // value.
    EXPECT_EQ(type.FindField("constraints")->set(*rb, std::string("FreezeRotation")), "");
    EXPECT_EQ(rb->constraints, RigidbodyConstraints2D::FreezeRotation);
    EXPECT_NE(type.FindField("constraints")->set(*rb, std::string("Sideways")), "");
    EXPECT_EQ(type.FindField("bodyType")->set(*rb, std::string("Kinematic")), "");
    EXPECT_EQ(rb->bodyType, BodyType2D::Kinematic);
    EXPECT_NE(type.FindField("bodyType")->set(*rb, std::string("Floaty")), "");
    // The field is authored as three components, of which x and y make the velocity.
    EXPECT_EQ(type.FindField("velocity")->set(*rb, Vec3{3, 4, 0}), "");
    EXPECT_EQ(rb->velocity, (Vec2{3, 4}));
}

}  // namespace
