/*
 * Runs a grid of battles as child processes and gathers their results. The options are first
 * expanded into one record per battle; a loop then keeps up to `jobs` children going and reaps
 * them in whatever order they end. A child writes its JSON to its own file in a work folder, and
 * its record is filled from that file when it is reaped. The table is built after the loop by
 * walking the records in creation order, and the printed medians and means come from the table's
 * rows.
 */
#include "app/Balance.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <map>
#include <ostream>
#include <sstream>
#include <thread>

// POSIX leaves this declaration to the program; it is handed to posix_spawn so that the children
// inherit the environment.
extern char** environ;

namespace es::app {

using json = nlohmann::ordered_json;

namespace {

struct Run {
    Difficulty difficulty = Difficulty::Normal;
    int level = 1;
    uint64_t seed = 1;
    std::filesystem::path output;
    pid_t pid = -1;
    bool done = false;
    // RunBalance tests this text alone: non-empty gives an error line and exit code 1, empty gives
    // a table row.
    std::string failure;
    json summary;
};

// A number at `path` ("battle/survivedSeconds") in a summary, or `fallback`.
double At(const json& summary, std::initializer_list<const char*> path, double fallback = 0.0) {
    const json* j = &summary;
    for (const char* key : path) {
        // The check comes first because indexing a const object with a missing key is undefined.
        // With {"battle": {"deaths": 2}}, the path battle, deaths gives 2.0, while battle, level
        // gives the fallback.
        if (!j->is_object() || !j->contains(key)) return fallback;
        j = &(*j)[key];
    }
    // A string or null at the end of the path also yields the fallback, where get would throw.
    return j->is_number() ? j->get<double>() : fallback;
}

bool Start(const BalanceOptions& o, Run& run, std::string& error) {
    std::vector<std::string> args = {
        o.exe.string(),
        "sim",
        "--json",
        "--assets",
        o.assets.string(),
        "--seed",
        std::to_string(run.seed),
        "--seconds",
        std::to_string(o.seconds),
        "--difficulty",
        DifficultyName(run.difficulty),
        "--level",
        std::to_string(run.level),
    };
    if (!o.perks.empty()) {
        std::string list;
        for (const std::string& perk : o.perks) list += (list.empty() ? "" : ",") + perk;
        args.insert(args.end(), {"--perks", list});
    }
    std::vector<char*> argv;
    // These pointers reach into the strings of `args`, so they are taken only once that vector has
    // stopped growing, and it must outlive the spawn call.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output goes to a file rather than a pipe, so a long summary cannot block it
    // while the parent waits on another child.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, run.output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawn returns the error number itself, hence strerror on `rc` below. It takes the path
    // as given, with no search through PATH.
    const int rc = posix_spawn(&run.pid, o.exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = "cannot start " + o.exe.string() + ": " + std::strerror(rc);
        return false;
    }
    return true;
}

void Finish(Run& run, int status) {
    run.done = true;
    // The exit code has a meaning only after a normal exit, so WIFEXITED is tested first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.failure = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                          : "exit code " + std::to_string(WEXITSTATUS(status));
        return;
    }
    std::ifstream in(run.output);
    // With exceptions turned off, bad or empty text comes back as a discarded value, which becomes
    // a failure of this run alone.
    run.summary = json::parse(in, nullptr, false);
    if (run.summary.is_discarded() || !run.summary.is_object()) run.failure = "its summary is not JSON";
}

void ShowProgress(std::ostream& err, size_t done, size_t total) {
    constexpr int kWidth = 30;
    // Integer division rounds down: 7 of 20 runs gives 30 * 7 / 20 = 10 marks. No runs at all
    // shows a full bar and avoids dividing by zero.
    const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
    err << "\rbalance: [" << std::string(static_cast<size_t>(filled), '#')
        << std::string(static_cast<size_t>(kWidth - filled), '.') << "] " << done << "/" << total << " runs"
        << std::flush;
}

// Takes a copy because it sorts. For 9, 3, 8, 4 the middle pair is 4 and 8, giving 6; an empty
// list gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

json BalanceRow(Difficulty difficulty, int level, uint64_t seed, double seconds, const json& summary) {
    json row;
    row["difficulty"] = DifficultyName(difficulty);
    row["level"] = level;
    row["seed"] = seed;
    row["seconds"] = seconds;
    row["survivedSeconds"] = At(summary, {"battle", "survivedSeconds"});
    row["wavesSurvived"] = At(summary, {"battle", "wavesSurvived"});
    row["killsBeforeFirstDeath"] = At(summary, {"battle", "killsBeforeFirstDeath"});
    row["deaths"] = At(summary, {"battle", "deaths"});
    // A summary without this figure counts as having stayed at the starting level; the other
    // figures fall back to 0.
    row["levelReached"] = At(summary, {"battle", "level"}, level);
    row["summary"] = summary;
    return row;
}

int RunBalance(const BalanceOptions& o, std::ostream& out, std::ostream& err) {
    std::vector<Run> runs;
    // The nesting fixes the table's order: seeds run fastest, then levels, then difficulties. Two
    // difficulties, three levels and seeds 1 to 5 make 30 runs.
    for (Difficulty d : o.difficulties)
        for (int level : o.levels)
            for (uint64_t seed = o.firstSeed; seed <= o.lastSeed; ++seed) {
                Run run;
                run.difficulty = d;
                run.level = level;
                run.seed = seed;
                runs.push_back(std::move(run));
            }
    std::error_code ec;
    const std::filesystem::path work =
        std::filesystem::temp_directory_path(ec) / ("emberstaff-balance-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work, ec);
    if (ec) {
        err << "emberstaff balance: cannot make a work folder " << work.string() << ": " << ec.message()
            << "\n";
        return 1;
    }
    // Files are named by index because the same seed recurs for each difficulty and level.
    for (size_t i = 0; i < runs.size(); ++i) runs[i].output = work / ("run-" + std::to_string(i) + ".json");

    // hardware_concurrency may return 0 when the count is unknown, so at least one job is kept.
    const int jobs = o.jobs > 0 ? o.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    size_t next = 0, running = 0, finished = 0;
    std::map<pid_t, size_t> byPid;
    int code = 0;
    if (o.progress) ShowProgress(err, 0, runs.size());
    while (finished < runs.size()) {
        while (running < static_cast<size_t>(jobs) && next < runs.size()) {
            std::string error;
            if (!Start(o, runs[next], error)) {
                if (o.progress) err << "\n";
                err << "emberstaff balance: " << error << "\n";
                // Let the ones already started end before leaving.
                for (; running > 0; --running) ::wait(nullptr);
                std::filesystem::remove_all(work, ec);
                return 1;
            }
            byPid[runs[next].pid] = next;
            ++next;
            ++running;
        }
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) break;
        auto it = byPid.find(pid);
        // A child that is not in the map belongs to no run here, so the counters stay as they are.
        if (it == byPid.end()) continue;
        Finish(runs[it->second], status);
        // Once a child is reaped the system may give its id to a later one, so the entry must go
        // before the next start.
        byPid.erase(it);
        --running;
        ++finished;
        if (o.progress) ShowProgress(err, finished, runs.size());
    }
    if (o.progress) err << "\n";

    json table;
    table["game"] = "emberstaff";
    table["seconds"] = o.seconds;
    table["seeds"] = {o.firstSeed, o.lastSeed};
    json rows = json::array();
    for (const Run& r : runs) {
        if (!r.failure.empty()) {
            err << "emberstaff balance: the run of seed " << r.seed << " on " << DifficultyName(r.difficulty)
                << " at level " << r.level << " failed: " << r.failure << "\n";
            // A failed run costs its row and the exit code, but the remaining rows are still
            // written and averaged.
            code = 1;
            continue;
        }
        rows.push_back(BalanceRow(r.difficulty, r.level, r.seed, o.seconds, r.summary));
    }
    table["runs"] = rows;
    std::filesystem::remove_all(work, ec);

    std::ofstream file(o.out, std::ios::trunc);
    file << table.dump(1) << "\n";
    // One test after writing also covers a failed open, since the stream stays in its failed
    // state.
    if (!file) {
        err << "emberstaff balance: cannot write " << o.out.string() << "\n";
        return 1;
    }

    // The short table: first life per difficulty and level.
    out << "level  difficulty  runs  survived median (s)  deaths (mean)  kills before first death (mean)\n";
    for (int level : o.levels) {
        for (Difficulty d : o.difficulties) {
            std::vector<double> survived;
            double deaths = 0, kills = 0;
            for (const json& row : rows) {
                if (row["level"] != level || row["difficulty"] != DifficultyName(d)) continue;
                survived.push_back(row["survivedSeconds"].get<double>());
                deaths += row["deaths"].get<double>();
                kills += row["killsBeforeFirstDeath"].get<double>();
            }
            // With no rows for this pair the divisor is 1, so the means print as 0 rather than as
            // not-a-number.
            const double n = std::max<double>(1.0, static_cast<double>(survived.size()));
            // Each width from the runs column on is a heading's length plus two spaces: "runs"
            // gives 6, "survived median (s)" gives 21.
            out << std::setw(5) << level << "  " << std::left << std::setw(10) << DifficultyName(d)
                << std::right << std::setw(6) << survived.size() << std::fixed << std::setprecision(1)
                << std::setw(21) << Median(survived) << std::setw(15) << deaths / n << std::setw(33)
                << kills / n << "\n"
                << std::defaultfloat;
        }
    }
    out << "table written to " << o.out.string() << "\n";
    return code;
}

}  // namespace es::app
