// Box2D's tree queries find the pairs of the broad phase and answer the game's
// region and circle queries. Ours walks the tree with fewer trips through its
// stack; it must find the same proxies in the same order as upstream's walk
// (the order pairs are found in is the order contacts are made and solved in),
// and stop where a callback asks it to.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct Recorder {
    std::vector<int32> found;
    size_t stopAfter = 0;  // 0: never stops
    bool QueryCallback(int32 proxy) {
        found.push_back(proxy);
        return stopAfter == 0 || found.size() < stopAfter;
    }
};

TEST(TreeQueryOrderTest, FindsTheProxiesOfUpstreamsWalkInItsOrderAndStopsWhereAsked) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> along(-30.0f, 30.0f), up(0.0f, 4.0f), size(0.2f, 1.5f), step(-0.4f, 0.4f);
    b2DynamicTree tree;
    Recorder empty;
    tree.Query(&empty, b2AABB{{-1.0f, -1.0f}, {1.0f, 1.0f}});  // an empty tree finds nothing
    EXPECT_TRUE(empty.found.empty());

    // A crowd on a floor (boxes overlapping their neighbours), a floor and a
    // wall, then walking: entries moved, some taken out.
    std::vector<int32> proxies;
    auto box = [&](float x, float y, float w, float h) { return b2AABB{{x - w, y - h}, {x + w, y + h}}; };
    proxies.push_back(tree.CreateProxy(box(0.0f, -1.0f, 40.0f, 1.0f), nullptr));
    proxies.push_back(tree.CreateProxy(box(31.0f, 5.0f, 1.0f, 6.0f), nullptr));
    std::vector<b2Vec2> at;
    for (int i = 0; i < 600; ++i) {
        at.push_back({along(rng), up(rng)});
        proxies.push_back(tree.CreateProxy(box(at.back().x, at.back().y, 0.4f, 0.6f), nullptr));
    }
    for (int round = 0; round < 20; ++round) {
        for (size_t i = 2; i < proxies.size(); ++i) {
            if (proxies[i] == b2_nullNode) continue;
            b2Vec2& p = at[i - 2];
            p.x += step(rng);
            tree.MoveProxy(proxies[i], box(p.x, p.y, 0.4f, 0.6f), b2Vec2(0.1f, 0.0f));
        }
        const size_t gone = 2 + static_cast<size_t>(rng() % 600);
        if (proxies[gone] != b2_nullNode) {
            tree.DestroyProxy(proxies[gone]);
            proxies[gone] = b2_nullNode;
        }

        for (int q = 0; q < 100; ++q) {
            const b2AABB query = q == 0 ? box(0.0f, 0.0f, 100.0f, 100.0f)   // everything
                                 : q == 1 ? box(0.0f, 50.0f, 1.0f, 1.0f)     // nothing
                                          : box(along(rng), up(rng), size(rng), size(rng));
            for (size_t stopAfter : {size_t{0}, size_t{1}, size_t{3}}) {
                Recorder ours, upstream;
                ours.stopAfter = upstream.stopAfter = stopAfter;
                tree.Query(&ours, query);
                tree.QueryThroughStack(&upstream, query);
                ASSERT_EQ(ours.found, upstream.found) << "round " << round << ", query " << q << ", stop after "
                                                      << stopAfter;
                if (q == 0 && stopAfter == 0) {
                    EXPECT_GT(ours.found.size(), 500u);
                }
                if (q == 1) {
                    EXPECT_TRUE(ours.found.empty());
                }
            }
        }
    }
}

}  // namespace
