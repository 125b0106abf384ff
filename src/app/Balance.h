// `emberstaff balance`: the game's balance measured over many seeded battles.
// Every (difficulty, starting level, seed) is one headless `sim` run in a child
// process of this same executable, so the runs share nothing and use every core;
// their JSON summaries are gathered into one table, in a fixed order, that is
// the same whatever the number of jobs. scripts/plot-balance.py draws it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace es::app {

/// One run's row of the table: what it was and what came of it (the figures the
/// plots read, then the run's whole summary).
nlohmann::ordered_json BalanceRow(Difficulty difficulty, int level, uint64_t seed, double seconds,
                                  const nlohmann::ordered_json& summary);

/// Runs every battle, writes the table to `options.out`, prints a short table per
/// difficulty and level to `out`. Returns 0, or 1 when a run failed (named in `err`).
int RunBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err);

}  // namespace es::app
