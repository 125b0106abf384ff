// Loading the battle: from its files (the scene and every template it names,
// read and checked) to the end of its first frame. "Cold" starts from an empty
// template cache, as the first battle of a session does; "warm" keeps the
// cache of the previous load, as every later battle of the session does.
#include <benchmark/benchmark.h>

#include <memory>

#include "BattleBench.h"
#include "BenchReport.h"
#include "platform/data/AssetDb.h"

using namespace es::bench;

namespace {

void LoadToFirstFrame(Engine& engine) {
    SceneLoader loader(engine);
    SceneLoadResult loaded = loader.LoadBuildIndex(kBattleBuildIndex);
    if (!loaded.ok()) Fail("the battle scene does not load", loaded.errors);
    engine.SetScene(std::move(loaded.scene));
    engine.RunFrame(kFrameSeconds);
}

void BM_BattleLoadCold(benchmark::State& state) {
    size_t objects = 0;
    for (auto _ : state) {
        // A new engine has a new asset database: nothing is cached.
        auto engine = std::make_unique<Engine>(ProgressStore::InMemory(), std::make_unique<SeededRandom>(1));
        LoadToFirstFrame(*engine);
        state.PauseTiming();
        objects = engine->scene()->objectCount();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.SetLabel("scene + templates from files to the first frame, target < 20 ms");
}
BENCHMARK(BM_BattleLoadCold)->Unit(benchmark::kMillisecond);

void BM_BattleLoadWarm(benchmark::State& state) {
    Engine engine(ProgressStore::InMemory(), std::make_unique<SeededRandom>(1));
    LoadToFirstFrame(engine);  // fills the template cache
    for (auto _ : state) {
        LoadToFirstFrame(engine);  // the previous battle is torn down inside SetScene
    }
    state.SetLabel("templates cached from the previous battle (teardown of that one included)");
}
BENCHMARK(BM_BattleLoadWarm)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    KeepingReporter reporter;
    RunWithDefaults(argc, argv, 5, reporter);
    const double cold = reporter.Seconds("BM_BattleLoadCold");
    const double warm = reporter.Seconds("BM_BattleLoadWarm");
    std::printf("\n");
    if (cold > 0) PrintFigure("battle load to first frame (cold)", cold * 1e3, "ms", "< 20 ms", cold < 20e-3);
    if (warm > 0) PrintFigure("battle load to first frame (warm)", warm * 1e3, "ms", "< 20 ms", warm < 20e-3);
    return 0;
}
