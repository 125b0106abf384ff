// Two boxes (an enemy on the floor, an enemy against a wall) are collided with
// their separations measured four at a time. That must be exact: every pair
// gives the manifold of the scalar loop, bit for bit, ties and NaNs included.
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

TEST(BoxCollisionLanesTest, BoxesCollideAsTheScalarLoopDoesBitForBit) {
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
    // And a crowd of random boxes near each other, angles often square (ties).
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

}  // namespace
