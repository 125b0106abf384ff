// World positions through the parents: the position, and any point mapped from
// an object's space, come out bit for bit as the composition the Transform
// documents (parent position + rotate(parent rotation, parent scale * local)),
// however deep the object hangs and however its parents are turned and scaled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

Vec3 Turn(float degrees, Vec3 v) {
    if (degrees == 0.0f) return v;
    float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(rad), s = std::sin(rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
Vec3 Times(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// The documented composition, each part asked of the parent on its own.
Rotation WorldRotation(const GameObject& go) {
    const Transform& t = go.transform();
    if (!go.parent()) return t.localRotation();
    Rotation p = WorldRotation(*go.parent());
    Rotation l = t.localRotation();
    return {p.x + l.x, p.y + l.y, p.z + l.z};
}
Vec3 WorldScale(const GameObject& go) {
    const Transform& t = go.transform();
    return go.parent() ? Times(WorldScale(*go.parent()), t.localScale()) : t.localScale();
}
Vec3 WorldPoint(const GameObject& go, Vec3 local);
Vec3 WorldPosition(const GameObject& go) {
    return go.parent() ? WorldPoint(*go.parent(), go.transform().localPosition())
                       : go.transform().localPosition();
}
Vec3 WorldPoint(const GameObject& go, Vec3 local) {
    return WorldPosition(go) + Turn(WorldRotation(go).z, Times(WorldScale(go), local));
}

bool Same(Vec3 a, Vec3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(Transform, WorldPositionsAreTheDocumentedCompositionBitForBit) {
    struct Level {
        Vec3 position;
        float turn;
        Vec3 scale;
    };
    const Level levels[] = {
        {{10.3f, -2.7f, 0.0f}, 0.0f, {1, 1, 1}},         {{-1.25f, 0.4f, 0.1f}, 37.5f, {-1, 1, 1}},
        {{0.333f, 2.0f, 0.0f}, -90.0f, {0.7f, 1.3f, 1}}, {{5.0f, 5.0f, 0.0f}, 181.0f, {-2.5f, 0.5f, 1}},
        {{0.1f, -0.1f, 0.0f}, 12.0f, {1, -1, 1}},
    };
    // Every level takes its turn at the top, so that a child right under a turned,
    // scaled or mirrored top-level object is checked as well as deeper ones.
    constexpr size_t kLevels = std::size(levels);
    for (size_t top = 0; top < kLevels; ++top) {
        TestWorld world;
        GameObject* parent = nullptr;
        GameObject* belowTop = nullptr;
        for (size_t k = 0; k < kLevels; ++k) {
            const Level& level = levels[(top + k) % kLevels];
            GameObject* go = world.Create("level", parent);
            go->transform().SetLocalPosition(level.position);
            go->transform().SetLocalRotation({0.0f, 0.0f, level.turn});
            go->transform().SetLocalScale(level.scale);
            if (k == 1) belowTop = go;
            parent = go;
            for (GameObject* at = go; at; at = at->parent()) {
                EXPECT_TRUE(Same(at->transform().position(), WorldPosition(*at))) << "top " << top;
                EXPECT_TRUE(Same(at->transform().TransformPoint({1.5f, -0.75f, 0}),
                                 WorldPoint(*at, {1.5f, -0.75f, 0})))
                    << "top " << top;
            }
        }
        // Moved by world position, the deepest one and the one right under the top land
        // where asked (within rounding) and still read as the composition.
        for (GameObject* moved : {parent, belowTop}) {
            moved->transform().SetPosition({3.0f, 4.0f, 0.0f});
            EXPECT_TRUE(Same(moved->transform().position(), WorldPosition(*moved)));
            EXPECT_NEAR(moved->transform().position().x, 3.0f, 1e-4f);
            EXPECT_NEAR(moved->transform().position().y, 4.0f, 1e-4f);
        }
    }
}

TEST(Transform, EveryWriteAndEveryChangeOfParentCountsAsAChangeAndReadsDoNot) {
    // Code that keeps what it derived from local values (physics keeps where a
    // fixed collider stands) trusts this count to move whenever they may have.
    struct Case {
        const char* what;
        void (*act)(GameObject& go, GameObject& other);
        bool counts;
    };
    const Case cases[] = {
        {"local position",
         [](GameObject& g, GameObject&) {
             g.transform().SetLocalPosition({1, 2, 0});
         },
         true},
        {"local rotation",
         [](GameObject& g, GameObject&) {
             g.transform().SetLocalRotation({0, 0, 30});
         },
         true},
        {"local scale",
         [](GameObject& g, GameObject&) {
             g.transform().SetLocalScale({2, 1, 1});
         },
         true},
        {"world position",
         [](GameObject& g, GameObject&) {
             g.transform().SetPosition({4, 5, 0});
         },
         true},
        {"world rotation",
         [](GameObject& g, GameObject&) {
             g.transform().SetRotation({0, 0, 45});
         },
         true},
        {"translate",
         [](GameObject& g, GameObject&) {
             g.transform().Translate({1, 0, 0});
         },
         true},
        {"same value again",
         [](GameObject& g, GameObject&) { g.transform().SetLocalPosition(g.transform().localPosition()); },
         true},
        {"new parent, world kept", [](GameObject& g, GameObject& o) { g.SetParent(&o, true); }, true},
        {"new parent, local kept", [](GameObject& g, GameObject& o) { g.SetParent(&o, false); }, true},
        {"to the top", [](GameObject& g, GameObject&) { g.SetParent(nullptr, false); }, true},
        {"reads",
         [](GameObject& g, GameObject&) {
             (void)g.transform().position();
             (void)g.transform().rotation();
             (void)g.transform().lossyScale();
             (void)g.transform().TransformPoint({1, 1, 0});
         },
         false},
        {"parent moved (its own count moves)",
         [](GameObject&, GameObject& o) {
             o.transform().SetLocalPosition({9, 9, 0});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        GameObject* top = world.Create("top");
        GameObject* go = world.Create("go", top);
        GameObject* other = world.Create("other");
        const uint32_t before = go->transform().changes();
        c.act(*go, *other);
        EXPECT_EQ(go->transform().changes() != before, c.counts);
    }
}

}  // namespace
