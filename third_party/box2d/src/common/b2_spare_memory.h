// Emberstaff: memory that waits, between one Box2D object and the thread's
// next one of its kind, for reuse (the block allocator's chunks, a tree's
// nodes). Under the address sanitizer (the game's test builds link its
// runtime; Box2D itself is built without it) what waits is poisoned, so that
// a use of a dead world's memory is still caught. Elsewhere these do nothing.
#ifndef B2_SPARE_MEMORY_H
#define B2_SPARE_MEMORY_H

#include <stddef.h>

#if defined(__GNUC__) && defined(__ELF__)
extern "C" void __asan_poison_memory_region(void const volatile* addr, size_t size) __attribute__((weak));
extern "C" void __asan_unpoison_memory_region(void const volatile* addr, size_t size) __attribute__((weak));
inline void b2PoisonSpare(void* p, size_t size)
{
	if (__asan_poison_memory_region) __asan_poison_memory_region(p, size);
}
inline void b2UnpoisonSpare(void* p, size_t size)
{
	if (__asan_unpoison_memory_region) __asan_unpoison_memory_region(p, size);
}
#else
inline void b2PoisonSpare(void*, size_t) {}
inline void b2UnpoisonSpare(void*, size_t) {}
#endif

#endif
