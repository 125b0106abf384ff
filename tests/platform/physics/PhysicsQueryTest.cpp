// Circle overlap and ray queries on layer masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

// Builds small scenes, steps them, and asks PhysicsWorld which colliders a circle or a ray meets.
// In most tests Make places an object on a layer and returns its collider, the test adjusts the
// collider's fields, StepOnce carries this into the physics world, and a query follows. Moves and
// reshaping are looked for after a step, while switching a collider on or off and changing its
// layer must show at once. The later tests build their own worlds to compare layers of few shapes
// with crowded ones, and AnyOverlapCircle with the full list.
class PhysicsWorldTest : public ::testing::Test {
  protected:
    TestWorld world;
    PhysicsWorld& physics() { return world.scene().physics(); }

    // Position and layer are set before the component is added, so the collider starts out in its
    // place and on its layer. Its size and other fields are left for the caller to set before the
    // first step.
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
    // On the right layer but 50 units away, so the mask alone cannot explain the answers below.
    Make("far", {50, 0, 0}, "Ground");
    StepOnce();
    int groundMask = PhysicsLayers::GetMask({"Ground"});
    EXPECT_EQ(physics().OverlapCircle({0.0f, 0.1f}, 0.2f, groundMask), (std::vector<Collider2D*>{ground}));
    EXPECT_TRUE(physics().OverlapCircle({0.0f, 0.3f}, 0.2f, groundMask).empty());  // just above the ground
    // With no mask given, all layers count. The crate begins at x = 0 and the circle is centred
    // there, so it is met along with the ground and the player.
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
    // Triggers count unless the caller says otherwise: the zone's radius is 0.5, so the circle's
    // centre at 0.4 lies inside it.
    EXPECT_EQ(physics().OverlapCircle({0.4f, 0.0f}, 0.2f).size(), 1u);
    EXPECT_TRUE(physics().OverlapCircle({0.4f, 0.0f}, 0.2f, PhysicsWorld::kAllLayers, false).empty());
}

TEST_F(PhysicsWorldTest, OverlapCircleSeesOnlyLiveColliders) {
    auto* box = Make("box", {0, 0, 0});
    StepOnce();
    std::vector<Collider2D*> out;
    EXPECT_EQ(physics().OverlapCircle({0, 0}, 0.1f, PhysicsWorld::kAllLayers, true, out), 1);
    box->SetEnabled(false);
    // No step comes between the two queries, so the disabled box must drop out at once. The list
    // still holds the box from the first call and has to be emptied, not added to.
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
    // The mirrored offset puts the box at 10 - 2 = 8; x = 12 is where it would be if the sign of
    // the scale were ignored.
    EXPECT_TRUE(physics().OverlapCircle({12.0f, 0.0f}, 0.1f).empty());
    EXPECT_EQ(physics().OverlapCircle({8.0f, 0.0f}, 0.1f).size(), 1u);
}

// An outline whose fields and frame stay as they were is not built again each
// step to find it unchanged; any one of them changed after a few quiet steps
// must still reshape it at the next step.
TEST_F(PhysicsWorldTest, EveryOutlineFieldAndFrameChangeReshapesTheColliderAtTheNextStep) {
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers. Those that cast
        // to a certain collider kind rely on the case's name, from which the loop picks the kind
        // to create.
        void (*change)(Collider2D&);
        Vec2 probe;  // a point of the new outline, outside the old (a unit square or circle at the child)
    };
    const Case cases[] = {
        {"box size",
         [](Collider2D& c) {
             // The half-width grows from 0.5 to 1.5, which takes in the probe at 1.3.
             static_cast<BoxCollider2D&>(c).size = {3.0f, 1.0f, 0.0f};
         },
         {1.3f, 0.0f}},
        {"box offset",
         [](Collider2D& c) {
             c.offset = {2.0f, 0.0f, 0.0f};
         },
         {2.0f, 0.0f}},
        {"circle radius",
         [](Collider2D& c) { static_cast<CircleCollider2D&>(c).radius = 2.0f; },
         {0.0f, 1.8f}},
        {"capsule size",
         [](Collider2D& c) {
             // The capsule starts 2 tall and reaches y = 1; at 4 tall it reaches 2, past the probe
             // at 1.8.
             static_cast<CapsuleCollider2D&>(c).size = {1.0f, 4.0f, 0.0f};
         },
         {0.0f, 1.8f}},
        {"capsule direction",
         [](Collider2D& c) {
             auto& capsule = static_cast<CapsuleCollider2D&>(c);
             // The size stays 1 by 2, yet the outline must now reach x = 0.9, where the upright
             // capsule ended at 0.5.
             capsule.direction = CapsuleDirection2D::Horizontal;
         },
         {0.9f, 0.0f}},
        {"child position",
         [](Collider2D& c) {
             c.transform().SetLocalPosition({3.0f, 0.0f, 0.0f});
         },
         {3.0f, 0.0f}},
        {"child rotation",
         [](Collider2D& c) {
             // A unit square turned by 45 degrees has its corner at about 0.707 on the x axis, so
             // the probe at 0.65 is inside, though the upright side ended at 0.5.
             c.transform().SetLocalRotation({0.0f, 0.0f, 45.0f});
         },
         {0.65f, 0.0f}},
        {"child scale",
         [](Collider2D& c) {
             c.transform().SetLocalScale({4.0f, 1.0f, 1.0f});
         },
         {1.8f, 0.0f}},
        {"parent scale",
         [](Collider2D& c) {
             // Changes nothing on the collider's own object: the scale comes down from the parent,
             // and the half-height goes from 0.5 to 2.
             c.transform().parent()->SetLocalScale({1.0f, 4.0f, 1.0f});
         },
         {0.0f, 1.8f}},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        // Objects of earlier cases stay in the world, so each case gets its own place 100 units
        // further on.
        x += 100.0f;
        GameObject* parent = world.Create("body");
        parent->transform().SetPosition({x, 0.0f, 0.0f});
        // Without gravity the body stays put, and the probe's place remains valid through the
        // steps.
        parent->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
        GameObject* child = world.Create("part", parent);
        Collider2D* collider = nullptr;
        const std::string what = c.what;
        if (what.starts_with("circle")) {
            collider = child->AddComponent<CircleCollider2D>();
        } else if (what.starts_with("capsule")) {
            auto* capsule = child->AddComponent<CapsuleCollider2D>();
            capsule->size = {1.0f, 2.0f, 0.0f};
            collider = capsule;
        } else {
            collider = child->AddComponent<BoxCollider2D>();
        }
        // The first step builds the outline and the second is a quiet one, so the counter read
        // below has settled.
        StepOnce();
        StepOnce();
        const Vec2 at{x + c.probe.x, c.probe.y};
        EXPECT_TRUE(physics().OverlapCircle(at, 0.05f).empty()) << c.what;
        const int rebuilds = physics().shapeRebuilds();
        c.change(*collider);
        StepOnce();
        EXPECT_EQ(physics().OverlapCircle(at, 0.05f).size(), 1u) << c.what;
        // The counter belongs to the whole world, which still holds the colliders of the earlier
        // cases. A rise of exactly one therefore also shows that none of those was rebuilt.
        EXPECT_EQ(physics().shapeRebuilds(), rebuilds + 1) << c.what;
        StepOnce();
        EXPECT_EQ(physics().shapeRebuilds(), rebuilds + 1) << c.what << ": reshaped once";
    }
}

TEST_F(PhysicsWorldTest, AColliderFollowsTheScaleOfEveryObjectAboveItToTheTopOfTheScene) {
    // top -> body -> mid -> leaf, the collider on one of the lower three (or on the
    // leaf with no body at all); scaling any object at or above it reshapes it.
    float x = 0.0f;
    // Levels 1 to 3 put the collider on that object of the chain. Level 4 is no fifth object but
    // the leaf again, this time without a body, which is why the index is capped at 3.
    for (int colliderLevel = 1; colliderLevel <= 4; ++colliderLevel) {
        const bool lone = colliderLevel == 4;  // on the leaf, and no Rigidbody2D anywhere
        // Only the collider's own object and those above it are scaled; one below it would have no
        // effect on its outline.
        for (int scaled = 0; scaled <= std::min(colliderLevel, 3); ++scaled) {
            x += 100.0f;
            GameObject* chain[4];
            chain[0] = world.Create("top");
            chain[0]->transform().SetPosition({x, 0.0f, 0.0f});
            for (int i = 1; i < 4; ++i) chain[i] = world.Create("part", chain[i - 1]);
            // The body sits on the second object, so the top one is above it, and a scale set
            // there has to reach the collider through the body.
            if (!lone) chain[1]->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
            chain[std::min(colliderLevel, 3)]->AddComponent<BoxCollider2D>();
            StepOnce();
            // The children all sit at their parent's origin, so scaling moves nothing and only
            // widens the box: its side goes from 0.5 to 2, past the probe at 1.8.
            const Vec2 at{x + 1.8f, 0.0f};
            SCOPED_TRACE(testing::Message()
                         << "collider at level " << colliderLevel << ", scaled " << scaled);
            EXPECT_TRUE(physics().OverlapCircle(at, 0.05f).empty());
            chain[scaled]->transform().SetLocalScale({4.0f, 1.0f, 1.0f});
            StepOnce();
            EXPECT_EQ(physics().OverlapCircle(at, 0.05f).size(), 1u);
        }
    }
}

TEST_F(PhysicsWorldTest, AFixedColliderUnderALevelObjectFollowsEveryChangeAfterQuietSteps) {
    // A wall (no body) on a child of a level object, left alone for a few steps,
    // then one thing changes; it must be found where the change put it, then and
    // in the quiet steps after.
    struct Case {
        const char* what;
        void (*change)(GameObject& level, GameObject& wall, BoxCollider2D& box, GameObject& other);
        Vec2 probe;  // inside the wall after the change, outside it before (from the level's place)
    };
    const Case cases[] = {
        {"level position",
         [](GameObject& l, GameObject&, BoxCollider2D&, GameObject&) {
             // The wall's centre goes from 2 to 5 and its span from 0.5..3.5 to 3.5..6.5, so the
             // probe at 6 is inside only afterwards.
             l.transform().SetLocalPosition(l.transform().localPosition() + Vec3{3.0f, 0.0f, 0.0f});
         },
         {6.0f, 0.0f}},
        {"level rotation",
         [](GameObject& l, GameObject&, BoxCollider2D&, GameObject&) {
             // Turning the level swings the wall around it: the centre goes from (2, 0) to (0, 2),
             // and the wall now stands upright, 1 wide and 3 tall.
             l.transform().SetLocalRotation({0.0f, 0.0f, 90.0f});
         },
         {-0.2f, 2.0f}},
        {"level scale",
         [](GameObject& l, GameObject&, BoxCollider2D&, GameObject&) {
             // Both the wall's distance and its width double: the centre is at 4 and the span is 1
             // to 7.
             l.transform().SetLocalScale({2.0f, 1.0f, 1.0f});
         },
         {6.0f, 0.0f}},
        {"wall position",
         [](GameObject&, GameObject& w, BoxCollider2D&, GameObject&) {
             w.transform().SetLocalPosition({2.0f, 3.0f, 0.0f});
         },
         {2.0f, 3.0f}},
        {"wall rotation",
         [](GameObject&, GameObject& w, BoxCollider2D&, GameObject&) {
             // The wall turns about its own centre, so its long side now reaches y = 1.5 instead
             // of 0.5, and the probe at 1.2 is inside.
             w.transform().SetLocalRotation({0.0f, 0.0f, 90.0f});
         },
         {2.0f, 1.2f}},
        {"wall scale",
         [](GameObject&, GameObject& w, BoxCollider2D&, GameObject&) {
             w.transform().SetLocalScale({1.0f, 3.0f, 1.0f});
         },
         {2.0f, 1.2f}},
        {"box size",
         [](GameObject&, GameObject&, BoxCollider2D& b, GameObject&) {
             b.size = {3.0f, 3.0f, 0.0f};
         },
         {2.0f, 1.2f}},
        {"box offset",
         [](GameObject&, GameObject&, BoxCollider2D& b, GameObject&) {
             // The box is lifted off its object to y = 1.5..2.5, while the object itself stays
             // where it was.
             b.offset = {0.0f, 2.0f, 0.0f};
         },
         {2.0f, 2.0f}},
        {"new parent",
         [](GameObject&, GameObject& w, BoxCollider2D&, GameObject& o) { w.SetParent(&o, false); },
         {2.0f, 50.0f}},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x += 100.0f;
        GameObject* level = world.Create("level");
        level->transform().SetPosition({x, 0.0f, 0.0f});
        // Only the case with the new parent uses this object. The wall keeps its local position of
        // (2, 0) there, so it must turn up at y = 50.
        GameObject* other = world.Create("other");
        other->transform().SetPosition({x, 50.0f, 0.0f});
        GameObject* wall = world.Create("wall", level);
        wall->transform().SetLocalPosition({2.0f, 0.0f, 0.0f});
        auto* box = wall->AddComponent<BoxCollider2D>();
        box->size = {3.0f, 1.0f, 0.0f};
        // Several steps without a change, so that the wall has been at rest for a while when the
        // change comes.
        StepOnce();
        StepOnce();
        StepOnce();
        const Vec2 at{x + c.probe.x, c.probe.y};
        // Both checks guard the case itself: the probe must be empty before the change and the
        // wall must be where it was built, or a hit afterwards would prove nothing.
        ASSERT_TRUE(physics().OverlapCircle(at, 0.05f).empty());
        ASSERT_EQ(physics().OverlapCircle({x + 2.0f, 0.0f}, 0.05f).size(), 1u);
        c.change(*level, *wall, *box, *other);
        // The first step must pick up the change, and the two after it must not lose it or bring
        // the old outline back.
        for (int quiet = 0; quiet < 3; ++quiet) {
            StepOnce();
            EXPECT_EQ(physics().OverlapCircle(at, 0.05f).size(), 1u) << "step " << quiet;
        }
    }
}

TEST_F(PhysicsWorldTest, RaycastReturnsTheNearestHitOnTheMask) {
    Make("near", {5, 0, 0}, "Enemy");
    auto* wall = Make("wall", {10, 0, 0}, "Ground");
    StepOnce();
    // The enemy at 5 is closer but not on the mask, so the ray has to go on through it to the
    // wall.
    RaycastHit2D hit = physics().Raycast({0, 0}, {1, 0}, 100.0f, PhysicsLayers::GetMask({"Ground"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, wall);
    // The wall's near side is at 10 - 0.5 = 9.5. The ray starts at the origin with a direction of
    // length 1, so the hit point and the distance agree, and the normal points back at the ray.
    EXPECT_NEAR(hit.point.x, 9.5f, 0.2f);
    EXPECT_NEAR(hit.distance, 9.5f, 0.2f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_EQ(physics().Raycast({0, 0}, {1, 0}, 100.0f).collider->gameObject().name(), "near");
    // The near box begins at 4.5, out of reach for a ray of 3. A direction of zero length gives no
    // hit rather than an error.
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
    // Points are a flat list of x and y in turn: a triangle with corners (-1, -1), (1, -1) and (0,
    // 1).
    poly->points = {-1, -1, 1, -1, 0, 1};
    auto* broken = Make<PolygonCollider2D>("broken", {40, 0, 0});
    broken->points = {0, 0, 1, 1, 2, 2};  // a line, not an outline
    StepOnce();
    // The circle is small enough to act as a point, so each check asks whether that spot lies
    // inside the outline.
    auto at = [&](float x, float y) { return physics().OverlapCircle({x, y}, 0.01f).size(); };
    EXPECT_EQ(at(0.9f, 0), 1u);
    // Inside the circle's bounding box but about 1.27 from its centre, so a square outline would
    // wrongly be met here.
    EXPECT_EQ(at(0.9f, 0.9f), 0u);
    EXPECT_EQ(at(10, 1.9f), 1u);
    EXPECT_EQ(at(10.45f, 1.9f), 0u);  // the rounded end
    EXPECT_EQ(at(11, 0), 0u);
    EXPECT_EQ(at(21.9f, 0), 1u);
    EXPECT_EQ(at(20, 0.6f), 0u);
    EXPECT_EQ(at(30, 0.9f), 1u);
    // Near its tip the triangle is only 0.05 wide to each side at y = 0.9, so this spot is inside
    // its bounds but outside its outline.
    EXPECT_EQ(at(30.9f, 0.9f), 0u);
    EXPECT_EQ(at(41, 1), 0u);
    // A polygon without a usable outline is found by no query, yet it still counts as simulated.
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
    // A moving body with almost no area: the step has to get through with it in the world, though
    // no query asks for it.
    GameObject* body = world.Create("body");
    body->transform().SetPosition({20, 0, 0});
    body->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
    body->AddComponent<BoxCollider2D>()->size = {0.001f, 0.001f, 0.0f};
    StepOnce();
    // The query radius is tiny too, because a larger one would hide an error in the size of shapes
    // this small.
    auto at = [&](float x, float y) { return physics().OverlapCircle({x, y}, 0.001f).size(); };
    EXPECT_EQ(at(0.095f, 0.0f), 1u);  // edges where authored (corners are rounded a little)
    EXPECT_EQ(at(0.0f, -0.095f), 1u);
    EXPECT_EQ(at(0.12f, 0.0f), 0u);
    EXPECT_EQ(at(15.0f, 0.14f), 1u);
    // The pip is 0.3 tall and 0.1 wide, so it ends at 0.15 and 0.05. The probes at 0.17 and,
    // sideways, 0.06 would meet an outline that had been enlarged to some smallest size.
    EXPECT_EQ(at(15.0f, 0.17f), 0u);
    EXPECT_EQ(at(15.06f, 0.0f), 0u);
    EXPECT_TRUE(speck->IsSimulated());
    EXPECT_TRUE(needle->IsSimulated());
}

TEST_F(PhysicsWorldTest, QueriesOnAMaskNeverReturnOtherLayersInACrowd) {
    auto* ground = Make("ground", {0, -1, 0}, "Ground");
    ground->size = {20.0f, 2.0f, 0.0f};
    std::vector<Collider2D*> crowd;
    for (int i = 0; i < 40; ++i) {
        // Forty boxes stand 0.01 apart and overlap heavily. Odd ones are enemies and even ones
        // flesh, 20 each, and every third is a trigger, so layers and triggers are mixed in one
        // spot.
        auto* c = Make("enemy", {0.01f * static_cast<float>(i), 0.2f, 0}, i % 2 ? "Enemy" : "Flesh");
        c->isTrigger = i % 3 == 0;
        crowd.push_back(c);
    }
    StepOnce();
    const int groundMask = PhysicsLayers::GetMask({"Ground"});
    EXPECT_EQ(physics().OverlapCircle({0.5f, 0.0f}, 0.3f, groundMask), (std::vector<Collider2D*>{ground}));
    auto enemies = physics().OverlapCircle({0.5f, 0.0f}, 0.3f, PhysicsLayers::GetMask({"Enemy"}));
    EXPECT_EQ(enemies.size(), 20u);
    for (Collider2D* c : enemies) EXPECT_EQ(c->gameObject().layer(), PhysicsLayers::NameToLayer("Enemy"));
    // Without a mask all 40 and the ground are found, which shows that the smaller counts above
    // come from the mask and not from the circle's reach.
    EXPECT_EQ(physics().OverlapCircle({0.5f, 0.0f}, 0.3f).size(), 41u);
    // The ray comes down through the crowd and must reach the ground's top at y = 0, 3 units below
    // its start.
    RaycastHit2D down = physics().Raycast({0.5f, 3.0f}, {0, -1}, 10.0f, groundMask);
    ASSERT_TRUE(down);
    EXPECT_EQ(down.collider, ground);
    EXPECT_NEAR(down.distance, 3.0f, 0.2f);
    // Moving to another layer moves the collider between the masks at once.
    crowd[0]->gameObject().SetLayer(PhysicsLayers::NameToLayer("Ground"));
    // Asked without a step in between. The circle ends at y = 0.1, above the ground's top, so the
    // box that changed layers is the only one left to find.
    EXPECT_EQ(physics().OverlapCircle({0.0f, 0.2f}, 0.1f, groundMask), (std::vector<Collider2D*>{crowd[0]}));
    auto flesh = physics().OverlapCircle({0.0f, 0.2f}, 0.1f, PhysicsLayers::GetMask({"Flesh"}));
    EXPECT_FALSE(flesh.empty());
    // The box was on Flesh because its index is even; it must have left that layer while the
    // others around it remain.
    EXPECT_EQ(std::find(flesh.begin(), flesh.end(), crowd[0]), flesh.end());
}

TEST_F(PhysicsWorldTest, QueriesFollowBodiesAcrossManyStepsOfTravel) {
    auto* box = Make("runner", {0, 0, 0}, "Enemy");
    auto* rb = box->gameObject().AddComponent<Rigidbody2D>();
    rb->gravityScale = 0.0f;
    rb->velocity = {100.0f, 0.0f};  // 2 units a step
    // This one has no body and is moved through its transform, so both ways of travelling are
    // covered.
    auto* walker = Make("walker", {0, 5, 0}, "Player");
    const int enemyMask = PhysicsLayers::GetMask({"Enemy"});
    const int playerMask = PhysicsLayers::GetMask({"Player"});
    // Nobody asks about either layer for a while; the answers still match where they are now.
    for (int i = 1; i <= 30; ++i) {
        walker->transform().SetPosition({0.5f * static_cast<float>(i), 5.0f, 0.0f});
        StepOnce();
    }
    // The body's own position is used for the queries, so small differences in how the steps add
    // up cannot spoil them.
    float x = rb->position().x;
    EXPECT_NEAR(x, 60.0f, 0.5f);
    EXPECT_EQ(physics().OverlapCircle({x, 0.0f}, 0.1f, enemyMask), (std::vector<Collider2D*>{box}));
    // The places where both started must be empty, or a query would still be answering from an old
    // position.
    EXPECT_TRUE(physics().OverlapCircle({0.0f, 0.0f}, 0.1f, enemyMask).empty());
    EXPECT_EQ(physics().OverlapCircle({15.0f, 5.0f}, 0.1f, playerMask), (std::vector<Collider2D*>{walker}));
    EXPECT_TRUE(physics().OverlapCircle({0.0f, 5.0f}, 0.1f, playerMask).empty());
    EXPECT_EQ(physics().Raycast({x - 10.0f, 0.0f}, {1, 0}, 20.0f, enemyMask).collider, box);
}

TEST_F(PhysicsWorldTest, OverlapCircleMeetsBoxEdgesCornersAndCircles) {
    Make("box", {0, 0, 0})->size = {2.0f, 2.0f, 0.0f};
    auto* turned = Make("turned", {10, 0, 0});
    turned->size = {2.0f, 2.0f, 0.0f};
    // Turned by 45 degrees, the box reaches about 1.414 along the axes, so its corner is near x =
    // 11.41, while the sides run diagonally.
    turned->transform().SetRotation({0, 0, 45});
    Make<CircleCollider2D>("ball", {20, 0, 0})->radius = 1.0f;
    StepOnce();
    struct Case {
        Vec2 at;
        float radius;
        bool hit;
    };
    // Each pair lies just on either side of touching. At 1.45 the circle reaches back to 0.95,
    // inside the side at 1; at 1.55 only to 1.05. Off the corner (1, 1), the centre at 1.25 is
    // about 0.35 away and the one at 1.4 about 0.57, against a radius of 0.5.
    const Case cases[] = {
        {{1.45f, 0.0f}, 0.5f, true},  {{1.55f, 0.0f}, 0.5f, false},   // beside an edge
        {{0.0f, -1.45f}, 0.5f, true}, {{0.0f, -1.55f}, 0.5f, false},  //
        {{1.25f, 1.25f}, 0.5f, true}, {{1.4f, 1.4f}, 0.5f, false},    // off a corner
        {{0.3f, 0.2f}, 0.1f, true},                                   // inside
        {{11.8f, 0.0f}, 0.5f, true},  {{12.0f, 0.0f}, 0.4f, false},   // the turned box's corner
        {{11.0f, 1.0f}, 0.1f, false}, {{10.5f, 0.5f}, 0.1f, true},    // and its edge
        {{21.45f, 0.0f}, 0.5f, true}, {{21.0f, 1.1f}, 0.5f, true},    // a circle
        {{21.1f, 1.1f}, 0.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!physics().OverlapCircle(c.at, c.radius).empty(), c.hit) << c.at.x << ", " << c.at.y;
}

// A layer of a few shapes is looked through one by one, a crowded one through
// its tree: the same circle finds the same colliders either way, touching
// ones included.
TEST(OverlapCircleLayers, AQueryBetweenStepsSeesCollidersSwitchedSinceTheLastQuery) {
    // Asked again and again in one frame while colliders come and go, and again in
    // the next battle's world (which takes over the last one's emptied trees).
    auto names = [](const std::vector<Collider2D*>& found) {
        std::string out;
        for (const Collider2D* c : found) out += c->gameObject().name();
        return out;
    };
    {
        TestWorld world;
        PhysicsWorld& physics = world.scene().physics();
        auto box = [&](const char* name, float x) {
            GameObject* go = world.Create(name);
            go->transform().SetPosition({x, 0.0f, 0.0f});
            auto* c = go->AddComponent<BoxCollider2D>();
            c->size = {2.0f, 2.0f, 0.0f};
            return c;
        };
        BoxCollider2D* a = box("a", 0.0f);
        // a covers -1 to 1 and b 0.5 to 2.5, so the circle at 0.8 meets both, and only the
        // switches decide what is found.
        BoxCollider2D* b = box("b", 1.5f);
        // Switched off before the first step, so b has never been through a step while enabled
        // when it is switched on below.
        b->SetEnabled(false);
        world.Step(1, Time::kFixedDeltaTime);
        EXPECT_EQ(names(physics.OverlapCircle({0.8f, 0.0f}, 0.1f)), "a");
        b->SetEnabled(true);
        EXPECT_EQ(names(physics.OverlapCircle({0.8f, 0.0f}, 0.1f)), "ab");
        a->SetEnabled(false);
        EXPECT_EQ(names(physics.OverlapCircle({0.8f, 0.0f}, 0.1f)), "b");
        // Both change between two queries, in opposite directions: a must come back and b must go
        // in the same refresh.
        a->SetEnabled(true);
        b->SetEnabled(false);
        EXPECT_EQ(names(physics.OverlapCircle({0.8f, 0.0f}, 0.1f)), "a");
    }
    // The first world ended with the block above. Its boxes stood around x = 0.8, where this world
    // has none, so finding one there would mean something was carried over.
    TestWorld next;
    GameObject* go = next.Create("c");
    go->transform().SetPosition({20.0f, 0.0f, 0.0f});
    go->AddComponent<BoxCollider2D>();
    next.Step(1, Time::kFixedDeltaTime);
    EXPECT_EQ(names(next.scene().physics().OverlapCircle({0.8f, 0.0f}, 0.1f)), "");
    EXPECT_EQ(names(next.scene().physics().OverlapCircle({20.0f, 0.0f}, 0.1f)), "c");
}

TEST(OverlapCircleLayers, FewAndManyShapesGiveTheSameAnswers) {
    struct Probe {
        Vec2 at;
        float radius;
    };
    // The third circle touches the box's side exactly, 1.5 - 0.5 = 1, and counts as a hit. The
    // last is a bare point 0.001 short of the second box and does not, while the one before it
    // lies inside that box.
    const Probe probes[] = {{{1.45f, 0.0f}, 0.5f},  {{1.55f, 0.0f}, 0.5f}, {{1.5f, 0.0f}, 0.5f},
                            {{1.25f, 1.25f}, 0.5f}, {{1.4f, 1.4f}, 0.5f},  {{0.0f, 0.0f}, 3.0f},
                            {{3.0f, 0.0f}, 0.5f},   {{3.5f, 0.0f}, 0.01f}, {{2.999f, 0.0f}, 0.0f}};
    std::vector<std::vector<bool>> answers;
    for (int crowd : {0, 40}) {
        TestWorld world;
        auto box = [&](const char* name, Vec3 at) {
            GameObject* go = world.Create(name);
            go->transform().SetPosition(at);
            go->AddComponent<BoxCollider2D>()->size = {2.0f, 2.0f, 0.0f};
        };
        box("box", {0, 0, 0});
        box("next", {4, 0, 0});
        // The crowd starts 1000 units away, so it can make the layer crowded but never be part of
        // an answer.
        for (int i = 0; i < crowd; ++i) box("far", {1000.0f + 3.0f * static_cast<float>(i), 0, 0});
        world.Step(1, Time::kFixedDeltaTime);
        std::vector<bool> hits;
        for (const Probe& p : probes)
            hits.push_back(!world.scene().physics().OverlapCircle(p.at, p.radius).empty());
        answers.push_back(hits);
    }
    EXPECT_EQ(answers[0], answers[1]);
    // Comparing the two runs alone would pass if both were wrong in the same way, so the answers
    // are also held against a fixed list.
    EXPECT_EQ(answers[0], (std::vector<bool>{true, false, true, true, false, true, true, true, false}));
}

// The ground probes' question: whether the circle meets a collider of another
// object. Its answer is the one read from OverlapCircle's full list, for every
// probe, on a layer of few shapes and on a crowded one, with and without
// triggers, with the probing object's own colliders left out.
TEST(OverlapCircleLayers, AnyOverlapIsTheFullListReadForAnotherObject) {
    for (int crowd : {0, 40}) {
        TestWorld world;
        PhysicsWorld& physics = world.scene().physics();
        auto box = [&](const char* name, Vec3 at, const char* layer) {
            GameObject* go = world.Create(name);
            go->transform().SetPosition(at);
            go->SetLayer(PhysicsLayers::NameToLayer(layer));
            auto* c = go->AddComponent<BoxCollider2D>();
            c->size = {2.0f, 2.0f, 0.0f};
            return c;
        };
        BoxCollider2D* ground = box("ground", {0, 0, 0}, "Ground");
        BoxCollider2D* zone = box("zone", {4, 0, 0}, "Ground");
        zone->isTrigger = true;
        // The walker covers x from -1 to 1 and the other box 1 to 3 at the same height, so a probe
        // near x = 1 can meet both.
        BoxCollider2D* walker = box("walker", {0, 2.5f, 0}, "Enemy");
        box("other", {2, 2.5f, 0}, "Enemy");
        // A body whose collider sits on a child object: the body's own colliders are left out by it.
        GameObject* rider = world.Create("rider");
        rider->transform().SetPosition({10, 2.5f, 0});
        rider->SetLayer(PhysicsLayers::NameToLayer("Enemy"));
        auto* riderBody = rider->AddComponent<Rigidbody2D>();
        riderBody->gravityScale = 0.0f;
        // The collider's object is the saddle, but its body is on the rider. Leaving out the rider
        // as an object therefore does not leave out this collider; only leaving out the body does.
        GameObject* saddle = world.Create("saddle", rider);
        saddle->SetLayer(PhysicsLayers::NameToLayer("Enemy"));
        saddle->AddComponent<BoxCollider2D>()->size = {2.0f, 2.0f, 0.0f};
        for (int i = 0; i < crowd; ++i) {
            box("far", {1000.0f + 3.0f * static_cast<float>(i), 0, 0}, "Ground");
            box("far", {1000.0f + 3.0f * static_cast<float>(i), 0, 0}, "Enemy");
        }
        world.Step(1, Time::kFixedDeltaTime);
        struct Probe {
            Vec2 at;
            float radius;
            const char* layers;
            bool triggers;
            const GameObject* except;
            const Rigidbody2D* exceptBody = nullptr;
        };
        const GameObject* self = &walker->gameObject();
        const GameObject* floor = &ground->gameObject();
        const Probe probes[] = {
            {{0.0f, 1.05f}, 0.1f, "Ground", true, self},    // standing on the ground
            {{0.0f, 1.05f}, 0.1f, "Ground", true, floor},   // the ground itself left out
            {{0.0f, 1.2f}, 0.1f, "Ground", true, self},     // just above it
            {{4.0f, 1.05f}, 0.1f, "Ground", true, self},    // on the trigger
            {{4.0f, 1.05f}, 0.1f, "Ground", false, self},   // which does not count without triggers
            {{0.5f, 2.0f}, 0.2f, "Enemy", true, self},      // only its own collider
            {{1.0f, 2.0f}, 0.3f, "Enemy", true, self},      // its own and another's
            {{1.0f, 2.0f}, 0.3f, "Enemy", true, nullptr},   // anyone's
            {{0.0f, 1.5f}, 0.6f, "Ground", true, nullptr},  //
            {{0.0f, 1.5f}, 0.6f, "", true, nullptr},        // no layer at all
            {{2.0f, 0.0f}, 0.0f, "Ground", true, self},     // a point on both edges
            {{2.0f, 1.0f}, 5.0f, "Ground", false, floor},   // beyond every shape but the trigger
            {{10.0f, 2.5f}, 0.1f, "Enemy", true, rider},    // the body's collider is on another object
            {{10.0f, 2.5f}, 0.1f, "Enemy", true, rider, riderBody},  // but attached to the body
            {{2.5f, 2.5f}, 7.0f, "Enemy", true, rider, riderBody},   // and others beside it
        };
        for (const Probe& p : probes) {
            const int mask = *p.layers ? PhysicsLayers::GetMask({p.layers}) : 0;
            // A collider counts when it is on another object than the one left out and not
            // attached to the body left out. Without a body to leave out, only the object is
            // compared.
            bool expected = false;
            for (Collider2D* c : physics.OverlapCircle(p.at, p.radius, mask, p.triggers))
                expected = expected || (&c->gameObject() != p.except &&
                                        !(p.exceptBody && c->attachedRigidbody() == p.exceptBody));
            EXPECT_EQ(physics.AnyOverlapCircle(p.at, p.radius, mask, p.triggers, p.except, p.exceptBody),
                      expected)
                << crowd << " shapes far away; at " << p.at.x << ", " << p.at.y << " on " << p.layers;
        }
        // Every layer, as OverlapCircle's kAllLayers.
        EXPECT_TRUE(physics.AnyOverlapCircle({0.0f, 2.5f}, 0.1f, PhysicsWorld::kAllLayers, true, floor));
        // Only the walker is at this spot, since the other box starts at x = 1. Leaving out the
        // ground changes nothing, but leaving out the walker leaves no one.
        EXPECT_FALSE(physics.AnyOverlapCircle({0.0f, 2.5f}, 0.1f, PhysicsWorld::kAllLayers, true, self));
        // A position that is not a number meets nothing, even with all layers asked and no object
        // left out.
        EXPECT_FALSE(physics.AnyOverlapCircle({NAN, 0.0f}, 0.1f, PhysicsWorld::kAllLayers, true, nullptr));
    }
}

}  // namespace
