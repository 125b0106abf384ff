// The block pool behind scene objects and components: a freed block serves the
// next request of its size class, sizes never mix, large requests bypass it,
// and pooled lists behave as ordinary ones.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/core/BlockPool.h"

using es::platform::BlockPool;
using es::platform::PoolAllocator;

TEST(BlockPoolTest, AFreedBlockServesTheNextRequestOfItsSizeClassOnly) {
    BlockPool pool;
    void* a = pool.Allocate(40);  // the 48-byte class
    std::memset(a, 0xab, 40);
    pool.Free(a, 40);
    EXPECT_EQ(pool.FreeBlocks(), 1u);
    void* other = pool.Allocate(64);  // another class: a new block
    EXPECT_NE(other, a);
    void* again = pool.Allocate(33);  // 33..48 share the class
    EXPECT_EQ(again, a);
    EXPECT_EQ(pool.FreeBlocks(), 0u);
    pool.Free(other, 64);
    pool.Free(again, 33);
    EXPECT_EQ(pool.FreeBlocks(), 2u);
}

TEST(BlockPoolTest, LargeAndEmptyRequestsAreServedAndFreedCorrectly) {
    BlockPool pool;
    void* big = pool.Allocate(BlockPool::kLargestBlock + 1);
    std::memset(big, 1, BlockPool::kLargestBlock + 1);
    pool.Free(big, BlockPool::kLargestBlock + 1);
    EXPECT_EQ(pool.FreeBlocks(), 0u);  // straight back to the heap
    void* none = pool.Allocate(0);
    ASSERT_NE(none, nullptr);
    pool.Free(none, 0);
    pool.Free(nullptr, 16);
    EXPECT_EQ(pool.FreeBlocks(), 1u);
}

TEST(BlockPoolTest, PooledListsKeepTheirContentsThroughGrowthAndCopies) {
    std::vector<int, PoolAllocator<int>> list;
    for (int i = 0; i < 5000; ++i) list.push_back(i);  // grows past the largest block
    std::vector<int, PoolAllocator<int>> copy = list;
    list.clear();
    list.shrink_to_fit();
    ASSERT_EQ(copy.size(), 5000u);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(copy[static_cast<size_t>(i)], i);
}
