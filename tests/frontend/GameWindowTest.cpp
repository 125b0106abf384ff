// The window when the player looks away: focus loss, minimising and the app
// going to the background pause the battle through its pause menu and save the
// progress; a minimised window runs no frames, and nothing resumes by itself.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "frontend/GameWindow.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "platform/services/SceneManager.h"
#include "platform/store/ProgressStore.h"
#include "progress/StoreKeys.h"

namespace es::frontend {
namespace {

namespace keys = game::keys;

// The build index whose scene holds the pause panel and pause button these tests look for.
constexpr int kBattleIndex = 1;

// All other fields stay zero, including the window ID, so the event names no particular window.
SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event AppEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

/// The value stored for `key` in the progress file, read past the game's own store.
std::optional<long long> StoredInt(const std::filesystem::path& file, const char* key) {
    sqlite3* db = nullptr;
    std::optional<long long> value;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM progress WHERE key = ?", -1, &query, nullptr) ==
            SQLITE_OK) {
            // SQLITE_STATIC tells SQLite not to copy the text; `key` stays alive until the
            // statement is finalised below.
            sqlite3_bind_text(query, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(query) == SQLITE_ROW) value = sqlite3_column_int64(query, 0);
        }
        sqlite3_finalize(query);
    }
    // Runs on the failure path too: a failed open can still hand back a connection that needs
    // closing, and closing null does nothing.
    sqlite3_close(db);
    return value;
}

struct LossCase {
    // Becomes part of both the test's name and its file name, so it has to be unique and made of
    // characters a test name allows.
    const char* name;
    SDL_Event loss;
    bool sleeps;         // minimised or in the background: no frames until it comes back
    SDL_Event comeback;  // sent after a few idle turns
};

class GameWindowFocusTest : public ::testing::TestWithParam<LossCase> {
  protected:
    void SetUp() override {
        GameWindow::UseHeadlessVideo();
        // The process ID and the case name keep runs going on at the same time from sharing one
        // progress file.
        file = std::filesystem::temp_directory_path() /
               ("emberstaff-focus-" + std::to_string(::getpid()) + "-" + GetParam().name + ".sqlite");
        // Clears what an interrupted earlier run may have left, so the stored flag can only come
        // from this test.
        Remove();
        platform::ProgressStore::OpenResult opened = platform::ProgressStore::Open(file);
        ASSERT_TRUE(opened.store) << opened.error;
        engine = std::make_unique<platform::Engine>(std::move(opened.store),
                                                    std::make_unique<platform::SeededRandom>(1));
        // A scene that fails to load becomes null here, which leaves the reporting to the scene
        // manager.
        engine->Get<platform::SceneManager>().SetFactory([](platform::Engine& e, int index) {
            platform::SceneLoadResult loaded = platform::SceneLoader(e).LoadBuildIndex(index);
            return loaded.ok() ? std::move(loaded.scene) : nullptr;
        });
        // OpenScene answers with an error text; an empty one means the scene is open.
        ASSERT_EQ(engine->Get<platform::SceneManager>().OpenScene(kBattleIndex), "");
    }
    void TearDown() override {
        // The engine owns the store, so it must go first; otherwise the files would be removed
        // while the database is still open.
        engine.reset();
        Remove();
    }
    void Remove() {
        // SQLite may keep a write-ahead log and a shared-memory file beside the database, and a
        // stale log must not meet a new file.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    }
    bool Shown(const char* path) {
        platform::GameObject* go = engine->scene()->FindAnyByPath(path);
        // A missing object counts as not shown, and so does one that is active itself under a
        // hidden parent.
        return go && go->activeInHierarchy();
    }

    std::filesystem::path file;
    std::unique_ptr<platform::Engine> engine;
};

TEST_P(GameWindowFocusTest, LosingThePlayerPausesTheBattleAndSavesTheProgress) {
    const LossCase& c = GetParam();
    WindowOptions options;
    options.width = 320;
    options.height = 180;
    options.mute = true;
    // The run ends by itself after this many frames. With the loss at frame 4, enough are left for
    // the return and for checking that the battle stays paused.
    options.frames = 12;
    // Counts turns of the window's loop, which go on even when no frames run. The time away is
    // measured in turns because the frame count may stand still.
    int turn = 0;
    int lostAtTurn = -1;
    uint64_t framesAtLoss = 0;
    uint64_t framesWhileAway = 0;
    bool pausedOnLoss = false;
    std::optional<long long> storedOnLoss;
    options.beforeEvents = [&](int frames) {
        ++turn;
        // The second condition makes the loss happen once: while a window sleeps, `frames` can
        // stay at 4 for several turns, and each would otherwise send the event again.
        if (frames == 4 && lostAtTurn < 0) {
            // A change the periodic flush has not written yet.
            keys::Guided.Set(engine->store(), 1);
            // Proves that the change is still unsaved, so finding it in the file one turn later
            // must be the work of the focus handling.
            ASSERT_TRUE(engine->store().dirty());
            // SDL_PushEvent takes a pointer to a mutable event and copies it into the queue, so a
            // local copy of the constant case is enough.
            SDL_Event loss = c.loss;
            SDL_PushEvent(&loss);
            lostAtTurn = turn;
            return;
        }
        // By the next turn the event has been handled. The pause, the frame count and the file are
        // all sampled here, before the player's return can influence them.
        if (lostAtTurn > 0 && turn == lostAtTurn + 1) {
            pausedOnLoss = Shown("Canvas/PausePanel") && engine->timeScale() == 0.0f;
            framesAtLoss = engine->time().frameCount;
            storedOnLoss = StoredInt(file, "Guided");
        }
        // Three turns after the sample. A window that only lost focus has run one frame in each,
        // so the difference is 3; a sleeping one has run none.
        if (lostAtTurn > 0 && turn == lostAtTurn + 4) {
            framesWhileAway = engine->time().frameCount - framesAtLoss;
            SDL_Event back = c.comeback;
            SDL_PushEvent(&back);
        }
    };
    std::ostringstream err;
    // Returns only once the frame limit is reached, so a sleeping window depends on the comeback
    // event to wake it and let the run finish.
    ASSERT_EQ(GameWindow::Run(*engine, options, err), 0) << err.str();

    EXPECT_TRUE(pausedOnLoss) << c.name;
    EXPECT_EQ(framesWhileAway, c.sleeps ? 0u : 3u) << c.name;
    // Back again, the battle stays paused until the player resumes it.
    EXPECT_TRUE(Shown("Canvas/PausePanel")) << c.name;
    EXPECT_FALSE(Shown("Canvas/PauseButton")) << c.name;
    EXPECT_EQ(engine->timeScale(), 0.0f) << c.name;
    EXPECT_EQ(storedOnLoss, 1) << c.name << ": the progress was not saved when the player left";
}

// Each loss is paired with the event that undoes it. Only the loss of focus keeps frames running;
// the other four put the window to sleep.
INSTANTIATE_TEST_SUITE_P(
    Events, GameWindowFocusTest,
    ::testing::Values(LossCase{"FocusLost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), false,
                               WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
                      LossCase{"Minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), true,
                               WindowEvent(SDL_WINDOWEVENT_RESTORED)},
                      LossCase{"Hidden", WindowEvent(SDL_WINDOWEVENT_HIDDEN), true,
                               WindowEvent(SDL_WINDOWEVENT_SHOWN)},
                      LossCase{"WillEnterBackground", AppEvent(SDL_APP_WILLENTERBACKGROUND), true,
                               AppEvent(SDL_APP_DIDENTERFOREGROUND)},
                      LossCase{"DidEnterBackground", AppEvent(SDL_APP_DIDENTERBACKGROUND), true,
                               AppEvent(SDL_APP_WILLENTERFOREGROUND)}),
    [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

TEST(GameWindowFocus, LosingThePlayerWhereThereIsNothingToPauseStillSaves) {
    GameWindow::UseHeadlessVideo();
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("emberstaff-focus-menu-" + std::to_string(::getpid()) + ".sqlite");
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    {
        // The inner block destroys the engine, and the store with it, before the files are removed
        // below.
        platform::ProgressStore::OpenResult opened = platform::ProgressStore::Open(file);
        ASSERT_TRUE(opened.store) << opened.error;
        platform::Engine engine(std::move(opened.store), std::make_unique<platform::SeededRandom>(1));
        engine.Get<platform::SceneManager>().SetFactory([](platform::Engine& e, int index) {
            platform::SceneLoadResult loaded = platform::SceneLoader(e).LoadBuildIndex(index);
            return loaded.ok() ? std::move(loaded.scene) : nullptr;
        });
        ASSERT_EQ(engine.Get<platform::SceneManager>().OpenScene(0), "");
        WindowOptions options;
        options.width = 320;
        options.height = 180;
        options.mute = true;
        options.frames = 4;
        options.beforeEvents = [&](int frames) {
            // Focus loss does not stop the frames, so the count passes 2 just once and the event
            // is sent a single time.
            if (frames != 2) return;
            keys::Guided.Set(engine.store(), 1);
            SDL_Event loss = WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            SDL_PushEvent(&loss);
        };
        std::ostringstream err;
        ASSERT_EQ(GameWindow::Run(engine, options, err), 0) << err.str();
        // Read while the engine is still alive, so the value cannot owe its place in the file to
        // the store being closed.
        EXPECT_EQ(StoredInt(file, "Guided"), 1);
        // Build index 0 has no pause menu to open, so game time keeps running at its normal rate.
        EXPECT_EQ(engine.timeScale(), 1.0f);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}

// A browser page turns the loop itself: one Step per display frame, and a hidden
// or closed page is put away between two steps, with no event for the window.
TEST(GameWindowSteps, StepRunsOneFrameEachAndPuttingAwayPausesAndSavesAtOnce) {
    GameWindow::UseHeadlessVideo();
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("emberstaff-steps-" + std::to_string(::getpid()) + ".sqlite");
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    {
        platform::ProgressStore::OpenResult opened = platform::ProgressStore::Open(file);
        ASSERT_TRUE(opened.store) << opened.error;
        platform::Engine engine(std::move(opened.store), std::make_unique<platform::SeededRandom>(1));
        engine.Get<platform::SceneManager>().SetFactory([](platform::Engine& e, int index) {
            platform::SceneLoadResult loaded = platform::SceneLoader(e).LoadBuildIndex(index);
            return loaded.ok() ? std::move(loaded.scene) : nullptr;
        });
        ASSERT_EQ(engine.Get<platform::SceneManager>().OpenScene(kBattleIndex), "");
        WindowOptions options;
        options.width = 320;
        options.height = 180;
        options.mute = true;
        // Allows exactly three steps, which the calls below use up one by one.
        options.frames = 3;
        options.screenshot = std::filesystem::temp_directory_path() /
                             ("emberstaff-steps-" + std::to_string(::getpid()) + ".png");
        std::ostringstream err;
        GameWindow window(engine, options, err);
        EXPECT_EQ(window.Step(), false) << "no step before Start";
        ASSERT_TRUE(window.Start()) << err.str();
        // Taken after Start, so the comparison measures the step alone, whatever Start does to the
        // count.
        const uint64_t before = engine.time().frameCount;
        EXPECT_TRUE(window.Step());
        EXPECT_EQ(engine.time().frameCount, before + 1);

        keys::Guided.Set(engine.store(), 1);
        // No step follows before the checks, so pausing and saving have to be complete when
        // PutAway returns; a hidden page may never get another frame.
        window.PutAway();
        EXPECT_TRUE(engine.applicationPaused());
        EXPECT_EQ(engine.timeScale(), 0.0f) << "the battle's pause panel stops the game";
        EXPECT_EQ(StoredInt(file, "Guided"), 1) << "saved before any further frame";

        // The second of the three frames. Being put away does not make Step refuse to run: it is
        // the page that decides whether to call it.
        EXPECT_TRUE(window.Step());
        EXPECT_FALSE(window.Step()) << "the third frame is the last";
        // Once the limit is reached, further calls keep answering false.
        EXPECT_FALSE(window.Step());
        EXPECT_EQ(window.Stop(), 0) << err.str();
        EXPECT_EQ(window.Stop(), 0) << "stopping twice is harmless";
        // The picture has to be on disk by the time Stop has returned.
        EXPECT_TRUE(std::filesystem::exists(options.screenshot));
        std::filesystem::remove(options.screenshot);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}

}  // namespace
}  // namespace es::frontend
