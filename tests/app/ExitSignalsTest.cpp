// The game stopped from outside (SIGTERM, SIGINT, SIGHUP) writes its last values
// and says so in its exit code; a --store that cannot be used is an error.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/ProgressStore.h"
#include "progress/StoreKeys.h"

namespace {

namespace fs = std::filesystem;

// Runs the real executable as a child process and compares its exit code and messages with the
// store file it leaves. Start forks and returns at once; a test then waits for the store to appear
// or fill, sends a signal and calls Wait. Output is read and the store opened only after Wait,
// because the child may write until it ends. Everything lives in dir_, fresh for each test, and
// later runs within a test overwrite the same out.txt and err.txt.
struct Child {
    pid_t pid = -1;
    fs::path out, err;
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ExitSignalsTest : public testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run side by side out of each other's
        // folders.
        dir_ = fs::path(testing::TempDir()) / ("exit-signals-" + std::to_string(getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts the game with `args`, its output and errors in files.
    Child Start(const std::vector<std::string>& args) {
        Child r;
        r.out = dir_ / "out.txt";
        r.err = dir_ / "err.txt";
        r.pid = fork();
        // Only the child enters this block, and it leaves through execv or _exit. Returning
        // instead would run the rest of the test a second time in the copy.
        if (r.pid == 0) {
            std::vector<char*> argv;
            std::string exe = ES_EMBERSTAFF_EXE;
            argv.push_back(exe.data());
            // execv takes writable char pointers ended by a null. `exe` and `copy` own the
            // characters, so both must stay unchanged until the call.
            std::vector<std::string> copy = args;
            for (std::string& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            // 99 means the output could not be redirected and 98 below that the executable did not
            // start, which keeps both apart from the game's own codes.
            if (!freopen(r.out.c_str(), "w", stdout) || !freopen(r.err.c_str(), "w", stderr)) _exit(99);
            // A window without a display, and no sound device.
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execv(exe.c_str(), argv.data());
            _exit(98);
        }
        return r;
    }

    static int Wait(const Child& r) {
        int status = 0;
        waitpid(r.pid, &status, 0);
        // A death by signal is counted the shell's way: SIGTERM is 15, so it gives 143. A game
        // that catches the signal and exits with 143 gives the same number, so the tests look into
        // the store as well.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Waits until the game has saved at least once (the file holds a level).
    bool WaitForFirstSave(const fs::path& store) {
        // 600 rounds of 50 ms: gives up after about 30 seconds.
        for (int i = 0; i < 600; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!fs::exists(store)) continue;
            sqlite3* db = nullptr;
            bool got = false;
            // Read-only, so that polling never changes the game's file. A table that is not there
            // yet or a busy database just means another round.
            if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
                sqlite3_stmt* st = nullptr;
                got = sqlite3_prepare_v2(db, "SELECT value FROM progress WHERE key = 'lvl'", -1, &st,
                                         nullptr) == SQLITE_OK &&
                      sqlite3_step(st) == SQLITE_ROW;
                // The statement has to go before the connection, which sqlite3_close would
                // otherwise refuse to close. Both calls accept null.
                sqlite3_finalize(st);
            }
            sqlite3_close(db);
            if (got) return true;
        }
        return false;
    }

    fs::path dir_;
};

TEST_F(ExitSignalsTest, SimStoppedBySignalWritesTheValuesItReports) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const fs::path store = dir_ / ("progress-" + std::to_string(signal) + ".sqlite");
        // A million seconds is far more than the test waits for, so it is the signal that ends the
        // run.
        const Child run = Start({"sim", "--json", "--seconds", "1000000", "--store", store.string()});
        ASSERT_TRUE(WaitForFirstSave(store)) << ReadFile(run.err);
        kill(run.pid, signal);
        EXPECT_EQ(Wait(run), 128 + signal) << ReadFile(run.err);

        // What the summary says at the end is what the file holds: the last values were written.
        const auto summary = nlohmann::json::parse(ReadFile(run.out), nullptr, false);
        // The parser was told not to throw; broken or cut-off JSON comes back as a discarded value
        // and is caught here.
        ASSERT_FALSE(summary.is_discarded()) << ReadFile(run.out);
        auto opened = es::platform::ProgressStore::Open(store, es::game::StoreRules());
        ASSERT_EQ(opened.error, "");
        EXPECT_EQ(opened.warning, "");
        EXPECT_EQ(summary["battle"]["level"].get<int>(), es::game::keys::lvl.Get(*opened.store, 0));
        EXPECT_NEAR(summary["battle"]["currentExp"].get<double>(),
                    es::game::keys::currentExp.Get(*opened.store, -1.0f), 0.01);
        EXPECT_EQ(ReadFile(run.err).find("could not save"), std::string::npos) << ReadFile(run.err);
    }
}

TEST_F(ExitSignalsTest, PlayStoppedBySignalWritesWhatTheMenuSet) {
    const fs::path store = dir_ / "progress.sqlite";
    // The dummy video driver stands in for a display; the menu sets the volume at the first start.
    const Child run = Start({"play", "--mute", "--size", "320x180", "--store", store.string()});
    // Waits at most 5 seconds for the file; if it never appears, the checks below report it.
    for (int i = 0; i < 100 && !fs::exists(store); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // some frames, before the first timed save
    kill(run.pid, SIGTERM);
    EXPECT_EQ(Wait(run), 128 + SIGTERM) << ReadFile(run.err);
    auto opened = es::platform::ProgressStore::Open(store, es::game::StoreRules());
    ASSERT_EQ(opened.error, "");
    EXPECT_EQ(es::game::keys::SetAudioVolume.Get(*opened.store, 0), 1);
}

TEST_F(ExitSignalsTest, UnusableStoreIsAnErrorSaidOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* said;
    };
    const fs::path folder = dir_ / "a-folder";
    fs::create_directories(folder);
    const fs::path held = dir_ / "held.sqlite";
    // `first` must stay alive until the loop is done, since it is what keeps the store taken.
    auto first = es::platform::ProgressStore::Open(held, es::game::StoreRules());  // another copy holds it
    ASSERT_EQ(first.error, "");
    const std::vector<Case> cases = {
        {"folder", {"sim", "--seconds", "1", "--store", folder.string()}, "not a regular file"},
        {"second copy", {"sim", "--seconds", "1", "--store", held.string()}, "another running copy"},
        {"play, second copy",
         {"play", "--frames", "2", "--mute", "--store", held.string()},
         "another running copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Child run = Start(c.args);
        EXPECT_EQ(Wait(run), 1);
        const std::string err = ReadFile(run.err);
        EXPECT_NE(err.find("cannot use --store"), std::string::npos) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        // The first and the last place where the text occurs are the same only if it occurs once.
        // The check before it rules out that both are npos.
        EXPECT_EQ(err.find(c.said), err.rfind(c.said)) << "said once: " << err;
    }
}

}  // namespace
