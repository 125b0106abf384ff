// A tree that is gone leaves its node pool to the thread's next tree that
// outgrows its own, so that the broad phase of a battle loaded again grows to
// the last battle's size without the heap. A tree on that pool must hand out
// the same node ids in the same order as one that doubled its way up (the ids
// decide the order in which the broad phase finds its pairs), and the pool must
// stay out of reach while it waits.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Creates, moves and destroys proxies in a fixed pattern; returns every id handed out.
std::vector<int32> Churn(b2DynamicTree& tree) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-50.0f, 50.0f);
    std::vector<int32> ids, live;
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 150; ++i) {
            const float x = at(rng), y = at(rng);
            live.push_back(tree.CreateProxy(b2AABB{{x, y}, {x + 1.0f, y + 1.0f}}, nullptr));
            ids.push_back(live.back());
        }
        for (size_t i = 0; i < live.size(); i += 3) {
            const float x = at(rng), y = at(rng);
            tree.MoveProxy(live[i], b2AABB{{x, y}, {x + 1.0f, y + 1.0f}}, b2Vec2(3.0f, 0.0f));
        }
        for (size_t i = round % 2; i < live.size(); i += 2) tree.DestroyProxy(live[i]);
        std::vector<int32> kept;
        for (size_t i = 1 - round % 2; i < live.size(); i += 2) kept.push_back(live[i]);
        live.swap(kept);
    }
    tree.Validate();
    return ids;
}

TEST(TreeSpareNodesTest, ATreeOnTheLastTreesPoolHandsOutTheIdsOfOneThatGrewFromTheHeap) {
    std::vector<int32> grown;
    {
        b2DynamicTree first;
        grown = Churn(first);
    }
    const int32 waiting = b2DynamicTree::GetSpareNodeCapacity();
    ASSERT_GT(waiting, 16);

    b2DynamicTree second;
    EXPECT_EQ(b2DynamicTree::GetSpareNodeCapacity(), waiting) << "taken before the tree outgrew its own";
    EXPECT_EQ(Churn(second), grown);
    EXPECT_EQ(b2DynamicTree::GetSpareNodeCapacity(), 0) << "the second tree grew from the heap";
}

TEST(TreeSpareNodesTest, OnlyTheLargestPoolWaitsAndItIsOutOfReachWhileItWaits) {
    const void* inPool = nullptr;
    {
        b2DynamicTree big;
        const std::vector<int32> ids = Churn(big);
        inPool = &big.GetFatAABB(ids.back());
    }
    const int32 large = b2DynamicTree::GetSpareNodeCapacity();
    { b2DynamicTree small; }  // 16 nodes: the larger pool keeps its place
    EXPECT_EQ(b2DynamicTree::GetSpareNodeCapacity(), large);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(__asan_address_is_poisoned(inPool)) << "a waiting pool can be written to";
#else
    (void)inPool;
#endif
    // The next tree to outgrow its own takes it, and may use all of it.
    b2DynamicTree next;
    int32 last = b2_nullNode;
    for (int i = 0; i < large; ++i) last = next.CreateProxy(b2AABB{{0.0f, 0.0f}, {1.0f, 1.0f}}, nullptr);
    EXPECT_EQ(b2DynamicTree::GetSpareNodeCapacity(), 0);
    EXPECT_EQ(next.GetFatAABB(last).lowerBound.x, -b2_aabbExtension);
    next.Validate();
}

}  // namespace
