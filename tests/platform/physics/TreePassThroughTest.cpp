// The physics wrapper makes Box2D look for new pairs by putting an entry in the
// broad phase's tree and taking it out again. That leaves no entry, but it can
// turn part of the tree on the way in or out, and the tree's shape decides the
// order pairs and contacts are found in, so play depends on it. Box2D makes and
// destroys the entry only where it would change the tree; elsewhere it changes
// nothing. Two trees built alike, one taking real entries in and out and one
// passing them through, must keep the same shape node for node, over a walking
// crowd, small trees with a nearly full pool, and every kind of box.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

b2AABB Box(float x, float y, float w, float h) {
    return b2AABB{{x - w, y - h}, {x + w, y + h}};
}

/// Both trees take the same operations; `passed` gets the entries passed
/// through, `real` made and destroyed.
struct TwoTrees {
    b2DynamicTree real, passed;
    int unchanged = 0, changed = 0;  // what the passed tree was told beforehand

    int32 Create(const b2AABB& box) {
        const int32 id = real.CreateProxy(box, nullptr);
        EXPECT_EQ(passed.CreateProxy(box, nullptr), id);
        return id;
    }
    void Move(int32 id, const b2AABB& box) {
        real.MoveProxy(id, box, b2Vec2(0.1f, 0.0f));
        passed.MoveProxy(id, box, b2Vec2(0.1f, 0.0f));
    }
    void Destroy(int32 id) {
        real.DestroyProxy(id);
        passed.DestroyProxy(id);
    }
    void PassThrough(const b2AABB& box) {
        (passed.PassesThroughUnchanged(box) ? unchanged : changed) += 1;
        real.DestroyProxy(real.CreateProxy(box, nullptr));
        passed.PassProxyThrough(box);
        EXPECT_TRUE(passed.HasShapeOf(real));
    }
};

TEST(TreePassThroughTest, PassingAnEntryThroughLeavesTheTreeAsMakingAndDestroyingItDoes) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> along(-30.0f, 30.0f), up(0.0f, 4.0f), size(0.05f, 2.0f),
        step(-0.4f, 0.4f);
    const b2AABB kicker = Box(0.0f, 0.0f, 0.1f, 0.1f);  // the wrapper's own entry, at the origin

    // Small trees, from empty to a few entries: pools with no, one and two free nodes.
    for (int entries = 0; entries < 12; ++entries) {
        SCOPED_TRACE(entries);
        TwoTrees t;
        for (int i = 0; i < entries; ++i) t.Create(Box(along(rng), up(rng), size(rng), size(rng)));
        for (int q = 0; q < 6; ++q)
            t.PassThrough(q == 0 ? kicker : Box(along(rng), up(rng), size(rng), size(rng)));
        if (HasFailure()) return;
    }

    // A walking crowd on a floor with a wall, entries taken out and put in.
    TwoTrees t;
    t.Create(Box(0.0f, -1.0f, 40.0f, 1.0f));
    t.Create(Box(31.0f, 5.0f, 1.0f, 6.0f));
    std::vector<int32> ids;
    std::vector<b2Vec2> at;
    for (int i = 0; i < 200; ++i) {
        at.push_back({along(rng), up(rng)});
        ids.push_back(t.Create(Box(at.back().x, at.back().y, 0.4f, 0.6f)));
    }
    for (int round = 0; round < 60; ++round) {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == b2_nullNode) continue;
            at[i].x += step(rng);
            t.Move(ids[i], Box(at[i].x, at[i].y, 0.4f, 0.6f));
        }
        const size_t gone = rng() % ids.size();
        if (ids[gone] != b2_nullNode) {
            t.Destroy(ids[gone]);
            ids[gone] = round % 2 ? t.Create(Box(along(rng), up(rng), 0.4f, 0.6f)) : b2_nullNode;
        }
        const b2AABB probes[] = {
            kicker,
            Box(along(rng), up(rng), size(rng), size(rng)),  // among the crowd
            Box(0.0f, 500.0f, 0.1f, 0.1f),                   // far from everything
            Box(0.0f, 0.0f, 200.0f, 200.0f),                 // around everything
            Box(at[0].x, at[0].y, 0.4f, 0.6f),               // on top of an entry
            Box(-0.0f, -0.0f, 0.0f, 0.0f),                   // a point, with negative zeros
        };
        for (const b2AABB& probe : probes) t.PassThrough(probe);
        if (HasFailure()) return;
    }
    // Both ways were taken: some entries were passed through, some had to be made.
    EXPECT_GT(t.unchanged, 0);
    EXPECT_GT(t.changed, 0);
}

}  // namespace
