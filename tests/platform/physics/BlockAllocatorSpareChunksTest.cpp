// Box2D's block allocator keeps the chunks of allocators that are gone for the
// thread's next one, so that a world built for a battle loaded again takes the
// last world's memory instead of the heap's. A chunk carved for one block size
// must serve any other, and a waiting chunk must stay out of reach (poisoned
// under the address sanitizer) until an allocator takes it again.
#include <box2d/b2_block_allocator.h>
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

struct Block {
    unsigned char* p;
    int size;
};

// Fills blocks of every size class from `a`, each with its own byte, and checks
// that none overlaps another (every block still holds its own byte).
void FillAndCheck(b2BlockAllocator& a, std::vector<Block>& blocks) {
    const int sizes[] = {1, 16, 17, 32, 60, 96, 128, 150, 192, 224, 256, 300, 384, 448, 512, 640};
    for (int round = 0; round < 40; ++round) {
        for (int size : sizes) {
            auto* p = static_cast<unsigned char*>(a.Allocate(size));
            ASSERT_NE(p, nullptr);
            std::memset(p, static_cast<int>(blocks.size() % 251), static_cast<size_t>(size));
            blocks.push_back({p, size});
        }
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        for (int k = 0; k < b.size; ++k)
            ASSERT_EQ(b.p[k], static_cast<unsigned char>(i % 251))
                << "block " << i << " of " << b.size << " bytes";
    }
}

TEST(BlockAllocatorSpareChunksTest, AnAllocatorTakesTheChunksOfOneThatIsGoneForAnyBlockSize) {
    unsigned char* first = nullptr;
    int32 spareBefore = 0;
    int32 spareAfterFirst = 0;
    {
        b2BlockAllocator a;
        std::vector<Block> blocks;
        FillAndCheck(a, blocks);
        first = blocks.front().p;
        spareBefore = b2BlockAllocator::GetSpareChunkCount();
        for (const Block& b : blocks) a.Free(b.p, b.size);
    }
    spareAfterFirst = b2BlockAllocator::GetSpareChunkCount();
    ASSERT_GT(spareAfterFirst, spareBefore);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(__asan_address_is_poisoned(first)) << "a waiting chunk can be written to";
#else
    (void)first;
#endif

    // The next allocator's blocks come from those chunks, carved for other sizes than before.
    b2BlockAllocator b;
    auto* p = static_cast<unsigned char*>(b.Allocate(640));
    EXPECT_EQ(b2BlockAllocator::GetSpareChunkCount(), spareAfterFirst - 1);
    b.Free(p, 640);
    std::vector<Block> blocks;
    FillAndCheck(b, blocks);
    EXPECT_LT(b2BlockAllocator::GetSpareChunkCount(), spareAfterFirst);
    for (const Block& bl : blocks) b.Free(bl.p, bl.size);
}

TEST(BlockAllocatorSpareChunksTest, AWorldBuiltAfterAnotherStepsOnItsChunks) {
    auto build = [](b2World& w) {
        b2BodyDef ground;
        b2Body* floor = w.CreateBody(&ground);
        b2PolygonShape box;
        box.SetAsBox(50.0f, 0.5f);
        floor->CreateFixture(&box, 0.0f);
        for (int i = 0; i < 200; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(-40.0f + 0.4f * static_cast<float>(i), 1.0f + 0.3f * static_cast<float>(i % 7));
            b2Body* b = w.CreateBody(&def);
            b2PolygonShape small;
            small.SetAsBox(0.25f, 0.25f);
            b->CreateFixture(&small, 1.0f);
        }
        for (int s = 0; s < 60; ++s) w.Step(1.0f / 60.0f, 8, 3);
    };
    std::vector<b2Vec2> firstRun;
    {
        b2World w(b2Vec2(0.0f, -10.0f));
        build(w);
        for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) firstRun.push_back(b->GetPosition());
    }
    const int32 waiting = b2BlockAllocator::GetSpareChunkCount();
    ASSERT_GT(waiting, 0);
    b2World w(b2Vec2(0.0f, -10.0f));
    build(w);
    EXPECT_LT(b2BlockAllocator::GetSpareChunkCount(), waiting) << "the second world took fresh chunks";
    // Memory from the last world, the same simulation.
    size_t i = 0;
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext(), ++i) {
        ASSERT_LT(i, firstRun.size());
        EXPECT_EQ(std::memcmp(&firstRun[i], &b->GetPosition(), sizeof(b2Vec2)), 0) << "body " << i;
    }
    EXPECT_EQ(i, firstRun.size());
}

}  // namespace
