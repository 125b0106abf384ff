// Heap allocations per frame in steady play: the battle with its enemies
// chasing the heroine (nothing born, nothing dying). The target is none.
//
// Counted at the C allocator: this program defines malloc and its kin and
// forwards them to glibc's own entry points, so C++ operator new (which
// allocates through malloc) and Box2D (which allocates through b2Alloc, i.e.
// malloc) are both seen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "BattleBench.h"
#include "BenchReport.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);
void __libc_free(void* p);
}

namespace {
// Plain counters: the benchmarks run on one thread.
unsigned long long gAllocations = 0;
unsigned long long gBytes = 0;

bool gInFrame = false;

// Break here in a debugger to see where a measured frame allocates
// (gdb: break AllocatedInFrame, then bt).
__attribute__((noinline)) void AllocatedInFrame() {
    asm volatile("");
}

inline void Count(std::size_t size) {
    ++gAllocations;
    gBytes += size;
    if (gInFrame) AllocatedInFrame();
}
}  // namespace

extern "C" {
void* malloc(std::size_t size) {
    Count(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Count(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    // Shrinking or growing a block is an allocation as far as a frame is concerned.
    Count(size);
    return __libc_realloc(p, size);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(std::size_t align, std::size_t size) {
    Count(size);
    return __libc_memalign(align, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
    Count(size);
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) {
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    Count(size);
    void* p = __libc_memalign(align, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

using namespace es::bench;

namespace {

// Long enough for every enemy to have started, pulsed each of its regions and
// grown every buffer of the frame to its working size.
constexpr int kWarmFrames = 120;
constexpr int kFrames = 300;

void BM_SteadyFrameAllocations(benchmark::State& state) {
    BattleSetup setup;
    setup.enemies = static_cast<int>(state.range(0));
    // Warm-up and measured frames take 7 s here, longer than the timing bench's
    // window: start them far enough out that no bat (20 units/s, stopping about
    // 20 short of her) reaches the heroine before the last frame.
    setup.clearance = 180.0f;
    Battle battle(setup);
    battle.Frames(kWarmFrames);
    unsigned long long total = 0, bytes = 0, worst = 0, framesWith = 0, frames = 0;
    for (auto _ : state) {
        const unsigned long long before = gAllocations, beforeBytes = gBytes;
        gInFrame = true;
        battle.Frame();
        gInFrame = false;
        const unsigned long long n = gAllocations - before;
        total += n;
        bytes += gBytes - beforeBytes;
        worst = std::max(worst, n);
        framesWith += n > 0 ? 1 : 0;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(total) / static_cast<double>(frames);
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
    state.counters["worst_frame"] = static_cast<double>(worst);
    state.counters["frames_allocating"] = static_cast<double>(framesWith);
    state.counters["frames"] = static_cast<double>(frames);
    state.SetLabel("steady chase, target 0 per frame");
}
BENCHMARK(BM_SteadyFrameAllocations)->Arg(100)->Arg(1000)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    KeepingReporter reporter;
    // The counts are exact and the same every run: one repetition is enough.
    RunWithDefaults(argc, argv, 1, reporter);
    std::printf("\n");
    for (const char* arg : {"100", "1000"}) {
        std::string name = std::string("BM_SteadyFrameAllocations/") + arg;
        double per = reporter.Counter(name, "allocs_per_frame");
        if (per < 0) continue;
        std::string label = std::string("heap allocations per steady frame, ") + arg + " enemies";
        PrintFigure(label.c_str(), per, "", "0", per == 0.0);
    }
    return 0;
}
