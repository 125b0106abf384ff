// A console reporter that also keeps each benchmark's figure (the median of
// its repetitions, or its single run), so that a program can print ratios of
// figures measured in the same run.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace es::bench {

class KeepingReporter : public benchmark::ConsoleReporter {
  public:
    /// Colour only on a terminal: scripts and logs get plain text.
    KeepingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (!median && !single) continue;
            double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            // "BM_BattleFrame/1000": the function and its argument, without the run's settings.
            std::string key = r.run_name.function_name;
            if (!r.run_name.args.empty()) key += "/" + r.run_name.args;
            seconds_[key] = seconds;
            counters_[key] = r.counters;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    /// Seconds per iteration of `name` ("BM_BattleFrame/1000"), or a negative value when it did not run.
    double Seconds(const std::string& name) const {
        auto it = seconds_.find(name);
        return it == seconds_.end() ? -1.0 : it->second;
    }
    double Counter(const std::string& name, const std::string& counter) const {
        auto it = counters_.find(name);
        if (it == counters_.end()) return -1.0;
        auto c = it->second.find(counter);
        return c == it->second.end() ? -1.0 : static_cast<double>(c->second);
    }

  private:
    std::map<std::string, double> seconds_;
    std::map<std::string, benchmark::UserCounters> counters_;
};

/// Runs the registered benchmarks with `repetitions` repetitions each (median
/// reported) unless the command line says otherwise, and returns the figures.
inline void RunWithDefaults(int argc, char** argv, int repetitions, KeepingReporter& reporter) {
    std::string reps = "--benchmark_repetitions=" + std::to_string(repetitions);
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    bool given = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0) given = true;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    if (!given) {
        args.push_back(reps.data());
        args.push_back(aggregates.data());
    }
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) std::exit(1);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

/// "name: value unit (target ...) ok|MISSES" on one line, for scripts and readers alike.
inline void PrintFigure(const char* name, double value, const char* unit, const char* target, bool met) {
    std::printf("%-44s %12.3f %-6s target %-10s %s\n", name, value, unit, target, met ? "ok" : "MISSES");
}

}  // namespace es::bench
