// Frame cost of the battle with 100, 1 000 and 10 000 live enemies (knights and
// bats from the enemy templates, chasing the heroine, physics on, nothing
// drawn), how it grows with the count (10 000 on the authored floor, and on one
// ten times as wide, at the 1 000-enemy density), and the engine's own share of
// the frame against a plain loop that drives the same behaviours and bodies
// directly.
//
// Each repetition builds its battle afresh, runs kWarmFrames frames (every
// enemy has started and its pulses are going) and then measures kFrames
// consecutive frames (kHugeFrames at 10 000); the figure is the median of the
// repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BattleBench.h"
#include "BenchReport.h"
#include "PlainLoop.h"

using namespace es::bench;

namespace {

constexpr int kWarmFrames = 30;
constexpr int kFrames = 300;  // 5 s of play

// EMBERSTAFF_BENCH_FRAMES shortens the window, for runs under a profiler.
int Frames() {
    const char* env = std::getenv("EMBERSTAFF_BENCH_FRAMES");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : kFrames;
}

// A 10 000-enemy frame costs a hundred times a 1 000-enemy one: fewer frames
// and repetitions keep the whole program to a few minutes (its frames vary
// little, every enemy is still on its way).
constexpr int kHugeFrames = 60;
constexpr int kHugeRepetitions = 3;
int HugeFrames() {
    return std::min(Frames(), kHugeFrames);
}

BattleSetup SetupFor(int enemies, float floorScale = 1.0f) {
    BattleSetup s;
    s.enemies = enemies;
    s.floorScale = floorScale;
    return s;
}

// Apart, so that a profiler can be told to look at the measured frames only
// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
__attribute__((noinline)) void MeasuredFrame(Battle& battle) {
    battle.Frame();
}

void Counters(benchmark::State& state, Battle& battle) {
    state.counters["enemies"] = static_cast<double>(battle.enemies().size());
    // Enemies stop about 20 short of the heroine: the ones beyond 25 are still chasing her.
    state.counters["chasing_at_end"] = battle.CountBeyond(25.0f);
    state.counters["objects"] = static_cast<double>(battle.scene().objectCount());
}

void BM_BattleFrame(benchmark::State& state) {
    Battle battle(SetupFor(static_cast<int>(state.range(0))));
    battle.Frames(kWarmFrames);
    for (auto _ : state) MeasuredFrame(battle);
    Counters(state, battle);
    state.SetLabel("engine frame, one per iteration");
}
BENCHMARK(BM_BattleFrame)->Arg(100)->Arg(1000)->Iterations(Frames())->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleFrame)
    ->Arg(10000)
    ->Iterations(HugeFrames())
    ->Repetitions(kHugeRepetitions)
    ->Unit(benchmark::kMillisecond);

// Ten times the enemies on a floor ten times as wide: the same crowding as the
// 1 000-enemy case, so the frame should grow with the count and no faster.
void BM_BattleFrameWideFloor(benchmark::State& state) {
    Battle battle(SetupFor(static_cast<int>(state.range(0)), static_cast<float>(state.range(1))));
    battle.Frames(kWarmFrames);
    for (auto _ : state) MeasuredFrame(battle);
    Counters(state, battle);
    state.SetLabel("engine frame, floor widened by the second argument");
}
BENCHMARK(BM_BattleFrameWideFloor)
    ->Args({10000, 10})
    ->Iterations(HugeFrames())
    ->Repetitions(kHugeRepetitions)
    ->Unit(benchmark::kMillisecond);

void BM_PlainLoop(benchmark::State& state) {
    Battle battle(SetupFor(static_cast<int>(state.range(0))));
    battle.Frames(kWarmFrames);
    PlainLoop plain(battle);
    // Its own world finds its contacts afresh in the first steps; that is set-up, not frame cost.
    for (int i = 0; i < kWarmFrames; ++i) plain.Frame();
    for (auto _ : state) plain.Frame();
    Counters(state, battle);
    state.counters["behaviours"] = static_cast<double>(plain.behaviourCount());
    state.counters["bodies"] = static_cast<double>(plain.bodyCount());
    state.SetLabel("same behaviours and bodies, plain loop + raw Box2D");
}
BENCHMARK(BM_PlainLoop)->Arg(1000)->Iterations(Frames())->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)
    ->Arg(10000)
    ->Iterations(HugeFrames())
    ->Repetitions(kHugeRepetitions)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    KeepingReporter reporter;
    RunWithDefaults(argc, argv, 5, reporter);

    const double f100 = reporter.Seconds("BM_BattleFrame/100");
    const double f1k = reporter.Seconds("BM_BattleFrame/1000");
    const double f10k = reporter.Seconds("BM_BattleFrame/10000");
    const double wide10k = reporter.Seconds("BM_BattleFrameWideFloor/10000/10");
    const double plain = reporter.Seconds("BM_PlainLoop/1000");
    const double plain10k = reporter.Seconds("BM_PlainLoop/10000");
    std::printf("\n");
    if (f100 > 0) PrintFigure("frame, 100 enemies", f100 * 1e3, "ms", "-", true);
    // The 1 000-enemy frame's target is in instructions (scripts/bench.sh counts
    // them under callgrind); its wall time is printed beside it, as a figure.
    if (f1k > 0) PrintFigure("frame, 1 000 enemies", f1k * 1e3, "ms", "-", true);
    if (f10k > 0) PrintFigure("frame, 10 000 enemies, same floor", f10k * 1e3, "ms", "-", true);
    if (wide10k > 0) PrintFigure("frame, 10 000 enemies, floor x10", wide10k * 1e3, "ms", "-", true);
    if (f1k > 0 && wide10k > 0)
        PrintFigure("growth, 10 000 on floor x10 / 1 000", wide10k / f1k, "x", "<= 11",
                    wide10k / f1k <= 11.0);
    if (f1k > 0 && f10k > 0) PrintFigure("growth, 10 000 / 1 000, same floor", f10k / f1k, "x", "-", true);
    if (plain > 0) PrintFigure("plain loop, 1 000 enemies", plain * 1e3, "ms", "-", true);
    if (plain10k > 0) PrintFigure("plain loop, 10 000 enemies", plain10k * 1e3, "ms", "-", true);
    if (plain > 0 && plain10k > 0)
        PrintFigure("plain loop growth, 10 000 / 1 000", plain10k / plain, "x", "-", true);
    if (f1k > 0 && plain > 0)
        PrintFigure("engine / plain loop, 1 000 enemies", f1k / plain, "x", "<= 1.5", f1k / plain <= 1.5);
    if (f10k > 0 && plain10k > 0)
        PrintFigure("engine / plain loop, 10 000 enemies", f10k / plain10k, "x", "<= 1.5",
                    f10k / plain10k <= 1.5);
    return 0;
}
