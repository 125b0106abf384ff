// The region pass's quick overlap verdicts agree with Box2D's own test
// wherever they answer, most of all where shapes nearly touch.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/PhysicsOverlap.h"

using namespace es::platform::detail;

namespace {

// Places pairs of circles and boxes, asks QuickOverlap and ShapesOverlap about them, and compares
// the answers with b2TestOverlap. Circle and Box build a Placed, which holds a shape, its
// transform and a flag for which of its two shapes is in use. CheckAgainstBox2D compares one pair
// and reports whether the quick test decided it. One test runs hand-picked borderline pairs; the
// other runs random ones, using Gap to slide them to a chosen distance.
struct Placed {
    b2CircleShape circle;
    b2PolygonShape polygon;
    bool isCircle = true;
    b2Transform xf;
    const b2Shape& shape() const {
        return isCircle ? static_cast<const b2Shape&>(circle) : static_cast<const b2Shape&>(polygon);
    }
    // The bounds may be widened by the same amount on each side, so that a verdict is also tried
    // with boxes that reach further than the shape does.
    b2AABB Box(float loose = 0.0f) const {
        b2AABB box;
        shape().ComputeAABB(&box, xf, 0);
        box.lowerBound -= b2Vec2(loose, loose);
        box.upperBound += b2Vec2(loose, loose);
        return box;
    }
};

Placed Circle(b2Vec2 at, float radius, b2Vec2 center = b2Vec2(0.0f, 0.0f)) {
    Placed p;
    p.circle.m_p = center;
    p.circle.m_radius = radius;
    p.xf.Set(at, 0.0f);
    return p;
}

/// A box as the engine builds one: a core rounded by a skin.
Placed Box(b2Vec2 at, float hx, float hy, float skin, float bodyAngle = 0.0f, float localAngle = 0.0f,
           b2Vec2 center = b2Vec2(0.0f, 0.0f)) {
    // hx and hy are the outer half-sizes. The core is made smaller by the skin and the radius adds
    // it back, so a box of 0.5 ends at 0.5 whatever its skin; the skin must be smaller than both
    // half-sizes.
    Placed p;
    p.isCircle = false;
    p.polygon.SetAsBox(hx - skin, hy - skin, center, localAngle);
    p.polygon.m_radius = skin;
    p.xf.Set(at, bodyAngle);
    return p;
}

/// The verdict is Box2D's wherever the quick test gives one; true when it gave one.
bool CheckAgainstBox2D(const Placed& a, const Placed& b, float looseA, float looseB,
                       const std::string& what) {
    const Overlap quick = QuickOverlap(a.shape(), a.xf, a.Box(looseA), b.shape(), b.xf, b.Box(looseB));
    // Box2D gets only the shapes and transforms, so loose bounds must not change the answer.
    const bool box2d = b2TestOverlap(&a.shape(), 0, &b.shape(), 0, a.xf, b.xf);
    if (quick != Overlap::Unsure) {
        EXPECT_EQ(quick == Overlap::Yes, box2d) << what;
    }
    // Unlike the quick test, ShapesOverlap has to give an answer for each pair, including those
    // the quick test left unsure.
    EXPECT_EQ(ShapesOverlap(a.shape(), a.xf, a.Box(looseA), b.shape(), b.xf, b.Box(looseB)), box2d) << what;
    return quick != Overlap::Unsure;
}

/// The core distance of the two shapes, as Box2D measures it, less their radii.
float Gap(const Placed& a, const Placed& b) {
    b2DistanceInput in;
    in.proxyA.Set(&a.shape(), 0);
    in.proxyB.Set(&b.shape(), 0);
    in.transformA = a.xf;
    in.transformB = b.xf;
    // Without radii the result is the distance between cores, and the skins are taken off below.
    // Cores that cross give 0, so the gap never falls below minus the two radii.
    in.useRadii = false;
    b2SimplexCache cache;
    // b2Distance reads the cache as its starting guess; a count of 0 tells it there is none.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance - a.shape().m_radius - b.shape().m_radius;
}

TEST(QuickOverlapTest, AgreesWithBox2DOnTouchingAndNearTouchingShapes) {
    const float skin = b2_polygonRadius;
    struct Case {
        const char* what;
        Placed a, b;
    };
    const Case cases[] = {
        {"boxes side by side, skins touching", Box({0, 0}, 0.5f, 0.5f, skin),
         Box({1.0f, 0}, 0.5f, 0.5f, skin)},
        {"boxes a hair apart", Box({0, 0}, 0.5f, 0.5f, skin), Box({1.0f + 2e-6f, 0}, 0.5f, 0.5f, skin)},
        {"boxes a hair into each other", Box({0, 0}, 0.5f, 0.5f, skin),
         Box({1.0f - 2e-6f, 0}, 0.5f, 0.5f, skin)},
        {"boxes corner to corner", Box({0, 0}, 0.5f, 0.5f, skin), Box({1.0f, 1.0f}, 0.5f, 0.5f, skin)},
        {"rounded corners just apart", Box({0, 0}, 0.5f, 0.5f, skin), Box({0.99f, 0.99f}, 0.5f, 0.5f, skin)},
        {"cores meeting, no skins", Box({0, 0}, 0.5f, 0.5f, 0.0f), Box({1.0f, 0.2f}, 0.5f, 0.5f, 0.0f)},
        {"cores crossing, no skins", Box({0, 0}, 0.5f, 0.5f, 0.0f), Box({0.9f, 0.2f}, 0.5f, 0.5f, 0.0f)},
        {"a box inside another", Box({0, 0}, 2.0f, 2.0f, skin), Box({0.1f, 0.1f}, 0.2f, 0.2f, skin)},
        {"boxes far out", Box({1000.0f, 50.0f}, 0.03f, 0.06f, skin),
         Box({1000.06f, 50.0f}, 0.03f, 0.06f, skin)},
        {"a turned box at an upright one", Box({0, 0}, 0.5f, 0.5f, skin),
         Box({1.2f, 0}, 0.5f, 0.5f, skin, 0.785f)},
        {"an offset box turned in its body", Box({0, 0}, 0.5f, 0.5f, skin),
         Box({1.0f, 0}, 0.5f, 0.5f, skin, 0.0f, 0.3f, b2Vec2(0.2f, 0.0f))},
        {"circles touching", Circle({0, 0}, 0.5f), Circle({1.0f, 0}, 0.5f)},
        {"circles a hair apart", Circle({0, 0}, 0.5f), Circle({1.0f + 3e-6f, 0}, 0.5f)},
        {"an offset circle", Circle({0, 0}, 0.5f, b2Vec2(0.5f, 0.0f)), Circle({1.5f, 0}, 0.5f)},
        {"a circle on an edge", Circle({0.0f, 0.6f}, 0.1f), Box({0, 0}, 0.5f, 0.5f, skin)},
        {"a circle just off an edge", Circle({0.0f, 0.6f + 1e-6f}, 0.1f), Box({0, 0}, 0.5f, 0.5f, skin)},
        {"a circle at a corner", Circle({0.6f, 0.6f}, 0.13f), Box({0, 0}, 0.5f, 0.5f, skin)},
        {"a circle inside", Box({0, 0}, 0.5f, 0.5f, skin), Circle({0.1f, -0.2f}, 0.05f)},
        {"a tiny circle on an edge", Circle({0.0f, 0.5f}, 1e-6f), Box({0, 0}, 0.5f, 0.5f, skin)},
        {"a circle at a turned box", Circle({0.75f, 0.0f}, 0.04f), Box({0, 0}, 0.5f, 0.5f, skin, 0.785f)},
    };
    for (const Case& c : cases) {
        CheckAgainstBox2D(c.a, c.b, 0.0f, 0.0f, c.what);
        // The second round swaps the arguments and loosens the bounds of the shape now first,
        // since the verdict must depend on neither.
        CheckAgainstBox2D(c.b, c.a, 0.3f, 0.0f, std::string(c.what) + " (swapped, loose box)");
    }
}

// Random pairs of every kind, with the second placed at or near touching the
// first: at a random gap, or a few rounding steps either side of none.
TEST(QuickOverlapTest, AgreesWithBox2DOverManyRandomPairs) {
    // A fixed seed repeats the same pairs on each run, so the pair number in a failure can be
    // found again.
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // Far from the origin floats are coarser: near 3000 they are about 0.00024 apart, so the
    // smallest gaps below round away there.
    const float origins[] = {0.0f, 3.0f, 60.0f, 400.0f, 3000.0f};
    const float gaps[] = {-0.3f, -1e-3f, -1e-5f, -1e-6f, 0.0f, 1e-6f, 10.0f * b2_epsilon,
                          3e-6f, 1e-5f,  1e-4f,  0.05f};
    auto shape = [&](b2Vec2 at) {
        const bool upright = pick(3) != 0;
        const float angle = upright ? 0.0f : uniform(-3.1f, 3.1f);
        if (pick(3) == 0)
            return Circle(at, uniform(0.002f, 1.5f), b2Vec2(uniform(-0.2f, 0.2f), uniform(-0.2f, 0.2f)));
        const float hx = uniform(0.01f, 1.5f), hy = uniform(0.01f, 1.5f);
        // The skin is at most half the smaller half-size, so the core keeps a positive size: hx =
        // 0.01 allows 0.005 at most. The last factor is 0 or 1, which leaves about half the boxes
        // sharp.
        const float skin = std::min({b2_polygonRadius, hx * 0.5f, hy * 0.5f}) * static_cast<float>(pick(2));
        return Box(at, hx, hy, skin, angle, upright ? 0.0f : uniform(-1.0f, 1.0f),
                   b2Vec2(uniform(-0.3f, 0.3f), uniform(-0.3f, 0.3f)));
    };
    int decided = 0, total = 0;
    for (int i = 0; i < 50000; ++i) {
        const float origin = origins[pick(5)];
        const b2Vec2 at(origin + uniform(-5.0f, 5.0f), origin * 0.1f + uniform(-5.0f, 5.0f));
        Placed a = shape(at);
        Placed b = shape(at + b2Vec2(uniform(-3.0f, 3.0f), uniform(-3.0f, 3.0f)));
        if (pick(4) != 0) {
            // Slide b along the line between the two until the gap is the one chosen.
            const float want = gaps[pick(11)];
            // The slide follows the line between the body origins, which is seldom the direction
            // of the closest points, so one move can miss the wanted gap. Each pass measures again
            // and corrects what is left.
            for (int k = 0; k < 3; ++k) {
                b2Vec2 dir = b.xf.p - a.xf.p;
                // Normalize returns the length from before; when both origins coincide there is no
                // direction, and the x axis stands in.
                if (dir.Normalize() < b2_epsilon) dir.Set(1.0f, 0.0f);
                b.xf.p += (want - Gap(a, b)) * dir;
            }
        }
        const float looseA = pick(2) ? 0.0f : uniform(0.0f, 0.4f);
        const float looseB = pick(2) ? 0.0f : uniform(0.0f, 0.4f);
        decided += CheckAgainstBox2D(a, b, looseA, looseB, "pair " + std::to_string(i)) ? 1 : 0;
        ++total;
    }
    // Many pairs are not left to Box2D, or the quick test would not be exercised.
    EXPECT_GT(decided, total / 3);
}

}  // namespace
