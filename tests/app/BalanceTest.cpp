// Balance runs: many seeded battles in child processes give the same table as
// the same battles run one by one, whatever the number of jobs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Balance.h"
#include "app/CommandLine.h"
#include "app/SimRun.h"

namespace es::app {
namespace {

namespace fs = std::filesystem;

// RunBalance gets the seeds as one range and spreads them over two jobs; the same seeds then go
// through RunSim in this process, and each row of the table must match.
TEST(Balance, TwoJobsGiveTheTableOfTwoSingleRuns) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's table.json.
    const fs::path dir = fs::path(::testing::TempDir()) / ("balance-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    BalanceOptions o;
    o.assets = ES_ASSETS_DIR;
    o.exe = ES_EMBERSTAFF_EXE;
    // Both ends of the range count: seeds 4 and 5 with one difficulty and one level make 2 x 1 x 1
    // = 2 rows.
    o.firstSeed = 4;
    o.lastSeed = 5;
    o.seconds = 5.0;
    o.difficulties = {Difficulty::Fatal};
    o.levels = {3};
    o.jobs = 2;
    o.out = dir / "table.json";
    o.progress = false;
    std::ostringstream out, err;
    ASSERT_EQ(RunBalance(o, out, err), 0) << err.str();
    std::ifstream in(o.out);
    const auto table = nlohmann::ordered_json::parse(in);
    ASSERT_EQ(table["runs"].size(), 2u);

    for (uint64_t seed : {4u, 5u}) {
        SimOptions sim;
        sim.assets = ES_ASSETS_DIR;
        sim.seed = seed;
        sim.seconds = 5.0;
        sim.difficulty = Difficulty::Fatal;
        sim.level = 3;
        sim.json = true;
        std::ostringstream simOut, simErr;
        ASSERT_EQ(RunSim(sim, simOut, simErr), 0) << simErr.str();
        const auto single = nlohmann::ordered_json::parse(simOut.str());
        // Rows must stand in seed order, whichever job ends first: seed 4 is row 0 and seed 5 row
        // 1. The 4 here has to follow firstSeed.
        const auto& row = table["runs"][seed - 4];
        EXPECT_EQ(row["seed"], seed);
        EXPECT_EQ(row["difficulty"], "fatal");
        EXPECT_EQ(row["level"], 3);
        EXPECT_EQ(row["summary"], single) << "seed " << seed;
        // The row is built again from the single run and compared whole, which also catches a
        // field the checks above do not name.
        EXPECT_EQ(row, BalanceRow(Difficulty::Fatal, 3, seed, 5.0, single));
    }
    // A failed ASSERT returns before this, so the table of a failed run stays on disk.
    fs::remove_all(dir);
}

// The assets folder does not exist, so the one run cannot succeed; the error has to name its seed,
// difficulty and level.
TEST(Balance, ARunThatFailsIsNamed) {
    BalanceOptions o;
    o.assets = "/nonexistent-assets";
    o.exe = ES_EMBERSTAFF_EXE;
    o.firstSeed = o.lastSeed = 1;
    o.seconds = 1.0;
    o.difficulties = {Difficulty::Normal};
    o.levels = {1};
    o.out = fs::path(::testing::TempDir()) / ("balance-fail-" + std::to_string(::getpid()) + ".json");
    o.progress = false;
    std::ostringstream out, err;
    EXPECT_EQ(RunBalance(o, out, err), 1);
    EXPECT_NE(err.str().find("the run of seed 1 on normal at level 1 failed"), std::string::npos)
        << err.str();
    // Removing a file that is not there is no error, so this holds whether or not a table was
    // written.
    fs::remove(o.out);
}

TEST(BalanceCommandLine, ReadsRangesAndListsAndRefusesBadOnes) {
    Invocation inv = ParseCommandLine(
        {"balance", "--seeds", "3-9", "--difficulty", "fatal,normal", "--level", "1,30,30", "--jobs", "4"},
        "a");
    ASSERT_EQ(inv.kind, Invocation::Kind::Balance) << inv.err;
    EXPECT_EQ(inv.balance.firstSeed, 3u);
    EXPECT_EQ(inv.balance.lastSeed, 9u);
    EXPECT_EQ(inv.balance.difficulties, (std::vector<Difficulty>{Difficulty::Fatal, Difficulty::Normal}));
    // The level 30 was given twice and is kept once.
    EXPECT_EQ(inv.balance.levels, (std::vector<int>{1, 30}));
    EXPECT_EQ(inv.balance.jobs, 4);
    // Each entry pairs the arguments with a part of the message they must give; "1,,2" has an
    // empty item in the middle.
    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"balance", "--seeds", "9-3"}, "ends before it starts"},
        {{"balance", "--seeds", "x"}, "is not a seed or a range"},
        {{"balance", "--difficulty", "easy"}, "'easy' is not a difficulty"},
        {{"balance", "--level", "0"}, "'0' is not a level from 1 to 190"},
        {{"balance", "--level", "1,,2"}, "'' is not a level"},
    };
    for (const auto& [args, message] : bad) {
        inv = ParseCommandLine(args, "a");
        EXPECT_EQ(inv.exitCode, kUsageError) << message;
        EXPECT_NE(inv.err.find(message), std::string::npos) << inv.err;
    }
}

}  // namespace
}  // namespace es::app
