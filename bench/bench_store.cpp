// Progress store costs: the per-frame writes of the screens and Levels (52 keys
// in one frame, all in memory) and one durable flush of all 64 keys.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "platform/store/ProgressStore.h"
#include "progress/StoreKeys.h"

using es::platform::ProgressStore;
using namespace es::game;

namespace {

// The 52 keys the per-frame writers own ("Crystals" is written by two of them).
struct FrameWriters {
    std::vector<const IntKey*> ints;
    std::vector<const FloatKey*> floats;
    FrameWriters() {
        using namespace keys;
        // The perk, base and purchase keys come from their own lists, so a key added to one of
        // those joins the measured frame by itself.
        ints = {&lvl, &lvlpoints, &UsedCrystals, &FeaturePoints, &CoefficientSpeed};
        for (const IntKey* perk : PerkFlags()) ints.push_back(perk);
        floats = {&currentExp,       &requiredExp,    &HealthPer,     &ManaPer,     &DamagePer,
                  &SpeedPer,         &HealthRegenPer, &ManaRegenPer,  &DefensePer,  &BlockChancePer,
                  &BlockStrengthPer, &CritChancePer,  &CritDamagePer, &EvadeChance, &Crystals,
                  &Crystals,         &volume};
        for (const FloatKey* base : LevelBaseKeys()) floats.push_back(base);
        for (const FloatKey* bought : PurchaseKeys()) floats.push_back(bought);
    }
    // Counts writes, not distinct keys: Crystals stands in the float list twice and adds two.
    size_t size() const { return ints.size() + floats.size(); }
};

void BM_FrameStoreWrites(benchmark::State& state) {
    auto store = ProgressStore::InMemory();
    FrameWriters w;
    int frame = 0;
    for (auto _ : state) {
        // Values run 1, 2, 3 and on, so a frame does not just repeat those of the frame before.
        ++frame;
        for (const IntKey* k : w.ints) k->Set(*store, frame);
        for (const FloatKey* k : w.floats) k->Set(*store, static_cast<float>(frame));
        // Makes the compiler treat memory as read here, so it cannot drop the stores as unused.
        benchmark::ClobberMemory();
    }
    state.counters["writes_per_frame"] = static_cast<double>(w.size());
    state.SetLabel("one frame of per-frame writes, target < 2 us");
}
BENCHMARK(BM_FrameStoreWrites);

void BM_DurableFlushAllKeys(benchmark::State& state) {
    // The process id in the name keeps two simultaneous runs out of each other's database.
    auto dir = std::filesystem::temp_directory_path() / ("emberstaff-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto opened = ProgressStore::Open(dir / "progress.sqlite");
    ProgressStore& store = *opened.store;
    int round = 0;
    for (auto _ : state) {
        // A new number each round leaves every key changed before the flush: in round 3 the ints
        // get 3 and the floats 3.0.
        ++round;
        // Setting the keys falls inside the timed loop, so the figure is these sets plus the
        // flush.
        for (const KeyInfo& k : AllKeys()) {
            if (k.kind == ProgressStore::Kind::Int)
                store.SetInt(k.name, round);
            else
                store.SetFloat(k.name, static_cast<float>(round));
        }
        if (!store.Flush()) state.SkipWithError("flush failed");
    }
    state.SetLabel("64 changed keys, one transaction, WAL + synchronous=FULL");
    // Closes the store before its directory is removed; `store` refers to the object destroyed
    // here and must not be used afterwards.
    opened.store.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DurableFlushAllKeys)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    es::bench::KeepingReporter reporter;
    es::bench::RunWithDefaults(argc, argv, 5, reporter);
    const double writes = reporter.Seconds("BM_FrameStoreWrites");
    const double flush = reporter.Seconds("BM_DurableFlushAllKeys");
    std::printf("\n");
    if (writes > 0)
        es::bench::PrintFigure("52 store writes of one frame", writes * 1e6, "us", "< 2 us", writes < 2e-6);
    // The flush has no target, so its verdict is fixed at true.
    if (flush > 0)
        es::bench::PrintFigure("durable flush of all 64 keys (wall)", flush * 1e3, "ms", "-", true);
    return 0;
}
