// Heap allocations per frame in steady play: the battle with its enemies
// chasing the heroine (nothing born, nothing dying), counted by replacing the
// global operator new of this program. The target is none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "BattleBench.h"
#include "BenchReport.h"

namespace {
// Plain counters: the benchmarks run on one thread.
unsigned long long gAllocations = 0;
unsigned long long gBytes = 0;

void* Allocate(std::size_t size) {
    ++gAllocations;
    gBytes += size;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    ++gAllocations;
    gBytes += size;
    void* p = nullptr;
    if (posix_memalign(&p, std::max(sizeof(void*), static_cast<std::size_t>(align)), size ? size : 1) != 0)
        throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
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
    Battle battle(setup);
    battle.Frames(kWarmFrames);
    unsigned long long total = 0, bytes = 0, worst = 0, framesWith = 0, frames = 0;
    for (auto _ : state) {
        const unsigned long long before = gAllocations, beforeBytes = gBytes;
        battle.Frame();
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
