// The progress store: kinds and defaults in memory, and the SQLite file behind
// it (round trips, what a flush writes, process kills, damaged files, places
// that cannot hold a file).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Portable.h"
#include "platform/store/PageScan.h"
#include "platform/store/ProgressStore.h"
#include "progress/StoreKeys.h"
#include "support/FaultVfs.h"

using namespace es::platform;
namespace fs = std::filesystem;

// The browser build runs this suite under node, where there is no second process
// to kill, file locks are not enforced (the page guards its tab instead), and
// stderr does not pass through file descriptor 2 to be captured: those checks
// step aside there and everything else runs as on the desktop.
#ifdef __EMSCRIPTEN__
#define ES_NEEDS_PROCESSES() GTEST_SKIP() << "needs a second process (fork), which the browser build has not"
// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test's body,
// before any other work. In a helper it would leave just the helper and the test would go on.
#define ES_NEEDS_FILE_LOCKS() \
    GTEST_SKIP() << "emscripten's file system does not enforce locks; the page holds a Web Lock instead"
constexpr bool kStderrCaptured = false;
#else
// Expands to an empty statement, so a test can write the macro with its semicolon on either
// platform.
#define ES_NEEDS_PROCESSES() static_cast<void>(0)
#define ES_NEEDS_FILE_LOCKS() static_cast<void>(0)
// Tests read this before they look for text in captured stderr; their other checks run regardless.
constexpr bool kStderrCaptured = true;
#endif

namespace {

// A fresh directory under the system temp dir, removed with everything in it.
class TempDir {
  public:
    // The process id keeps test processes that run side by side apart, the counter keeps
    // directories within one process apart, and the random number guards against left-overs of an
    // earlier process with the same id.
    TempDir() {
        static std::atomic<int> counter{0};
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("emberstaff-store-" + std::to_string(getpid()) + "-" +
                                             std::to_string(counter++) + "-" + std::to_string(rd()));
        fs::create_directories(path_);
    }
    // Gives the owner all rights back first, because entries cannot be removed from a directory
    // without write permission. The error_code forms are used so that a failed clean-up does not
    // throw out of a destructor.
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const char* name) const { return path_ / name; }

  private:
    fs::path path_;
};

// A file that cannot be opened reads as an empty string, so a test for which that matters has to
// check for emptiness itself.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    // Replaces the whole file. The stream closes when the function returns, so the bytes are in
    // place before the caller opens the store on them.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// SQLite names its journal files by adding to the full database name: progress.sqlite has
// progress.sqlite-wal. Replacing the extension or joining a path would give a different name.
fs::path Sidecar(const fs::path& p, const char* suffix) {
    return fs::path(p.string() + suffix);
}

// Runs SQL on the file through a connection of its own (to build fixtures and
// to look at what the store wrote).
void Sql(const fs::path& file, const std::string& sql) {
    // The assertions return from this helper only, so a caller goes on after a failure, though the
    // test is marked as failed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    const std::string message = err ? err : "";
    sqlite3_free(err);
    // Closed before the result is asserted, so that a failed statement leaves no open connection,
    // and with it no lock, on the file.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The first column of the first row, as text ("" when there is no row).
std::string SqlText(const fs::path& file, const std::string& sql) {
    // An open or prepare that fails also gives the empty string, just like a missing row. The
    // connection is read-only, so looking at the file does not create it.
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    // A handle has to be closed even when opening failed, so this stands outside the condition.
    sqlite3_close(db);
    return out;
}

bool EndsWith(const std::string& s, const std::string& end) {
    // The length check comes first because the subtraction is unsigned and would wrap around for a
    // string shorter than the ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The files in `dir` whose names contain `tag`; journals too when asked.
std::vector<fs::path> FilesTagged(const fs::path& dir, const std::string& tag, bool withJournals = false) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find(tag) == std::string::npos) continue;
        // A database that was set aside may have its journals beside it under the same tag.
        // Leaving them out makes the number of results the number of databases.
        if (!withJournals && (EndsWith(name, "-wal") || EndsWith(name, "-shm"))) continue;
        out.push_back(e.path());
    }
    // Directory iteration has no fixed order; sorting lets the tests address the results by index.
    std::sort(out.begin(), out.end());
    return out;
}

// Opens the store in a child process, runs `work` there, and kills the child
// with SIGKILL: no destructor, no flush on exit.
void RunThenKill(const fs::path& file, const std::function<bool(ProgressStore&)>& work) {
    // The parent waits for the child's death before returning, so the child's file locks are gone
    // by the time the caller opens the file. Must not be used where there is no fork, so callers
    // put ES_NEEDS_PROCESSES first.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto opened = ProgressStore::Open(file);
        // _exit skips the exit handlers and stream buffers the child inherited from the test
        // runner. Code 2 says that opening or the work failed, and the parent then sees a normal
        // exit where it wants a signal.
        if (!opened.error.empty() || !work(*opened.store)) _exit(2);
        // SIGKILL cannot be caught, so the store's destructor, which would flush, does not run.
        // The exit below is reached only if raising the signal fails.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child failed before it was killed, exit " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
}

// A file laid out like the store's own, with rows written past its checks.
void WriteStoreFile(const fs::path& file, const std::string& rows, int version = 1) {
    // The table here has no CHECK constraints, so rows of any kind and value go in. The
    // application id must equal the one the store expects, or the file is taken for another
    // application's; the version can be varied to test that check by itself.
    Sql(file,
        "CREATE TABLE progress (key TEXT NOT NULL PRIMARY KEY, kind TEXT NOT NULL, value) WITHOUT ROWID;"
        "PRAGMA application_id = 1164796530; PRAGMA user_version = " +
            std::to_string(version) + ";" + rows);
}

}  // namespace

TEST(StoreKeyTest, SameNameGivesTheSameIdAndCaseMatters) {
    const StoreKey a("StoreKeyTest.Crystals");
    // Joined at run time, so the text lies at a different address from the literal above. Equal
    // ids then show that the name's characters decide, not the pointer.
    const StoreKey b(std::string("StoreKeyTest.") + "Crystals");
    const StoreKey c("StoreKeyTest.crystals");
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a.id(), c.id());
    EXPECT_EQ(a.name(), "StoreKeyTest.Crystals");
    EXPECT_EQ(c.name(), "StoreKeyTest.crystals");
}

// ---- memory side ---------------------------------------------------------------------

TEST(ProgressStoreTest, AbsentKeyReadsAsTheCallersFallback) {
    auto store = ProgressStore::InMemory();
    EXPECT_EQ(store->GetInt("NeverWritten", 7), 7);
    // Asking again with a different fallback shows that the first read did not store its own
    // fallback under the key.
    EXPECT_EQ(store->GetInt("NeverWritten", -3), -3);
    EXPECT_EQ(store->GetFloat("NeverWritten", 2.5f), 2.5f);
    EXPECT_FALSE(store->HasKey("NeverWritten"));
    EXPECT_EQ(store->KindOf(StoreKey("NeverWritten")), ProgressStore::Kind::Absent);
}

TEST(ProgressStoreTest, WriteReplacesTheValueAndIsVisibleAtOnce) {
    auto store = ProgressStore::InMemory();
    const StoreKey lvl("lvl");
    store->SetInt(lvl, 1);
    EXPECT_EQ(store->GetInt(lvl, 0), 1);
    store->SetInt(lvl, 12);
    // Read through the plain name after writing through the key object: both must lead to the same
    // value.
    EXPECT_EQ(store->GetInt("lvl", 0), 12);
    store->SetFloat("volume", 0.5f);
    store->SetFloat("volume", 1.0f);
    EXPECT_EQ(store->GetFloat("volume", 0.0f), 1.0f);
}

TEST(ProgressStoreTest, WriteOfTheOtherKindReplacesTheValueAndItsKind) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    {
        auto opened = ProgressStore::Open(file);
        ProgressStore& store = *opened.store;
        store.SetFloat("lvl", 12.0f);  // an older build wrote the level as a float
        store.SetInt("HealthPer", 9);
        store.SetInt("lvl", 16);
        store.SetFloat("HealthPer", 12.5f);
        EXPECT_EQ(store.GetInt("lvl", 0), 16);
        EXPECT_EQ(store.GetFloat("lvl", -1.0f), -1.0f) << "reading with the other kind gives the fallback";
        EXPECT_EQ(store.KindOf(StoreKey("lvl")), ProgressStore::Kind::Int);
        EXPECT_EQ(store.GetFloat("HealthPer", 0.0f), 12.5f);
        EXPECT_EQ(store.KindOf(StoreKey("HealthPer")), ProgressStore::Kind::Float);
        ASSERT_TRUE(store.Flush());
        store.SetFloat("lvl", 3.0f);  // and back again, after a flush
        ASSERT_TRUE(store.Flush());
        // No flush follows. The destructor at the end of this block has to write this last change
        // of kind.
        store.SetInt("lvl", 17);
    }
    auto reopened = ProgressStore::Open(file);
    EXPECT_EQ(reopened.warning, "");
    EXPECT_EQ(reopened.store->GetInt("lvl", 0), 17);
    EXPECT_EQ(reopened.store->GetFloat("HealthPer", 0.0f), 12.5f);
}

TEST(ProgressStoreTest, InMemoryStoreHasNothingToFlush) {
    auto store = ProgressStore::InMemory();
    store->SetInt("Score", 5);
    // Without a file there is nothing for a change to wait for, so a write does not make the store
    // dirty, and flushing and ticking succeed with no effect on the values.
    EXPECT_FALSE(store->dirty());
    EXPECT_TRUE(store->Flush());
    store->Tick(10.0);
    EXPECT_TRUE(store->path().empty());
    EXPECT_EQ(store->GetInt("Score", 0), 5);
}

// ---- the file ------------------------------------------------------------------------

TEST(ProgressStoreTest, OpenCreatesTheDirectoriesAndAFreshStore) {
    TempDir dir;
    const fs::path file = dir.path() / "a" / "b" / "progress.sqlite";
    auto opened = ProgressStore::Open(file);
    EXPECT_EQ(opened.error, "");
    EXPECT_EQ(opened.warning, "");
    ASSERT_TRUE(opened.store);
    EXPECT_EQ(opened.store->path(), file);
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_FALSE(opened.store->HasKey("lvl"));
    // Write-ahead logging is recorded in the database file, so a separate connection can see that
    // the store turned it on.
    EXPECT_EQ(SqlText(file, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(SqlText(file, "PRAGMA user_version"), "1");
}

TEST(ProgressStoreTest, ValuesAndKindsRoundTripThroughTheFileBitForBit) {
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so
    // putting a minus sign before it would not give an int constant.
    const std::vector<int> ints = {0, 1, -1, -2147483647 - 1, 2147483647, 83};
    const std::vector<float> floats = {0.0f,
                                       -0.0f,
                                       0.1f,
                                       -12.75f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::nextafter(1.0f, 2.0f)};
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    {
        auto opened = ProgressStore::Open(file);
        ASSERT_EQ(opened.error, "");
        for (size_t i = 0; i < ints.size(); ++i) opened.store->SetInt("int" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i)
            opened.store->SetFloat("float" + std::to_string(i), floats[i]);
        // Kept out of the list because NaN is checked with isnan on the way back, not by its bits.
        opened.store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        // Keys never seen before the store opened grow its table.
        for (int i = 0; i < 300; ++i) opened.store->SetInt("late" + std::to_string(i), i * 7);
        EXPECT_TRUE(opened.store->dirty());
        ASSERT_TRUE(opened.store->Flush()) << opened.store->lastError();
        EXPECT_FALSE(opened.store->dirty());
    }
    auto reopened = ProgressStore::Open(file);
    ASSERT_EQ(reopened.error, "");
    ASSERT_EQ(reopened.warning, "");
    ProgressStore& store = *reopened.store;
    for (size_t i = 0; i < ints.size(); ++i) {
        const std::string key = "int" + std::to_string(i);
        // The fallbacks 99 and 9.5 are not among the stored values, so getting one back can only
        // mean that the key is absent or has the other kind.
        EXPECT_EQ(store.GetInt(key, 99), ints[i]) << key;
        EXPECT_EQ(store.GetFloat(key, 9.5f), 9.5f) << key << " keeps its int kind";
    }
    for (size_t i = 0; i < floats.size(); ++i) {
        const std::string key = "float" + std::to_string(i);
        // Compared as bits, since 0.0 and -0.0 are equal as floats and a lost sign would go
        // unnoticed.
        EXPECT_EQ(BitCast<uint32_t>(store.GetFloat(key, 9.5f)), BitCast<uint32_t>(floats[i])) << key;
        EXPECT_EQ(store.GetInt(key, 99), 99) << key << " keeps its float kind";
    }
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 0.0f)));
    EXPECT_EQ(store.GetInt("late299", 0), 299 * 7);
    EXPECT_FALSE(store.dirty()) << "loading is not a change";
}

TEST(ProgressStoreTest, FlushWritesOnlyTheKeysThatChanged) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    {
        auto opened = ProgressStore::Open(file);
        ProgressStore& store = *opened.store;
        store.SetInt("Crystals", 10);
        store.SetInt("Score", 20);
        ASSERT_TRUE(store.Flush());
        // Someone else edits the file behind the store's back; a key the store
        // did not change must not be written over.
        Sql(file, "UPDATE progress SET value = 500 WHERE key = 'Crystals'");
        store.SetInt("Crystals", 10);  // the value it already holds: not a change
        EXPECT_FALSE(store.dirty());
        store.SetInt("Score", 21);
        EXPECT_TRUE(store.dirty());
        ASSERT_TRUE(store.Flush());
    }
    auto reopened = ProgressStore::Open(file);
    // A flush that wrote all keys would have put 10 back over the 500. Only Score was pending, so
    // the outside edit survives.
    EXPECT_EQ(reopened.store->GetInt("Crystals", 0), 500);
    EXPECT_EQ(reopened.store->GetInt("Score", 0), 21);
}

TEST(ProgressStoreTest, WritingWhatAKeyHoldsIsNoChangeToTheBit) {
    TempDir dir;
    auto opened = ProgressStore::Open(dir / "progress.sqlite");
    ProgressStore& store = *opened.store;
    using Write = std::function<void(ProgressStore&, const StoreKey&)>;
    // These two build the write as a function, so that the table below can pair an int write with
    // a float write on the same key.
    auto asInt = [](int v) -> Write { return [v](ProgressStore& s, const StoreKey& k) { s.SetInt(k, v); }; };
    auto asFloat = [](float v) -> Write { return [v](ProgressStore& s, const StoreKey& k) { s.SetFloat(k, v); }; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* key;
        Write first;  // then flushed
        Write second;
        // The expected answer follows kind and bits, not ==. Writing -0.0 over 0.0 is a change
        // although the two compare equal, and writing the same NaN again is none although NaN
        // differs from itself. Int 0 over float 0.0 has the same bits but another kind, so it is a
        // change.
        bool changes;
    } cases[] = {
        {"sameInt", asInt(7), asInt(7), false},
        {"otherInt", asInt(7), asInt(8), true},
        {"sameFloat", asFloat(0.5f), asFloat(0.5f), false},
        {"negativeZero", asFloat(0.0f), asFloat(-0.0f), true},
        {"sameNan", asFloat(nan), asFloat(nan), false},
        {"otherKind", asInt(3), asFloat(3.0f), true},
        {"otherKindBack", asFloat(0.0f), asInt(0), true},
        {"newKey", [](ProgressStore&, const StoreKey&) {}, asInt(0), true},
    };
    for (const Case& c : cases) {
        const StoreKey key(c.key);
        c.first(store, key);
        // With the first write flushed, the dirty flag below speaks for the second write alone.
        // The flush at the end of the round clears it again for the next case.
        ASSERT_TRUE(store.Flush());
        c.second(store, key);
        EXPECT_EQ(store.dirty(), c.changes) << c.key;
        ASSERT_TRUE(store.Flush());
    }
    auto fresh = ProgressStore::InMemory();  // a key past every slot this store has
    fresh->SetInt("a key no store has seen before", 0);
    EXPECT_EQ(fresh->GetInt("a key no store has seen before", 9), 0);
}

TEST(ProgressStoreTest, TickFlushesOnceTheOldestChangeIsAPeriodOld) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    auto opened = ProgressStore::Open(file);
    ProgressStore& store = *opened.store;
    store.Tick(60.0);  // idle time does not count towards the next change
    store.SetInt("lvl", 3);
    store.Tick(ProgressStore::kAutoFlushSeconds * 0.5);
    store.SetInt("lvl", 4);  // a later change does not restart the wait
    // The first change is now 0.9 of a period old, so nothing is written yet. The 0.2 added below
    // makes 1.1 periods and triggers the flush. Had the second write restarted the wait, it would
    // stand at 0.6 and the store would still be dirty.
    store.Tick(ProgressStore::kAutoFlushSeconds * 0.4);
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(SqlText(file, "SELECT value FROM progress WHERE key = 'lvl'"), "");
    store.Tick(ProgressStore::kAutoFlushSeconds * 0.2);
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(SqlText(file, "SELECT value FROM progress WHERE key = 'lvl'"), "4");
}

TEST(ProgressStoreTest, DestroyingTheStoreFlushesWhatIsPending) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    // The result is a temporary that dies at the end of the statement, so its store flushes and
    // lets go of the file before the next line opens it again.
    ProgressStore::Open(file).store->SetInt("Guided", 1);
    EXPECT_EQ(ProgressStore::Open(file).store->GetInt("Guided", 0), 1);
}

TEST(ProgressStoreTest, ValueFlushedBeforeSigkillIsReadBack) {
    ES_NEEDS_PROCESSES();
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    RunThenKill(file, [](ProgressStore& store) {
        store.SetInt("Crystals", 1234);
        store.SetFloat("volume", 0.25f);
        // The flush result is the child's own verdict: false makes it exit with 2, which the
        // parent reports as a failure before the kill.
        return store.Flush();
    });
    auto reopened = ProgressStore::Open(file);
    EXPECT_EQ(reopened.error, "");
    EXPECT_EQ(reopened.warning, "");
    EXPECT_EQ(reopened.store->GetInt("Crystals", 0), 1234);
    EXPECT_EQ(reopened.store->GetFloat("volume", 0.0f), 0.25f);
}

TEST(ProgressStoreTest, UnflushedValueIsAbsentAfterSigkillAndTheFileIsSound) {
    ES_NEEDS_PROCESSES();
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    RunThenKill(file, [](ProgressStore& store) {
        store.SetInt("lvl", 5);
        // This flush puts 5 in the file. The two writes after it stay in memory and are lost with
        // the process, so the file must still say 5 and have no Score.
        if (!store.Flush()) return false;
        store.SetInt("lvl", 6);
        store.SetInt("Score", 77);
        return true;
    });
    // Checked before the store opens the file, so that this sees it as the kill left it and not
    // after any repair.
    EXPECT_EQ(SqlText(file, "PRAGMA integrity_check"), "ok");
    auto reopened = ProgressStore::Open(file);
    EXPECT_EQ(reopened.error, "");
    EXPECT_EQ(reopened.warning, "");
    EXPECT_EQ(reopened.store->GetInt("lvl", 0), 5);
    EXPECT_FALSE(reopened.store->HasKey("Score"));
}

TEST(ProgressStoreTest, FailedFlushKeepsTheChangesPending) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    auto opened = ProgressStore::Open(file);
    ProgressStore& store = *opened.store;
    store.SetInt("Crystals", 9);

    // Another connection holds the write lock, so the flush cannot commit.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Takes the write lock at once without writing anything, so the store's commit is refused
    // while the file itself stays unchanged.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.Flush());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store.dirty());
    EXPECT_NE(store.lastError().find(file.string()), std::string::npos) << store.lastError();
    if (kStderrCaptured) {
        EXPECT_NE(log.find(file.string()), std::string::npos) << log;
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The same pending change now goes through without being set again, and the success clears the
    // last error.
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(store.lastError(), "");
    EXPECT_EQ(SqlText(file, "SELECT value FROM progress WHERE key = 'Crystals'"), "9");
}

// ---- files that cannot be used as they are --------------------------------------------

struct DamagedCase {
    // Becomes part of the test's name, which allows letters, digits and underscores but no spaces.
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reported;  // part of the warning that says what was wrong
};

// Runs one body over several files that cannot be used as they are. Each case makes the file at
// the path it is given and names the words the warning must contain.
class ProgressStoreDamagedTest : public testing::TestWithParam<DamagedCase> {};

TEST_P(ProgressStoreDamagedTest, IsReportedAndSetAsideWithItsBytesAndAFreshStoreStarts) {
    const DamagedCase& c = GetParam();
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    c.make(file);
    const std::string bytes = ReadBytes(file);
    // A maker whose own assertion fails merely returns early, so this stops the test if no file
    // came out of it.
    ASSERT_FALSE(bytes.empty());

    auto opened = ProgressStore::Open(file);
    EXPECT_EQ(opened.error, "");
    EXPECT_NE(opened.warning.find(file.string()), std::string::npos) << opened.warning;
    EXPECT_NE(opened.warning.find(c.reported), std::string::npos) << opened.warning;
    EXPECT_NE(opened.warning.find("moved it aside"), std::string::npos) << opened.warning;

    const auto aside = FilesTagged(dir.path(), ".corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // Compared with == inside EXPECT_TRUE so that a mismatch does not print thousands of raw
    // bytes.
    EXPECT_TRUE(ReadBytes(aside[0]) == bytes) << "the old file keeps its bytes";
    EXPECT_NE(opened.warning.find(aside[0].string()), std::string::npos) << "names where it went";

    ASSERT_TRUE(opened.store);
    EXPECT_EQ(opened.store->path(), file);
    EXPECT_FALSE(opened.store->HasKey("lvl"));
    opened.store->SetInt("lvl", 2);
    ASSERT_TRUE(opened.store->Flush()) << opened.store->lastError();
    // The first store must be gone before the file is opened again: it holds the file while it
    // lives, and a second one would get a throw-away store.
    opened.store.reset();
    auto reopened = ProgressStore::Open(file);
    EXPECT_EQ(reopened.warning, "");
    EXPECT_EQ(reopened.store->GetInt("lvl", 0), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProgressStoreDamagedTest,
    testing::Values(DamagedCase{"GarbageBytes",
                                [](const fs::path& f) {
                                    std::string junk(5000, '\0');
                                    // A fixed seed gives the same junk on every run, so a failure
                                    // can be repeated.
                                    std::mt19937 gen(7);
                                    for (char& ch : junk) ch = static_cast<char>(gen());
                                    WriteBytes(f, junk);
                                },
                                "is not an SQLite database"},
                    DamagedCase{"TextFile", [](const fs::path& f) { WriteBytes(f, "lvl=3\nCrystals=100\n"); },
                                "is not an SQLite database"},
                    DamagedCase{
                        "SqliteWithAnotherSchema",
                        [](const fs::path& f) { Sql(f, "CREATE TABLE scores (name TEXT, points INT)"); },
                        "not a progress store"},
                    DamagedCase{"AnotherApplicationsDatabase",
                                [](const fs::path& f) {
                                    Sql(f,
                                        "CREATE TABLE progress (key TEXT PRIMARY KEY, kind TEXT, value);"
                                        "PRAGMA application_id = 42;");
                                },
                                "another application"},
                    DamagedCase{"UnknownSchemaVersion", [](const fs::path& f) { WriteStoreFile(f, "", 0); },
                                "unknown schema version (0)"},
                    // A version field that claims "newer" without the newer game's second witness.
                    DamagedCase{"FlippedSchemaVersion", [](const fs::path& f) { WriteStoreFile(f, "", 3); },
                                "unknown schema version (3)"},
                    DamagedCase{"ProgressTableMissing",
                                [](const fs::path& f) {
                                    Sql(f,
                                        "CREATE TABLE other (x); PRAGMA application_id = 1164796530;"
                                        "PRAGMA user_version = 1;");
                                },
                                "no usable progress table"},
                    DamagedCase{"DamagedPage",
                                [](const fs::path& f) {
                                    {
                                        // The inner block closes the store, whose destructor
                                        // flushes the 400 keys, before the bytes are read and
                                        // changed.
                                        auto opened = ProgressStore::Open(f);
                                        for (int i = 0; i < 400; ++i)
                                            opened.store->SetInt("key" + std::to_string(i), i);
                                    }
                                    std::string bytes = ReadBytes(f);
                                    ASSERT_GT(bytes.size(), 3 * 4096u);
                                    // Overwrites the start of the second 4096-byte page. The first
                                    // page with the file header is intact, so SQLite still opens
                                    // the file and the damage has to be found by the integrity
                                    // check.
                                    for (size_t i = 4096; i < 4096 + 64; ++i) bytes[i] = '\x5a';
                                    WriteBytes(f, bytes);
                                },
                                "integrity check"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST(ProgressStoreTest, BadValuesAreSetAsideWhileTheReadableOnesAreKept) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    // Five of the seven rows are unusable: an unknown kind, 4294967296 (one more than 32 bits can
    // hold), text in a float row, 1e300 (beyond the largest float) and 1.5 in an int row. Crystals
    // and volume remain, which gives the 5 and the 2 expected in the warning.
    WriteStoreFile(file,
                   "INSERT INTO progress VALUES ('Crystals', 'int', 300), ('volume', 'float', 0.5),"
                   "('Name', 'text', 'Ember'), ('lvl', 'int', 4294967296), ('Speed', 'float', 'fast'),"
                   "('Huge', 'float', 1e300), ('Half', 'int', 1.5);");
    const std::string bytes = ReadBytes(file);

    auto opened = ProgressStore::Open(file);
    EXPECT_EQ(opened.error, "");
    EXPECT_NE(opened.warning.find("5 values the game cannot use"), std::string::npos) << opened.warning;
    EXPECT_NE(opened.warning.find("keeping the 2 values"), std::string::npos) << opened.warning;
    const auto aside = FilesTagged(dir.path(), ".corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadBytes(aside[0]) == bytes);
    EXPECT_EQ(opened.store->GetInt("Crystals", 0), 300);
    EXPECT_EQ(opened.store->GetFloat("volume", 0.0f), 0.5f);
    EXPECT_FALSE(opened.store->HasKey("lvl"));
    opened.store.reset();

    auto reopened = ProgressStore::Open(file);
    EXPECT_EQ(reopened.warning, "") << "the kept values were written to the fresh file";
    EXPECT_EQ(reopened.store->GetInt("Crystals", 0), 300);
    EXPECT_EQ(reopened.store->GetFloat("volume", 0.0f), 0.5f);
}

TEST(ProgressStoreTest, JournalFilesMoveAsideTogetherWithTheirDatabase) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    // One repeated byte makes a file of a plausible size without the SQLite header, so the
    // database is bound to be set aside and the two journal files have to go with it.
    WriteBytes(file, std::string(4096, '\x13'));
    WriteBytes(Sidecar(file, "-wal"), "wal bytes");
    WriteBytes(Sidecar(file, "-shm"), "shm bytes");

    auto opened = ProgressStore::Open(file);
    EXPECT_NE(opened.warning.find("moved it aside"), std::string::npos) << opened.warning;
    const auto aside = FilesTagged(dir.path(), ".corrupt-", true);
    ASSERT_EQ(aside.size(), 3u);
    // Sorted: the database, then "-shm", then "-wal", all under one name.
    EXPECT_TRUE(ReadBytes(aside[0]) == std::string(4096, '\x13'));
    EXPECT_EQ(aside[1], Sidecar(aside[0], "-shm"));
    EXPECT_EQ(aside[2], Sidecar(aside[0], "-wal"));
    // The -shm is only an index SQLite rebuilds from the journal; the journal
    // itself is data and keeps its bytes.
    EXPECT_EQ(ReadBytes(aside[2]), "wal bytes");
}

TEST(ProgressStoreTest, SettingAsideNeverReplacesAnEarlierSetAsideFile) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    WriteBytes(file, "first junk");
    // The returned store is dropped at once, so the fresh file it made is closed before the next
    // line puts junk over it.
    ProgressStore::Open(file);
    WriteBytes(file, "second junk");  // quickly enough to share the timestamp, usually
    ProgressStore::Open(file);
    const auto aside = FilesTagged(dir.path(), ".corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {ReadBytes(aside[0]), ReadBytes(aside[1])};
    // The two names need not sort in the order the files were set aside, so the contents are
    // sorted before they are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first junk", "second junk"}));
}

TEST(ProgressStoreTest, JournalWithoutItsDatabaseIsSetAsideBeforeAFreshStore) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    WriteBytes(Sidecar(file, "-wal"), "left-over journal");
    auto opened = ProgressStore::Open(file);
    EXPECT_EQ(opened.error, "");
    EXPECT_NE(opened.warning.find("journal"), std::string::npos) << opened.warning;
    const auto aside = FilesTagged(dir.path(), ".orphaned-", true);
    ASSERT_EQ(aside.size(), 1u);
    // The first 25 characters are progress.sqlite (15) and .orphaned- (10). What comes between
    // them and the -wal ending varies from run to run and is not checked.
    EXPECT_EQ(aside[0].filename().string().substr(0, 25), "progress.sqlite.orphaned-");
    EXPECT_TRUE(EndsWith(aside[0].string(), "-wal"));
    EXPECT_EQ(ReadBytes(aside[0]), "left-over journal");
    EXPECT_EQ(opened.store->path(), file);
}

TEST(ProgressStoreTest, FileFromANewerVersionIsLeftUntouched) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    // A newer game says its version twice: in the header and in a table of its own.
    WriteStoreFile(file,
                   "INSERT INTO progress VALUES ('lvl', 'int', 40);"
                   "CREATE TABLE store_format (version INTEGER); INSERT INTO store_format VALUES (2);",
                   2);
    const std::string bytes = ReadBytes(file);
    auto opened = ProgressStore::Open(file);
    EXPECT_NE(opened.error.find("newer version"), std::string::npos) << opened.error;
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_TRUE(FilesTagged(dir.path(), ".corrupt-").empty());
    ASSERT_TRUE(opened.store);
    // An empty path marks a store that lives in memory only, so playing on cannot overwrite the
    // newer game's file.
    EXPECT_TRUE(opened.store->path().empty());
}

struct UnusableCase {
    const char* name;
    // Prepares the obstacle inside the test's own directory, so that it is cleaned up with it.
    std::function<fs::path(const TempDir&)> make;  // returns the path to open
};

// Covers places where no database can exist. The caller must get an error to show and also a store
// that works, so it needs no special path for this.
class ProgressStoreUnusableTest : public testing::TestWithParam<UnusableCase> {};

TEST_P(ProgressStoreUnusableTest, GivesAnErrorAndAWorkingMemoryStore) {
    TempDir dir;
    const fs::path file = GetParam().make(dir);
    auto opened = ProgressStore::Open(file);
    EXPECT_NE(opened.error.find(file.string()), std::string::npos) << opened.error;
    EXPECT_NE(opened.error.find("will not be saved"), std::string::npos) << opened.error;
    ASSERT_TRUE(opened.store);
    ProgressStore& store = *opened.store;
    EXPECT_TRUE(store.path().empty());
    store.SetInt("Crystals", 5);
    store.SetFloat("volume", 0.75f);
    EXPECT_EQ(store.GetInt("Crystals", 0), 5);
    EXPECT_EQ(store.GetFloat("volume", 0.0f), 0.75f);
    // Flushing succeeds because a memory store has nothing to write. The loss is told once,
    // through the error from Open.
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.dirty());
}

INSTANTIATE_TEST_SUITE_P(Places, ProgressStoreUnusableTest,
                         testing::Values(UnusableCase{"ParentIsAFile",
                                                      [](const TempDir& d) {
                                                          // A regular file stands where a directory would be
                                                          // needed, so the missing parents of the path cannot
                                                          // be created.
                                                          WriteBytes(d / "blocker", "x");
                                                          return d.path() / "blocker" / "sub" /
                                                                 "progress.sqlite";
                                                      }},
                                         UnusableCase{"PathIsADirectory",
                                                      [](const TempDir& d) {
                                                          // The name is taken by a directory, which SQLite
                                                          // cannot open as a database file.
                                                          fs::create_directories(d / "progress.sqlite");
                                                          return d / "progress.sqlite";
                                                      }},
                                         UnusableCase{"EmptyPath",
                                                      [](const TempDir&) { return fs::path(); }}),
                         [](const testing::TestParamInfo<UnusableCase>& info) { return info.param.name; });

TEST(ProgressStoreTest, ReadOnlyPlacesStillGiveAWorkingStore) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    {
        auto opened = ProgressStore::Open(file);
        // The destructor at the end of the block flushes this value, before the permissions are
        // taken away.
        opened.store->SetInt("lvl", 8);
    }
    fs::permissions(file, fs::perms::owner_read, fs::perm_options::replace);
    auto readOnly = ProgressStore::Open(file);
    EXPECT_NE(readOnly.error.find("read-only"), std::string::npos) << readOnly.error;
    EXPECT_EQ(readOnly.store->GetInt("lvl", 0), 8) << "its values are still there to play with";

    const fs::path locked = dir / "locked";
    fs::create_directories(locked);
    // Read and execute rights let the directory be looked into, but no file can be created in it.
    // Here, unlike above, there are no old values to load.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    auto noWrite = ProgressStore::Open(locked / "progress.sqlite");
    EXPECT_NE(noWrite.error, "");
    EXPECT_TRUE(noWrite.store->path().empty());
}

TEST(ProgressStoreTest, UnreadableFileIsLeftWhereItIs) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    ProgressStore::Open(file).store->SetInt("lvl", 8);
    // Not even the owner may read the file now, so its contents cannot be judged. The test makes
    // sure the store does not take that for damage and move a good file away.
    fs::permissions(file, fs::perms::none, fs::perm_options::replace);
    auto opened = ProgressStore::Open(file);
    EXPECT_NE(opened.error.find("cannot be read"), std::string::npos) << opened.error;
    EXPECT_TRUE(FilesTagged(dir.path(), ".corrupt-").empty()) << "a permission problem is not damage";
    EXPECT_TRUE(opened.store->path().empty());
    // Readable again, the file still gives its 8, which shows that the failed attempt changed
    // nothing in it.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    EXPECT_EQ(ProgressStore::Open(file).store->GetInt("lvl", 0), 8) << "still there once readable again";
}

TEST(ProgressStoreTest, DefaultPathIsInTheUsersDataDirectory) {
    struct Case {
        std::optional<std::string> xdg, home;
        fs::path expected;
    };
    // XDG_DATA_HOME counts only when it holds an absolute path. Unset, empty and relative values
    // each fall back to .local/share under HOME.
    const std::vector<Case> cases = {
        {"/data/here", "/home/mage", "/data/here/emberstaff/progress.sqlite"},
        {std::nullopt, "/home/mage", "/home/mage/.local/share/emberstaff/progress.sqlite"},
        {"", "/home/mage", "/home/mage/.local/share/emberstaff/progress.sqlite"},
        {"relative/dir", "/home/mage", "/home/mage/.local/share/emberstaff/progress.sqlite"},
    };
    // An optional keeps unset apart from empty, which the cases treat as separate inputs. The text
    // is copied because a later setenv may invalidate the pointer that getenv returned.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto put = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    const auto oldXdg = saved("XDG_DATA_HOME");
    const auto oldHome = saved("HOME");
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(ProgressStore::DefaultPath(), c.expected) << c.xdg.value_or("(unset)");
    }
    // The environment belongs to the whole test process, so the old values go back for the tests
    // that follow. The check in the loop is a non-fatal one, so a mismatch does not skip this.
    put("XDG_DATA_HOME", oldXdg);
    put("HOME", oldHome);
}

// ---- a game's own file: the real key rules ----------------------------------------------

namespace {

// What a level-16 heroine's file holds (a few keys of each kind).
struct GameValue {
    const char* key;
    bool isInt;
    // A double holds a 32-bit int or a float exactly, so one field serves both kinds and the casts
    // back lose nothing.
    double value;
};
const GameValue kGameValues[] = {
    {"lvl", true, 16},      {"lvlpoints", true, 3},       {"Guided", true, 1},
    {"SwiftMage", true, 1}, {"currentExp", false, 120.5}, {"Crystals", false, 500},
    {"volume", false, 0.5}};

// Opens with the game's rules, which say the kind and range for each key. The tests above open
// without rules, and there any key and any value that fits its kind is accepted.
ProgressStore::OpenResult OpenGame(const fs::path& file) {
    return ProgressStore::Open(file, es::game::StoreRules());
}

// The file as the game leaves it on quit: everything in the database file itself.
void WriteGameFile(const fs::path& file) {
    // The store closes when this function returns. The damage tests depend on that: they read and
    // change the database file alone and expect to find the values in it.
    auto opened = OpenGame(file);
    ASSERT_EQ(opened.error, "");
    for (const GameValue& v : kGameValues) {
        if (v.isInt)
            opened.store->SetInt(v.key, static_cast<int>(v.value));
        else
            opened.store->SetFloat(v.key, static_cast<float>(v.value));
    }
    ASSERT_TRUE(opened.store->Flush());
}

// Every value of the file is there, except `missing`, which must be absent.
void ExpectGameValues(const ProgressStore& store, const std::string& missing = "") {
    for (const GameValue& v : kGameValues) {
        // One side is a std::string, so this compares the text and not two addresses. The default,
        // an empty string, matches no key, and so all values are expected.
        if (v.key == missing) {
            EXPECT_FALSE(store.HasKey(v.key)) << v.key;
        } else if (v.isInt) {
            // The fallback -1 is not among the game's values, so a lost key shows up as a
            // mismatch.
            EXPECT_EQ(store.GetInt(v.key, -1), static_cast<int>(v.value)) << v.key;
        } else {
            EXPECT_EQ(store.GetFloat(v.key, -1.0f), static_cast<float>(v.value)) << v.key;
        }
    }
}

// SQL on the file past its own checks, as a hostile or buggy writer would.
void SqlPastChecks(const fs::path& file, const std::string& sql) {
    Sql(file, "PRAGMA ignore_check_constraints = ON;" + sql);
}

// The store saves again: a write survives a reopen that finds nothing wrong.
void ExpectSavingWorks(const fs::path& file) {
    {
        auto opened = OpenGame(file);
        ASSERT_EQ(opened.error, "");
        // A key outside the game values listed above, so this write does not disturb a later
        // ExpectGameValues on the same file.
        opened.store->SetInt("Painful", 1);
        ASSERT_TRUE(opened.store->Flush()) << opened.store->lastError();
    }
    auto reopened = OpenGame(file);
    EXPECT_EQ(reopened.warning, "");
    EXPECT_EQ(reopened.error, "");
    EXPECT_EQ(reopened.store->GetInt("Painful", 0), 1);
}

// Overwrites in place from the given offset and does not extend the string, so the caller must
// make sure that the bytes are there.
void Poke(std::string& bytes, size_t at, std::initializer_list<uint8_t> values) {
    for (uint8_t v : values) bytes[at++] = static_cast<char>(v);
}

}  // namespace

struct BadValueCase {
    const char* name;
    const char* sql;
    const char* key;    // the key that starts from its default
    const char* shown;  // how the report shows the value
};

// Changes one row of a good game file by SQL. The file stays a sound database, so the row's value
// or kind is what the store has to object to.
class ProgressStoreBadValueTest : public testing::TestWithParam<BadValueCase> {};

TEST_P(ProgressStoreBadValueTest, IsNamedOnceAndStartsFromItsDefaultWhileTheOtherValuesStay) {
    const BadValueCase& c = GetParam();
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    WriteGameFile(file);
    SqlPastChecks(file, c.sql);
    const std::string bytes = ReadBytes(file);

    auto opened = OpenGame(file);
    EXPECT_EQ(opened.error, "");
    const std::string& w = opened.warning;
    EXPECT_NE(w.find(file.string()), std::string::npos) << w;
    // Searched with its quotes, so that lvl is not found inside lvlpoints.
    EXPECT_NE(w.find("\"" + std::string(c.key) + "\""), std::string::npos) << w;
    EXPECT_NE(w.find(c.shown), std::string::npos) << w;
    ExpectGameValues(*opened.store, c.key);
    const auto aside = FilesTagged(dir.path(), ".corrupt-");
    ASSERT_EQ(aside.size(), 1u) << "the file's own copy is kept";
    // The copy must match the file as it was with the bad row, so nothing may be repaired before
    // it is set aside.
    EXPECT_TRUE(ReadBytes(aside[0]) == bytes);
    // Closes the fresh file, so that the next open reads what was really saved and does not meet
    // the lock of this store.
    opened.store.reset();

    auto reopened = OpenGame(file);
    EXPECT_EQ(reopened.warning, "") << "said once: the fresh file holds only good values";
    ExpectGameValues(*reopened.store, c.key);
}

INSTANTIATE_TEST_SUITE_P(
    GameFile, ProgressStoreBadValueTest,
    testing::Values(
        BadValueCase{"LevelStoredAsAFloat",
                     "UPDATE progress SET kind = 'float', value = 12.5 WHERE key = 'lvl'", "lvl",
                     "a float (12.5)"},
        BadValueCase{"ExperienceNaN", "UPDATE progress SET value = NULL WHERE key = 'currentExp'",
                     "currentExp", "NaN"},
        BadValueCase{"ExperienceInfinite", "UPDATE progress SET value = 9e999 WHERE key = 'currentExp'",
                     "currentExp", "infinity"},
        BadValueCase{"LevelAtTheIntLimit", "UPDATE progress SET value = 2147483647 WHERE key = 'lvl'", "lvl",
                     "2147483647, outside 1 to 190"},
        BadValueCase{"LevelAboveTheTable", "UPDATE progress SET value = 191 WHERE key = 'lvl'", "lvl",
                     "191, outside 1 to 190"},
        BadValueCase{"LevelZero", "UPDATE progress SET value = 0 WHERE key = 'lvl'", "lvl", "0, outside"},
        BadValueCase{"IntegerBeyond32Bits", "UPDATE progress SET value = 4294967296 WHERE key = 'lvlpoints'",
                     "lvlpoints", "4294967296 out of range"},
        BadValueCase{"TextInAnIntRow", "UPDATE progress SET value = 'many' WHERE key = 'lvlpoints'",
                     "lvlpoints", "not an integer"},
        BadValueCase{"IntStoredForAFloatKey",
                     "UPDATE progress SET kind = 'int', value = 500 WHERE key = 'Crystals'", "Crystals",
                     "an int (500)"},
        BadValueCase{"VolumeAboveOne", "UPDATE progress SET value = 2.5 WHERE key = 'volume'", "volume",
                     "2.5, outside 0 to 1"},
        BadValueCase{"PerkFlagSeven", "UPDATE progress SET value = 7 WHERE key = 'SwiftMage'", "SwiftMage",
                     "7, outside 0 to 1"}),
    [](const testing::TestParamInfo<BadValueCase>& info) { return info.param.name; });

struct FileDamageCase {
    const char* name;
    // Works on the bytes in memory; the test writes them back afterwards. Changes keep the length
    // the same, so the rows stay at their offsets.
    std::function<void(std::string&)> damage;  // on the bytes of the database file
};

// Damages the header, the schema text or the table page but not the rows themselves. The rule
// tested is that a player loses no value as long as the rows can still be found.
class ProgressStoreFileDamageTest : public testing::TestWithParam<FileDamageCase> {};

TEST_P(ProgressStoreFileDamageTest, KeepsEveryValueAndSavesAgain) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    WriteGameFile(file);
    std::string bytes = ReadBytes(file);
    // The cases poke at offsets up to the start of the second page, where the table lies, so the
    // file must have at least two pages of 4096 bytes.
    ASSERT_GE(bytes.size(), 2 * 4096u);
    GetParam().damage(bytes);
    WriteBytes(file, bytes);

    auto opened = OpenGame(file);
    EXPECT_EQ(opened.error, "");
    ASSERT_TRUE(opened.store);
    EXPECT_EQ(opened.store->path(), file) << "the game goes on saving to its own file";
    ExpectGameValues(*opened.store);
    // Has to come before the file is opened again below, since a store still holding it would push
    // the next one onto a throw-away copy.
    opened.store.reset();
    ExpectSavingWorks(file);
    auto again = OpenGame(file);
    ExpectGameValues(*again.store);
}

namespace {
// Replaces the first `from` in `bytes` (the schema text on page 1) by `to`, of the same length.
void Rewrite(std::string& bytes, const std::string& from, const std::string& to) {
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos);
    // A replacement of another length would shift what follows it, and the case would then test
    // broken offsets instead of a broken word.
    bytes.replace(at, from.size(), to);
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    GameFile, ProgressStoreFileDamageTest,
    testing::Values(
        FileDamageCase{"MagicStringGone",
                       [](std::string& b) {
                           // Wipes the first half of the 16-byte signature that SQLite looks for
                           // at the start of a database.
                           Poke(b, 0, {0, 0, 0, 0, 0, 0, 0, 0});
                       }},
        FileDamageCase{"PageSizeField",
                       [](std::string& b) {
                           // The page size is a big-endian number here, so this says 3 bytes,
                           // which is no power of two and no valid page size.
                           Poke(b, 16, {0x00, 0x03});
                       }},
        FileDamageCase{"FileFormatVersions",
                       [](std::string& b) {
                           // The write and read versions are 1 or 2 in a database SQLite accepts;
                           // 7 claims a format from the future.
                           Poke(b, 18, {0x07, 0x07});
                       }},
        FileDamageCase{"SchemaFormatNumber",
                       [](std::string& b) {
                           // SQLite knows schema formats up to 4, so 9 makes it refuse the schema
                           // although the table is whole.
                           Poke(b, 44, {0, 0, 0, 9});
                       }},
        FileDamageCase{"TextEncoding",
                       [](std::string& b) {
                           // The encodings are numbered 1 to 3. With 7 there the text cannot be
                           // taken at the header's word.
                           Poke(b, 56, {0, 0, 0, 7});
                       }},
        FileDamageCase{"PageCountField",
                       [](std::string& b) {
                           // Claims 0x7f000000 pages, more than two thousand million, for a file
                           // of a few.
                           Poke(b, 28, {0x7f, 0, 0, 0});
                       }},
        FileDamageCase{"FreelistFields",
                       [](std::string& b) {
                           // Sets two neighbouring big-endian fields, the first free page and the
                           // number of free pages, to 9 each.
                           Poke(b, 32, {0, 0, 0, 9, 0, 0, 0, 9});
                       }},
        FileDamageCase{"ApplicationIdBit", [](std::string& b) { b[71] = static_cast<char>(b[71] ^ 0x01); }},
        FileDamageCase{"UserVersionBit", [](std::string& b) { b[63] = static_cast<char>(b[63] ^ 0x02); }},
        FileDamageCase{"CreateTextKeyword",
                       [](std::string& b) { Rewrite(b, "CREATE TABLE progress", "CREATE TABLX progress"); }},
        FileDamageCase{"CreateTextBody", [](std::string& b) { Rewrite(b, "PRIMARY KEY", "PRIMARY KEZ"); }},
        FileDamageCase{"TablePageType", [](std::string& b) { b[4096] = 0x07; }},
        FileDamageCase{"TablePageCellCount",
                       [](std::string& b) {
                           // The cell count is two bytes at offset 3 of the page. It now says
                           // 65535, far more cells than 4096 bytes can hold, so a reader must not
                           // take it as a loop limit.
                           Poke(b, 4096 + 3, {0xff, 0xff});
                       }}),
    [](const testing::TestParamInfo<FileDamageCase>& info) { return info.param.name; });

TEST(ProgressStoreTest, NewestCommittedValuesInTheJournalSurviveADamagedHeader) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    WriteGameFile(file);
    // A later commit that only reached the journal (the game was killed before
    // any checkpoint), then a damaged header on the database file.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // Closing the last connection normally copies the journal into the database and deletes
        // it. This turns that off, so the -wal file stays behind as it would after a kill.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                               "UPDATE progress SET value = 17 WHERE key = 'lvl';",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // Makes sure the set-up worked: without a journal that holds the update, the checks below
    // would prove nothing about it.
    ASSERT_GT(fs::file_size(Sidecar(file, "-wal")), 0u);
    std::string bytes = ReadBytes(file);
    Poke(bytes, 0, {'X', 'X', 'X', 'X'});
    // Only the database file is rewritten, still with level 16 in it. The 17 exists in the journal
    // alone.
    WriteBytes(file, bytes);

    auto opened = OpenGame(file);
    EXPECT_NE(opened.warning.find("moved it aside"), std::string::npos) << opened.warning;
    EXPECT_EQ(opened.store->GetInt("lvl", 0), 17) << "the journal's copy is the newest";
    EXPECT_EQ(opened.store->GetFloat("Crystals", 0.0f), 500.0f);
    const auto aside = FilesTagged(dir.path(), ".corrupt-", true);
    EXPECT_EQ(aside.size(), 3u) << "the old file keeps its journal beside it";
}

TEST(PageScanTest, FindsTheRowsOfAStoreFileWithoutSqlite) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    WriteGameFile(file);
    std::string bytes = ReadBytes(file);
    // The first 100 bytes of a database are its header, so the scan has to get by on the page
    // contents.
    std::fill(bytes.begin(), bytes.begin() + 100, '\0');  // no header at all
    std::vector<ScannedRow> rows = ScanStoreBytes(bytes, "");
    // An exact count: it fails for a lost row and also for one that is found twice.
    ASSERT_EQ(rows.size(), std::size(kGameValues));
    for (const ScannedRow& r : rows) {
        if (r.key == "lvl") {
            EXPECT_TRUE(r.isInt && r.type == 'i' && r.i == 16);
        }
        if (r.key == "currentExp") {
            EXPECT_TRUE(!r.isInt && r.type == 'r' && r.r == 120.5);
        }
    }
    // Nothing it reads is trusted: cut anywhere, or filled with noise, it finds what is whole.
    std::mt19937 gen(3);
    for (int i = 0; i < 200; ++i) {
        // The length runs from 0 to one less than the full size. An empty cut is possible, and the
        // loop below checks for it before taking a remainder by the size.
        std::string cut = bytes.substr(0, gen() % bytes.size());
        for (int k = 0; k < 20 && !cut.empty(); ++k) cut[gen() % cut.size()] = static_cast<char>(gen());
        // The result for noise cannot be predicted, so just the upper limit is checked, along with
        // the scan getting through all 200 inputs.
        EXPECT_LE(ScanStoreBytes(cut, cut).size(), ProgressStore::kMaxRows);
    }
}

TEST(ProgressStoreTest, ReplacingADamagedFileIsSafeToDieInAtEveryStep) {
    ES_NEEDS_PROCESSES();
    // The hook is called with the number of the step just reached. Each round kills the
    // replacement at a different step, and the parent's next open must finish or redo the work.
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE("killed after step " + std::to_string(step));
        TempDir dir;
        const fs::path file = dir / "progress.sqlite";
        WriteGameFile(file);
        // The damage: a bad level row, and a journal that must stay with its file.
        SqlPastChecks(file, "UPDATE progress SET value = 500 WHERE key = 'lvl'");
        WriteBytes(Sidecar(file, "-wal"), "");
        // Taken after the bad row is in, as these are the bytes that must turn up in the set-aside
        // copy.
        const std::string bytes = ReadBytes(file);

        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The hook below captures nothing, which a static allows. The value and the hook are
            // set in the child, so the parent's own open further down runs undisturbed.
            static int killAt = 0;
            killAt = step;
            ProgressStore::SetRecoveryStepHook([](int n) {
                if (n == killAt) raise(SIGKILL);
            });
            OpenGame(file);
            // Reached only when the step never came. The parent sees a normal exit and fails, so
            // the loop also proves that all six steps happen for this damage.
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);

        auto opened = OpenGame(file);
        EXPECT_EQ(opened.error, "");
        EXPECT_EQ(opened.store->path(), file);
        // The level is the one value lost: 500 is outside its range of 1 to 190. The rest must
        // survive whichever step the kill fell on.
        ExpectGameValues(*opened.store, "lvl");
        // The old bytes are kept, under one name only.
        int copies = 0;
        // The comparison adds 1 for each file with the old bytes. A count of 0 would mean they
        // were lost, and 2 that a restarted replacement copied them again.
        for (const fs::path& p : FilesTagged(dir.path(), ".corrupt-")) copies += ReadBytes(p) == bytes;
        EXPECT_EQ(copies, 1);
        // These two are working files of the replacement. None may be left once an open has gone
        // through, even when the kill fell between making and using them.
        EXPECT_FALSE(fs::exists(dir / "progress.sqlite.salvaged"));
        EXPECT_FALSE(fs::exists(dir / "progress.sqlite.salvage-tmp"));
        opened.store.reset();
        ExpectSavingWorks(file);
    }
}

TEST(ProgressStoreTest, SecondCopyOnTheSameFilePlaysOnAThrowAwayStore) {
    ES_NEEDS_FILE_LOCKS();
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    WriteGameFile(file);
    // This store stays open through the next ones and keeps the file's lock until it is reset
    // further down.
    auto first = OpenGame(file);
    ASSERT_EQ(first.error, "");
    first.store->SetInt("lvl", 20);
    ASSERT_TRUE(first.store->Flush());

    auto second = OpenGame(file);
    EXPECT_NE(second.error.find("another running copy"), std::string::npos) << second.error;
    EXPECT_TRUE(second.store->path().empty());
    EXPECT_EQ(second.store->GetInt("lvl", 0), 20) << "it plays with the progress as it stands";
    EXPECT_EQ(second.store->problem(), second.error);
    second.store->SetInt("lvl", 2);  // goes nowhere
    // The throw-away store is destroyed while the first still runs. Its level 2 must not reach the
    // file, which the 20 read at the end confirms.
    second.store.reset();
    first.store->SetFloat("Crystals", 600.0f);
    first.store.reset();

    auto later = OpenGame(file);
    EXPECT_EQ(later.error, "") << "the lock goes with the first copy";
    EXPECT_EQ(later.store->GetInt("lvl", 0), 20);
    EXPECT_EQ(later.store->GetFloat("Crystals", 0.0f), 600.0f);
}

// Permission problems given from below SQLite, so that they also bind the superuser.
TEST(ProgressStoreTest, PermissionProblemsAreReportedAndTheFileLeftInPlace) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    WriteGameFile(file);
    const std::string bytes = ReadBytes(file);
    // Reads the file directly and not through SQLite, so the simulated permission problem does not
    // get in the way of the check.
    auto untouched = [&] {
        EXPECT_TRUE(ReadBytes(file) == bytes);
        EXPECT_TRUE(FilesTagged(dir.path(), ".corrupt-").empty());
    };
    {
        // Declared before the store and so destroyed after it: the store still has this layer
        // below it when it closes. The block ends both before the next problem is set up.
        es::test::FaultVfs vfs;
        vfs.unreadable = file;
        auto opened = OpenGame(file);
        EXPECT_NE(opened.error.find("cannot be read"), std::string::npos) << opened.error;
        EXPECT_NE(opened.error.find("left where it is"), std::string::npos) << opened.error;
        EXPECT_EQ(opened.warning, "");
        EXPECT_TRUE(opened.store->path().empty());
        untouched();
    }
    {
        es::test::FaultVfs vfs;
        vfs.readOnly = file;
        auto opened = OpenGame(file);
        EXPECT_NE(opened.error.find("read-only"), std::string::npos) << opened.error;
        // Reading still works, so the progress is there to play with, while the empty path below
        // shows that nothing will be saved.
        ExpectGameValues(*opened.store);
        EXPECT_TRUE(opened.store->path().empty());
        untouched();
    }
    {
        es::test::FaultVfs vfs;
        vfs.lockedFolder = dir.path();
        auto fresh = OpenGame(dir / "other.sqlite");
        EXPECT_NE(fresh.error.find("could not be created"), std::string::npos) << fresh.error;
        EXPECT_TRUE(fresh.store->path().empty());
        EXPECT_FALSE(fs::exists(dir / "other.sqlite"));
    }
    // With the simulated problems gone, the same file must take a write again, so none of the
    // refusals left it in a bad state.
    ExpectSavingWorks(file);
}

TEST(ProgressStoreTest, FullDiskIsToldOnceAndSavingResumesWhenSpaceReturns) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    // Must outlive the store, which flushes on destruction; being declared first, it is destroyed
    // last.
    es::test::FaultVfs vfs;
    auto opened = OpenGame(file);
    ProgressStore& store = *opened.store;
    store.SetInt("lvl", 3);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(store.problemCount(), 0);

    vfs.diskFull = true;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 20; ++i) {
        // The value alternates between 4 and 5 and currentExp rises, so there is a change to save
        // in each round. The last round, 19, leaves 5 and 19.0, the values expected after the
        // reopen.
        store.SetInt("lvl", 4 + i % 2);
        store.SetFloat("currentExp", static_cast<float>(i));
        // A full period passes in each round, so a flush is due again and again; the message must
        // still appear once.
        store.Tick(ProgressStore::kAutoFlushSeconds);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    // Shows that writes really were refused, so that the checks below do not pass for want of an
    // attempt.
    EXPECT_GT(vfs.refusedWrites, 0);
    EXPECT_TRUE(store.dirty());
    EXPECT_NE(store.lastError().find("disk is full"), std::string::npos) << store.lastError();
    if (kStderrCaptured) {
        EXPECT_NE(said.find("disk is full"), std::string::npos) << said;
        // The first and the last place of the words are the same, so they occur once in the twenty
        // rounds.
        EXPECT_EQ(said.find("disk is full"), said.rfind("disk is full")) << "said once: " << said;
    }
    EXPECT_EQ(store.problemCount(), 1);
    EXPECT_NE(store.problem().find("not being saved"), std::string::npos) << store.problem();

    vfs.diskFull = false;
    testing::internal::CaptureStderr();
    store.Tick(ProgressStore::kAutoFlushSeconds);
    // Ends the capture that was begun above; its text is not needed.
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(store.problem(), "");
    opened.store.reset();
    auto reopened = OpenGame(file);
    EXPECT_EQ(reopened.store->GetInt("lvl", 0), 5);
    EXPECT_EQ(reopened.store->GetFloat("currentExp", 0.0f), 19.0f);
}

TEST(ProgressStoreTest, JournalStaysSmallOverManyFlushes) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    auto opened = OpenGame(file);
    uintmax_t largest = 0;
    for (int i = 0; i < 300; ++i) {
        for (const auto& k : es::game::AllKeys()) {
            // The values differ from those of the round before, so each flush has work to do and
            // adds to the journal.
            if (k.kind == ProgressStore::Kind::Int)
                opened.store->SetInt(k.name, i % 2);
            else
                opened.store->SetFloat(k.name, static_cast<float>(i));
        }
        ASSERT_TRUE(opened.store->Flush());
        std::error_code ec;
        // When the size cannot be read, file_size gives the largest uintmax_t, which would fail
        // the limit below. The journal therefore has to exist after each flush and not just stay
        // small.
        largest = std::max(largest, fs::file_size(Sidecar(file, "-wal"), ec));
    }
    EXPECT_LE(largest, 64u * 1024u);
}

TEST(ProgressStoreTest, FileWithUnknownRowsAndHugeValuesLoadsOnlyTheGamesKeys) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    WriteGameFile(file);
    // Adds 100000 unknown keys, one key of ten million bytes, and a Score whose value is five
    // million bytes of text. The load has to pass over all this and still find the seven good
    // values.
    SqlPastChecks(file,
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
                  " INSERT INTO progress SELECT 'junk' || i, 'int', i FROM n;"
                  "INSERT INTO progress VALUES (CAST(zeroblob(10000000) AS TEXT) || 'x', 'int', 1);"
                  "INSERT INTO progress VALUES ('Score', 'float', CAST(zeroblob(5000000) AS TEXT) || 'x');");
    auto opened = OpenGame(file);
    EXPECT_EQ(opened.error, "");
    EXPECT_NE(opened.warning.find("keys the game does not know"), std::string::npos) << opened.warning;
    EXPECT_NE(opened.warning.find("\"Score\""), std::string::npos) << opened.warning;
    ExpectGameValues(*opened.store);
    EXPECT_FALSE(opened.store->HasKey("junk1"));
    EXPECT_FALSE(opened.store->HasKey("Score"));
    opened.store.reset();
    // The file had grown by many megabytes, so a size under 64 KiB shows that it was replaced and
    // not cleaned row by row in place.
    EXPECT_LT(fs::file_size(file), 64u * 1024u) << "the fresh file holds the game's keys only";
    ExpectSavingWorks(file);
}

TEST(ProgressStoreTest, FileWithoutRulesLoadsAtMostTheRowLimit) {
    TempDir dir;
    const fs::path file = dir / "progress.sqlite";
    // Without rules no key is unknown, so the row limit is what stops the load: 5000 rows against
    // 4096.
    WriteStoreFile(file,
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
                   " INSERT INTO progress SELECT 'k' || i, 'int', i FROM n;");
    auto opened = ProgressStore::Open(file);
    EXPECT_NE(opened.warning.find("more than 4096 rows"), std::string::npos) << opened.warning;
    EXPECT_EQ(opened.store->path(), file);
}

TEST(ProgressStoreTest, RandomDamageNeverStopsSaving) {
    TempDir dir;
    const fs::path good = dir / "good.sqlite";
    WriteGameFile(good);
    const std::string original = ReadBytes(good);
    std::mt19937 gen(11);
    for (int round = 0; round < 60; ++round) {
        std::string bytes = original;
        // One to four flips, each of a single bit, about half of them in the 100 header bytes and
        // the others in the second page, offsets 4096 to 8191.
        const int flips = 1 + static_cast<int>(gen() % 4);
        for (int k = 0; k < flips; ++k) {
            // Mostly the header and the table page, where damage hurts most.
            const size_t at = gen() % 2 ? gen() % 100 : 4096 + gen() % 4096;
            bytes[at] = static_cast<char>(bytes[at] ^ (1u << (gen() % 8)));
        }
        // A name of its own for each round, so that files set aside in earlier rounds do not mix
        // with this one.
        const fs::path file = dir.path() / ("m" + std::to_string(round) + ".sqlite");
        WriteBytes(file, bytes);
        {
            auto opened = OpenGame(file);
            ASSERT_TRUE(opened.store);
            // The warning is left unchecked here. What has to hold in each round is that the game
            // still saves to its own file.
            EXPECT_EQ(opened.error, "") << "round " << round;
            EXPECT_EQ(opened.store->path(), file) << "round " << round;
        }
        auto reopened = OpenGame(file);
        // The store closed at the end of the block above, so this open judges what it left on
        // disk: a file that needs no second repair.
        EXPECT_EQ(reopened.warning, "") << "round " << round << ": the damage was dealt with the first time";
        EXPECT_EQ(reopened.error, "") << "round " << round;
    }
}
