// Memory for what a battle makes and unmakes all the time: scene objects, their
// components, the tokens their references watch and the small lists they carry.
// A battle instantiates an enemy (a dozen objects, two dozen components) every
// few seconds and destroys it again; from a pool of freed blocks of each size
// those births and deaths take nothing from the heap once the battle has seen
// its crowd. Blocks come from the heap one by one and go back to it only when
// their thread ends.
//
// Sanitizer builds hand every block straight to the heap and back, so that the
// address sanitizer still sees each object freed and catches a use after it.
#pragma once

#include <cstddef>
#include <new>

namespace es::platform {

/// Free lists of blocks by size (multiples of 16 bytes, up to kLargestBlock);
/// larger requests go to the heap. Not thread-safe: one per thread.
class BlockPool {
  public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kLargestBlock = 2048;

    BlockPool() = default;
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* Allocate(std::size_t bytes);
    /// `bytes` is the size the block was allocated with.
    void Free(void* block, std::size_t bytes) noexcept;

    /// Blocks waiting in the free lists.
    std::size_t FreeBlocks() const { return freeBlocks_; }

    /// This thread's pool; none once the thread is ending (its blocks were handed back).
    static BlockPool* ForThisThread();

  private:
    struct Node {
        Node* next;
    };
    static constexpr std::size_t kClasses = kLargestBlock / kGranule;
    static std::size_t ClassOf(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule - 1; }
    Node* free_[kClasses] = {};
    std::size_t freeBlocks_ = 0;
};

namespace pooled {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooling = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPooling = false;
#else
inline constexpr bool kPooling = true;
#endif
#else
inline constexpr bool kPooling = true;
#endif

inline void* Allocate(std::size_t bytes) {
    if constexpr (!kPooling) return ::operator new(bytes);
    BlockPool* pool = BlockPool::ForThisThread();
    return pool ? pool->Allocate(bytes) : ::operator new(bytes);
}
inline void Free(void* block, std::size_t bytes) noexcept {
    if constexpr (!kPooling) {
        ::operator delete(block, bytes);
        return;
    }
    if (BlockPool* pool = BlockPool::ForThisThread())
        pool->Free(block, bytes);
    else
        ::operator delete(block);
}

}  // namespace pooled

/// A standard allocator over the thread's pool, for the lists objects carry.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= alignof(std::max_align_t),
                      "pooled blocks are aligned for ordinary types only");
        return static_cast<T*>(pooled::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { pooled::Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

/// Class-scope allocation from the thread's pool: a class that derives from this
/// (the base of a hierarchy with a virtual destructor serves every class below it)
/// is created and freed through the pool.
struct PoolAllocated {
    static void* operator new(std::size_t bytes) { return pooled::Allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { pooled::Free(p, bytes); }
    // Building in place stays possible (class-scope forms hide the global ones).
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}
    // Over-aligned classes keep the heap's aligned allocation.
    static void* operator new(std::size_t bytes, std::align_val_t al) { return ::operator new(bytes, al); }
    static void operator delete(void* p, std::size_t bytes, std::align_val_t al) noexcept {
        ::operator delete(p, bytes, al);
    }
};

}  // namespace es::platform
