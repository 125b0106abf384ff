#include "platform/core/BlockPool.h"

namespace es::platform {

BlockPool::~BlockPool() {
    for (std::size_t c = 0; c < kClasses; ++c) {
        while (Node* n = free_[c]) {
            free_[c] = n->next;
            ::operator delete(static_cast<void*>(n), (c + 1) * kGranule);
        }
    }
}

void* BlockPool::Allocate(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > kLargestBlock) return ::operator new(bytes);
    const std::size_t c = ClassOf(bytes);
    if (Node* n = free_[c]) {
        free_[c] = n->next;
        --freeBlocks_;
        return n;
    }
    return ::operator new((c + 1) * kGranule);
}

void BlockPool::Free(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes == 0) bytes = 1;
    if (bytes > kLargestBlock) {
        ::operator delete(block, bytes);
        return;
    }
    const std::size_t c = ClassOf(bytes);
    Node* n = static_cast<Node*>(block);
    n->next = free_[c];
    free_[c] = n;
    ++freeBlocks_;
}

namespace {
// The thread's pool and whether its thread has ended. Objects that outlive the
// thread's own (statics freed after it) give their blocks straight back to the heap.
thread_local BlockPool* tPool = nullptr;
thread_local bool tEnded = false;
struct PoolOwner {
    ~PoolOwner() {
        delete tPool;
        tPool = nullptr;
        tEnded = true;
    }
};
thread_local PoolOwner tOwner;
}  // namespace

BlockPool* BlockPool::ForThisThread() {
    if (!tPool && !tEnded) {
        (void)&tOwner;  // registers the owner's end-of-thread destructor
        tPool = new BlockPool;
    }
    return tPool;
}

}  // namespace es::platform
