// Fast bodies against the level: whatever the speed, nothing passes through the
// floor, a platform or a wall. Only bodies fast enough to cross half their own
// thinnest half-width in one step are swept (Box2D's continuous collision).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

constexpr float kStep = Time::kFixedDeltaTime;

// The strongest push in the battle: the fastest knight's knock-back (14 000)
// times the ultimate's factor of ten, as one step's force on a body of mass 1.
// It asks for 2 800 units/s; Box2D caps a step's travel at 1 600 units/s.
constexpr float kStrongestKnockBack = 140000.0f;
// Faster than anything can fall in the battle (gravity 30 x 9.81 over its
// 180-unit height reaches about 330 units/s): the most one step can carry a body.
constexpr float kFastestFall = 1600.0f;

struct Case {
    std::string name;
    Vec2 size;           // the body's box, as the enemy templates have them
    float gravityScale;  // knights fall, bats fly
    Vec2 push;           // force for one step
    Vec2 velocity;       // or a velocity to start with
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class FastBodyTest : public ::testing::TestWithParam<Case> {
  protected:
    TestWorld world;

    // The battle level's pieces: a floor 20 thick, walls 20 wide, platforms 4 thick.
    void Piece(const char* name, Vec3 at, Vec2 size) {
        GameObject* go = world.Create(name);
        go->SetLayer(PhysicsLayers::NameToLayer("Ground"));
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->size = {size.x, size.y, 0.0f};
        box->friction = 0.0f;
    }
};

TEST_P(FastBodyTest, NeverPassesThroughTheFloorAPlatformOrAWall) {
    const Case& c = GetParam();
    Piece("floor", {0, -10, 0}, {1100, 20});  // top at 0
    Piece("wall", {100, 70, 0}, {20, 180});   // faces at 90 and 110
    Piece("platform", {0, 60, 0}, {64, 4});   // top at 62, bottom at 58
    GameObject* go = world.Create("enemy");
    go->SetLayer(PhysicsLayers::NameToLayer("Enemy"));
    // Beside the wall, or above the platform when it falls.
    const bool falls = c.velocity.y < 0.0f || c.push.y < 0.0f;
    go->transform().SetPosition(falls ? Vec3{0, 90, 0} : Vec3{60, c.size.y * 0.5f + 0.1f, 0});
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->gravityScale = c.gravityScale;
    rb->constraints = RigidbodyConstraints2D::FreezeRotation;
    rb->velocity = c.velocity;
    auto* box = go->AddComponent<BoxCollider2D>();
    box->size = {c.size.x, c.size.y, 0.0f};
    box->friction = 0.0f;
    rb->AddForce(c.push);
    for (int step = 0; step < 50; ++step) {
        world.Step(1, kStep);
        const Vec3 p = go->transform().position();
        if (falls) {
            ASSERT_GE(p.y - c.size.y * 0.5f, 62.0f - 0.5f) << c.name << ", step " << step;
        } else {
            ASSERT_LE(p.x + c.size.x * 0.5f, 90.0f + 0.5f) << c.name << ", step " << step;
            ASSERT_GE(p.y - c.size.y * 0.5f, -0.5f) << c.name << ", step " << step;
        }
        if (step == 10 && !falls) rb->AddForce(c.push);  // knocked again while pressed against it
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, FastBodyTest,
    ::testing::Values(
        Case{"KnightKnockedIntoTheWall", {10, 16}, 30.0f, {kStrongestKnockBack, 100.0f}, {}},
        Case{"BatKnockedIntoTheWall", {8, 5}, 0.0f, {kStrongestKnockBack, 0.0f}, {}},
        Case{"KnightThrownAtTheWallAtTheStepLimit", {10, 16}, 30.0f, {}, {kFastestFall * 2, 0}},
        Case{"KnightFallingOntoAPlatform", {10, 16}, 30.0f, {}, {0, -kFastestFall}},
        Case{"BatDivingOntoAPlatform", {8, 5}, 0.0f, {}, {0, -kFastestFall}},
        Case{"KnightSlammedDownOntoAPlatform", {10, 16}, 30.0f, {0.0f, -kStrongestKnockBack}, {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
