// Circle overlap and ray queries on layer masks.
#include <gtest/gtest.h>

#include "platform/Collider2D.h"
#include "platform/Physics.h"
#include "platform/PhysicsLayers.h"
#include "platform/Rigidbody2D.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

// Each test gets a world of its own, because gtest builds a new fixture per test. A test places
// colliders with Make, adjusts the fields of the returned pointers, and calls StepOnce so that the
// physics side takes those settings in. It then asks PhysicsWorld for overlaps or rays. Positions
// or scales changed after a step need another StepOnce before the next query.
class PhysicsWorldTest : public ::testing::Test {
  protected:
    TestWorld world;
    PhysicsWorld& physics() { return world.scene().physics(); }

    // Position and layer are set before the collider is added. The returned collider still has its
    // default shape, a 1 by 1 box for BoxCollider2D, so a test that needs another size sets it
    // before StepOnce.
    template <class C = BoxCollider2D>
    C* Make(const char* name, Vec3 at, const char* layer = "Default") {
        GameObject* go = world.Create(name);
        go->transform().SetPosition(at);
        go->SetLayer(PhysicsLayers::NameToLayer(layer));
        return go->AddComponent<C>();
    }
    void StepOnce() { world.Step(1, Time::kFixedDeltaTime); }
};

TEST_F(PhysicsWorldTest, OverlapCircleFindsCollidersOnTheMaskInCreationOrder) {
    auto* ground = Make("ground", {0, -1, 0}, "Ground");
    ground->size = {20.0f, 2.0f, 0.0f};  // top at y = 0
    auto* crate = Make("crate", {0.5f, 0.5f, 0});
    Make("player", {0, 0.5f, 0}, "Player");
    // On the Ground layer but 50 units away, so it has to be dropped for distance, not by the
    // mask.
    Make("far", {50, 0, 0}, "Ground");
    StepOnce();
    int groundMask = PhysicsLayers::GetMask({"Ground"});
    // The circle reaches down to 0.1 - 0.2 = -0.1, just into the ground. The next one, centred at
    // 0.3, stops at 0.1 and misses.
    EXPECT_EQ(physics().OverlapCircle({0.0f, 0.1f}, 0.2f, groundMask), (std::vector<Collider2D*>{ground}));
    EXPECT_TRUE(physics().OverlapCircle({0.0f, 0.3f}, 0.2f, groundMask).empty());  // just above the ground
    auto all = physics().OverlapCircle({0.0f, 0.1f}, 0.2f);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], ground);
    EXPECT_EQ(all[1], crate);
    EXPECT_EQ(all[2]->gameObject().name(), "player");
}

TEST_F(PhysicsWorldTest, OverlapCircleCanLeaveTriggersOut) {
    auto* zone = Make<CircleCollider2D>("zone", {0, 0, 0});
    zone->isTrigger = true;
    StepOnce();
    EXPECT_EQ(physics().OverlapCircle({0.4f, 0.0f}, 0.2f).size(), 1u);
    EXPECT_TRUE(physics().OverlapCircle({0.4f, 0.0f}, 0.2f, PhysicsWorld::kAllLayers, false).empty());
}

TEST_F(PhysicsWorldTest, OverlapCircleSeesOnlyLiveColliders) {
    auto* box = Make("box", {0, 0, 0});
    StepOnce();
    std::vector<Collider2D*> out;
    EXPECT_EQ(physics().OverlapCircle({0, 0}, 0.1f, PhysicsWorld::kAllLayers, true, out), 1);
    box->SetEnabled(false);
    // No step lies between disabling the box and this query, so the change must count at once. The
    // vector still holds the box from the first call and must be emptied, not appended to.
    EXPECT_EQ(physics().OverlapCircle({0, 0}, 0.1f, PhysicsWorld::kAllLayers, true, out), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(PhysicsWorldTest, OverlapCircleFollowsScaledAndMovedColliders) {
    auto* box = Make("box", {0, 0, 0});
    box->offset = {2.0f, 0.0f, 0.0f};
    StepOnce();
    EXPECT_EQ(physics().OverlapCircle({2.0f, 0.0f}, 0.1f).size(), 1u);
    box->transform().SetLocalScale({-1.0f, 1.0f, 1.0f});  // mirrored: the offset points left
    box->transform().SetPosition({10.0f, 0.0f, 0.0f});
    StepOnce();
    EXPECT_TRUE(physics().OverlapCircle({12.0f, 0.0f}, 0.1f).empty());
    // Scale -1 turns the offset 2 into -2, so the box is centred at 10 - 2 = 8 and not at 12.
    EXPECT_EQ(physics().OverlapCircle({8.0f, 0.0f}, 0.1f).size(), 1u);
}

TEST_F(PhysicsWorldTest, RaycastReturnsTheNearestHitOnTheMask) {
    Make("near", {5, 0, 0}, "Enemy");
    auto* wall = Make("wall", {10, 0, 0}, "Ground");
    StepOnce();
    // The Enemy box at x = 5 is nearer, but the mask leaves it out and the ray must pass through
    // it. The wall's left face is at 10 - 0.5 = 9.5.
    RaycastHit2D hit = physics().Raycast({0, 0}, {1, 0}, 100.0f, PhysicsLayers::GetMask({"Ground"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.point.x, 9.5f, 0.2f);
    EXPECT_NEAR(hit.distance, 9.5f, 0.2f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_EQ(physics().Raycast({0, 0}, {1, 0}, 100.0f).collider->gameObject().name(), "near");
    // The nearest face is at 5 - 0.5 = 4.5, out of reach for a ray of length 3. The line after it
    // gives a direction of zero length, which must count as a miss.
    EXPECT_FALSE(physics().Raycast({0, 0}, {1, 0}, 3.0f));
    EXPECT_FALSE(physics().Raycast({0, 0}, {0, 0}, 3.0f));
}

TEST_F(PhysicsWorldTest, EveryColliderKindHasAnOutline) {
    auto* circle = Make<CircleCollider2D>("circle", {0, 0, 0});
    circle->radius = 1.0f;
    auto* capsule = Make<CapsuleCollider2D>("capsule", {10, 0, 0});
    capsule->size = {1.0f, 4.0f, 0.0f};
    auto* flat = Make<CapsuleCollider2D>("flat", {20, 0, 0});
    flat->size = {4.0f, 1.0f, 0.0f};
    flat->direction = CapsuleDirection2D::Horizontal;
    auto* poly = Make<PolygonCollider2D>("poly", {30, 0, 0});
    poly->points = {-1, -1, 1, -1, 0, 1};
    auto* broken = Make<PolygonCollider2D>("broken", {40, 0, 0});
    broken->points = {0, 0, 1, 1, 2, 2};  // a line, not an outline
    StepOnce();
    // Probes with a tiny circle, so each pair of points below tests just inside and just outside
    // an outline.
    auto at = [&](float x, float y) { return physics().OverlapCircle({x, y}, 0.01f).size(); };
    EXPECT_EQ(at(0.9f, 0), 1u);
    // This point is about 1.27 from the centre: outside the circle of radius 1, yet inside its
    // bounding square.
    EXPECT_EQ(at(0.9f, 0.9f), 0u);
    EXPECT_EQ(at(10, 1.9f), 1u);
    EXPECT_EQ(at(10.45f, 1.9f), 0u);  // the rounded end
    EXPECT_EQ(at(11, 0), 0u);
    EXPECT_EQ(at(21.9f, 0), 1u);
    EXPECT_EQ(at(20, 0.6f), 0u);
    EXPECT_EQ(at(30, 0.9f), 1u);
    EXPECT_EQ(at(30.9f, 0.9f), 0u);
    // The three points lie on one line, and (41, 1) is the middle one in world space. Nothing is
    // found there, though the collider still reports itself as simulated.
    EXPECT_EQ(at(41, 1), 0u);
    EXPECT_TRUE(broken->IsSimulated());
}

TEST_F(PhysicsWorldTest, SmallCollidersKeepTheirAuthoredSize) {
    auto* coin = Make("coin", {0, 0, 0});
    coin->size = {0.2f, 0.2f, 0.0f};
    coin->isTrigger = true;
    auto* speck = Make("speck", {5, 0, 0});
    speck->size = {0.001f, 0.001f, 0.0f};
    auto* needle = Make<CapsuleCollider2D>("needle", {10, 0, 0});
    needle->size = {0.001f, 0.5f, 0.0f};
    auto* pip = Make<CapsuleCollider2D>("pip", {15, 0, 0});
    pip->size = {0.1f, 0.3f, 0.0f};
    GameObject* body = world.Create("body");
    body->transform().SetPosition({20, 0, 0});
    body->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
    // A tiny box on a moving body. No expectation reads it; the step only has to get through with
    // it present.
    body->AddComponent<BoxCollider2D>()->size = {0.001f, 0.001f, 0.0f};
    StepOnce();
    auto at = [&](float x, float y) { return physics().OverlapCircle({x, y}, 0.001f).size(); };
    EXPECT_EQ(at(0.095f, 0.0f), 1u);  // edges where authored (corners are rounded a little)
    EXPECT_EQ(at(0.0f, -0.095f), 1u);
    EXPECT_EQ(at(0.12f, 0.0f), 0u);
    // The pip's half height is 0.15, so 0.14 is inside and 0.17 outside. Its half width is 0.05,
    // so 0.06 misses.
    EXPECT_EQ(at(15.0f, 0.14f), 1u);
    EXPECT_EQ(at(15.0f, 0.17f), 0u);
    EXPECT_EQ(at(15.06f, 0.0f), 0u);
    EXPECT_TRUE(speck->IsSimulated());
    EXPECT_TRUE(needle->IsSimulated());
}

}  // namespace
