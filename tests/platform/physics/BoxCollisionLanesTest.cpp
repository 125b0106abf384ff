// Boxes (every enemy, every floor) are bounded and collided with their four
// vertices worked on side by side. That must be exact: every box gets the bounds
// and every pair the manifold of the scalar loops, bit for bit, ties and NaNs
// included.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

struct Box {
    b2Vec2 half;
    b2Vec2 center;  // of the box in its body
    float angle;    // of the box in its body
};

struct Pair {
    Box a, b;
    b2Transform xfA, xfB;
};

b2PolygonShape Shape(const Box& box) {
    b2PolygonShape s;
    s.SetAsBox(box.half.x, box.half.y, box.center, box.angle);
    return s;
}

b2Transform At(float x, float y, float angle) {
    b2Transform xf;
    xf.Set(b2Vec2(x, y), angle);
    return xf;
}

b2Manifold Collide(const Pair& p, bool fourLanes) {
    const bool was = g_b2FourLaneBoxes;
    g_b2FourLaneBoxes = fourLanes;
    const b2PolygonShape a = Shape(p.a), b = Shape(p.b);
    b2Manifold m{};
    b2CollidePolygons(&m, &a, p.xfA, &b, p.xfB);
    g_b2FourLaneBoxes = was;
    return m;
}

bool SameBits(float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; }

bool SameBits(b2Vec2 x, b2Vec2 y) { return SameBits(x.x, y.x) && SameBits(x.y, y.y); }

// Only what the collision sets: the count, and the type, normal and points it filled in.
bool SameManifold(const b2Manifold& x, const b2Manifold& y) {
    if (x.pointCount != y.pointCount) return false;
    if (x.pointCount == 0) return true;
    if (x.type != y.type || !SameBits(x.localNormal, y.localNormal) || !SameBits(x.localPoint, y.localPoint))
        return false;
    for (int i = 0; i < x.pointCount; ++i)
        if (!SameBits(x.points[i].localPoint, y.points[i].localPoint) || x.points[i].id.key != y.points[i].id.key)
            return false;
    return true;
}

// Enemies on, above and beside the floor and each other, broken transforms,
// and a crowd of random boxes near each other, angles often square (ties).
std::vector<Pair> Pairs() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float quarter = 0.5f * b2_pi;
    const Box floor{{40.0f, 1.0f}, {0.0f, 0.0f}, 0.0f};
    const Box enemy{{0.4f, 0.6f}, {0.0f, 0.0f}, 0.0f};
    const Box offset{{0.5f, 0.3f}, {0.1f, -0.2f}, 0.3f};
    std::vector<Pair> pairs = {
        {floor, enemy, At(0.0f, -1.0f, 0.0f), At(3.0f, 0.595f, 0.0f)},        // resting, slightly in
        {enemy, floor, At(3.0f, 0.595f, 0.0f), At(0.0f, -1.0f, 0.0f)},        // the same, other order
        {floor, enemy, At(0.0f, -1.0f, 0.0f), At(3.0f, 0.6f, 0.0f)},          // touching exactly
        {floor, enemy, At(0.0f, -1.0f, 0.0f), At(3.0f, 0.7f, 0.0f)},          // just above
        {floor, enemy, At(0.0f, -1.0f, 0.0f), At(3.0f, 5.0f, 0.0f)},          // in the air
        {floor, enemy, At(0.0f, -1.0f, -0.0f), At(-7.0f, 0.5f, -0.0f)},       // negative zero angles
        {floor, enemy, At(0.0f, -1.0f, 0.0f), At(39.9f, 0.5f, 0.0f)},         // over the floor's end
        {enemy, enemy, At(1.0f, 1.0f, 0.0f), At(1.0f, 1.0f, 0.0f)},           // one on the other: all ties
        {enemy, enemy, At(1.0f, 1.0f, 0.0f), At(1.8f, 1.0f, 0.0f)},           // side by side, touching
        {enemy, enemy, At(1.0f, 1.0f, 0.0f), At(1.7f, 1.1f, quarter)},        // a quarter turn
        {enemy, offset, At(0.0f, 0.0f, 0.7f), At(0.5f, 0.4f, -2.0f)},         // turned, off-centre
        {offset, offset, At(1e4f, -3e3f, 3.0f), At(1e4f + 0.6f, -3e3f, 3.1f)},  // far from the origin
        {floor, enemy, At(0.0f, -1.0f, 0.0f), At(nan, 0.5f, 0.0f)},           // a broken position
        {enemy, floor, At(0.0f, nan, nan), At(0.0f, -1.0f, 0.0f)},            // a broken angle
    };
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> size(0.05f, 3.0f), pos(-2.0f, 2.0f), turn(-4.0f, 4.0f);
    std::uniform_int_distribution<int> square(0, 3);
    auto randomBox = [&] {
        return Box{{size(rng), size(rng)}, {0.2f * pos(rng), 0.2f * pos(rng)}, square(rng) == 0 ? turn(rng) : 0.0f};
    };
    auto randomAngle = [&] { return square(rng) == 0 ? turn(rng) : quarter * static_cast<float>(square(rng)); };
    for (int i = 0; i < 4000; ++i) {
        Box a = randomBox(), b = randomBox();
        float angleA = randomAngle(), angleB = randomAngle();
        pairs.push_back({a, b, At(pos(rng), pos(rng), angleA), At(pos(rng), pos(rng), angleB)});
    }

    return pairs;
}

TEST(BoxCollisionLanesTest, BoxesCollideAsTheScalarLoopDoesBitForBit) {
    const std::vector<Pair> pairs = Pairs();
    int touching = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const b2Manifold lanes = Collide(pairs[i], true);
        const b2Manifold scalar = Collide(pairs[i], false);
        ASSERT_TRUE(SameManifold(lanes, scalar)) << "pair " << i;
        if (scalar.pointCount > 0) ++touching;
    }
    // The pairs cover both outcomes: boxes that touch and boxes apart.
    EXPECT_GT(touching, 500);
    EXPECT_LT(touching, static_cast<int>(pairs.size()) - 500);
    EXPECT_TRUE(g_b2FourLaneBoxes);
}

b2AABB Bounds(const Box& box, const b2Transform& xf, bool fourLanes) {
    const bool was = g_b2FourLaneBoxes;
    g_b2FourLaneBoxes = fourLanes;
    const b2PolygonShape shape = Shape(box);
    b2AABB aabb;
    shape.ComputeAABB(&aabb, xf, 0);
    g_b2FourLaneBoxes = was;
    return aabb;
}

TEST(BoxCollisionLanesTest, BoxesAreBoundedAsTheScalarLoopDoesBitForBit) {
    // Vertices, transforms and radii no body makes, where the order of the
    // comparisons shows: moved vertices at -0 and +0 (equal, but not the same
    // bits; a radius of a zero of the right sign keeps the sign), and a rotation
    // so broken that some vertices become NaN and others infinite.
    const float inf = std::numeric_limits<float>::infinity();
    struct Raw {
        b2Vec2 vertices[4];
        float radius;
        bool broken;  // the rotation scales x to infinity
    };
    const std::vector<Raw> raws = {
        {{{-0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}}, 0.0f, false},     // lowest x: -0, then +0
        {{{-1.0f, 0.0f}, {-0.0f, 0.0f}, {0.0f, 0.0f}, {-1.0f, 0.0f}}, -0.0f, false},  // highest x: -0, then +0
        {{{0.0f, 0.3f}, {-1.0f, 0.3f}, {1.0f, -0.3f}, {1.0f, -0.3f}}, 0.01f, true},   // NaN first, then the lowest
        {{{0.0f, 0.3f}, {1.0f, 0.3f}, {-1.0f, -0.3f}, {-1.0f, -0.3f}}, 0.01f, true},  // NaN first, then the highest
    };
    for (size_t i = 0; i < raws.size(); ++i) {
        b2Transform xf(b2Vec2(-0.0f, -0.0f), b2Rot(0.0f));  // keeps the sign of a zero it moves
        if (raws[i].broken) xf.q.c = inf;
        b2PolygonShape shape;
        shape.SetAsBox(1.0f, 1.0f);
        for (int k = 0; k < 4; ++k) shape.m_vertices[k] = raws[i].vertices[k];
        shape.m_radius = raws[i].radius;
        b2AABB lanes, scalar;
        g_b2FourLaneBoxes = false;
        shape.ComputeAABB(&scalar, xf, 0);
        g_b2FourLaneBoxes = true;
        shape.ComputeAABB(&lanes, xf, 0);
        ASSERT_TRUE(SameBits(lanes.lowerBound, scalar.lowerBound) && SameBits(lanes.upperBound, scalar.upperBound))
            << "raw box " << i;
    }

    const std::vector<Pair> pairs = Pairs();
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Pair& p = pairs[i];
        for (const auto& [box, xf] : {std::pair{p.a, p.xfA}, std::pair{p.b, p.xfB}}) {
            const b2AABB lanes = Bounds(box, xf, true);
            const b2AABB scalar = Bounds(box, xf, false);
            ASSERT_TRUE(SameBits(lanes.lowerBound, scalar.lowerBound) && SameBits(lanes.upperBound, scalar.upperBound))
                << "pair " << i;
        }
    }
}

}  // namespace
