// Heap allocations per frame: in steady play (the battle with its enemies
// chasing the heroine, nothing born, nothing dying) and in real play (the waves
// running, enemies struck down, their drops scattered and picked up, the
// battle loaded again). The target is none, in either.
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
#include <unordered_set>

#include "BattleBench.h"
#include "BenchReport.h"
#include "combat/EnemyHealth.h"
#include "platform/services/SceneManager.h"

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
bool gInReload = false;

// Break here in a debugger to see where a measured frame allocates
// (gdb: break AllocatedInFrame, then bt).
__attribute__((noinline)) void AllocatedInFrame() {
    asm volatile("# a measured frame allocated");
}
// And here for the measured frames that load the battle again (a body of its
// own, so that the compiler does not fold the two into one).
__attribute__((noinline)) void AllocatedInReload() {
    asm volatile("# a reload frame allocated");
}

inline void Count(std::size_t size) {
    ++gAllocations;
    gBytes += size;
    if (gInFrame) AllocatedInFrame();
    if (gInReload) AllocatedInReload();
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

// Real play on "Fatal", 60 s after a 60 s warm-up that has been through all of
// it: the battle with its waves on; every second a third of the live enemies
// are struck down (their death sequences, drops, corpses and removals run in
// the frames that follow); every 20 s the battle is loaded afresh.
constexpr int kPlayWarmFrames = 3600;
constexpr int kPlayFrames = 3600;
constexpr int kStrikeEvery = 60;
constexpr int kReloadEvery = 1200;

struct PlayCounts {
    unsigned long long born = 0, killed = 0, reloads = 0;
    unsigned long long reloadAllocations = 0;  // made in the frames that load the battle again
};

/// Who is on the field between frames: enemies alive, and those already dying.
struct Field {
    std::unordered_set<const void*> alive, dying;
};

/// One frame of play with its scripted strikes and reloads; allocations made by
/// the script itself (outside the frame) are not counted. Only `measured` frames
/// stop at the debugger's break: the warm-up is allowed to allocate.
unsigned long long PlayFrame(Battle& battle, int frame, Field& field, PlayCounts& counts, bool measured) {
    if (frame % kStrikeEvery == 0) {
        std::vector<es::game::EnemyHealth*> live;
        for (auto* e : battle.scene().FindObjectsOfType<es::game::EnemyHealth>())
            if (!e->Dying) live.push_back(e);
        for (size_t i = 0; i < live.size(); i += 3) live[i]->ChangeHealth(-1.0e6f);
    }
    const bool reload = frame % kReloadEvery == kReloadEvery - 1;
    if (reload) {
        battle.engine().Get<SceneManager>().LoadScene(kBattleBuildIndex);
        ++counts.reloads;
    }
    const unsigned long long before = gAllocations;
    // A reload's allocations are counted apart: the debugger's break is for the others.
    gInFrame = measured && !reload;
    gInReload = measured && reload;
    battle.Frame();
    gInFrame = gInReload = false;
    const unsigned long long n = gAllocations - before;
    if (reload) counts.reloadAllocations += n;
    Field now;
    for (auto* e : battle.scene().FindObjectsOfType<es::game::EnemyHealth>()) {
        if (e->Dying) {
            now.dying.insert(e);
            if (!field.dying.count(e) && !reload) ++counts.killed;
        } else {
            now.alive.insert(e);
            if (!field.alive.count(e) || reload) ++counts.born;
        }
    }
    field = std::move(now);
    return n;
}

void BM_PlayAllocations(benchmark::State& state) {
    BattleSetup setup;
    setup.enemies = 0;  // the waves bring them
    setup.waves = true;
    setup.fatal = true;
    Battle battle(setup);
    battle.engine().Get<SceneManager>().SetFactory([](Engine& e, int index) -> std::unique_ptr<Scene> {
        SceneLoadResult loaded = SceneLoader(e).LoadBuildIndex(index);
        if (!loaded.ok()) Fail("the battle scene does not load again", loaded.errors);
        return std::move(loaded.scene);
    });
    Field field;
    PlayCounts warm, counts;
    int frame = 0;
    for (; frame < kPlayWarmFrames; ++frame) PlayFrame(battle, frame, field, warm, false);
    unsigned long long total = 0, worst = 0, framesWith = 0, frames = 0;
    for (auto _ : state) {
        const unsigned long long n = PlayFrame(battle, frame++, field, counts, true);
        total += n;
        worst = std::max(worst, n);
        framesWith += n > 0 ? 1 : 0;
        ++frames;
    }
    const double enemies = static_cast<double>(counts.born + counts.killed);
    const double others = static_cast<double>(total - counts.reloadAllocations);
    state.counters["allocs_per_frame"] = static_cast<double>(total) / static_cast<double>(frames);
    state.counters["allocs_per_frame_outside_reloads"] =
        frames > counts.reloads ? others / static_cast<double>(frames - counts.reloads) : 0.0;
    state.counters["allocs_per_enemy"] = enemies > 0 ? others / enemies : 0.0;
    state.counters["allocs_per_reload"] = counts.reloads > 0 ? static_cast<double>(counts.reloadAllocations) /
                                                                   static_cast<double>(counts.reloads)
                                                             : 0.0;
    state.counters["born"] = static_cast<double>(counts.born);
    state.counters["killed"] = static_cast<double>(counts.killed);
    state.counters["reloads"] = static_cast<double>(counts.reloads);
    state.counters["worst_frame"] = static_cast<double>(worst);
    state.counters["frames_allocating"] = static_cast<double>(framesWith);
    state.SetLabel("waves, deaths, drops, reloads; target 0 per frame");
}
BENCHMARK(BM_PlayAllocations)->Iterations(kPlayFrames)->Unit(benchmark::kMillisecond);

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
    const double play = reporter.Counter("BM_PlayAllocations", "allocs_per_frame");
    if (play >= 0) {
        // Reload frames included: a figure beside the targets, not one of them (a reload
        // builds a new world and scene, and its count is printed below).
        PrintFigure("heap allocations per frame of play, reloads included", play, "", "-", true);
        // The same without the frames that load the battle again (counted below).
        const double outside = reporter.Counter("BM_PlayAllocations", "allocs_per_frame_outside_reloads");
        PrintFigure("heap allocations per frame of play outside reloads", outside, "", "0", outside == 0.0);
        const double per = reporter.Counter("BM_PlayAllocations", "allocs_per_enemy");
        PrintFigure("heap allocations per enemy born or killed", per, "", "0", per == 0.0);
        const double reload = reporter.Counter("BM_PlayAllocations", "allocs_per_reload");
        PrintFigure("heap allocations per battle reload", reload, "", "-", true);
    }
    return 0;
}
