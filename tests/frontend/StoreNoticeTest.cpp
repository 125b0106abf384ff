// The window's notice that progress is not being saved, and the lifecycle events
// that save before the system sends the game away.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "frontend/AppEvents.h"
#include "frontend/StoreNotice.h"
#include "platform/scene/Engine.h"
#include "platform/services/Random.h"
#include "platform/store/ProgressStore.h"
#include "progress/StoreKeys.h"

namespace fs = std::filesystem;
using es::frontend::StoreNotice;
using es::platform::ProgressStore;

TEST(StoreNoticeTest, ShowsEachNewProblemForAWhileInThePlayersLanguage) {
    // A store that could not be opened carries its problem from the start.
    auto store = ProgressStore::Open(fs::path()).store;
    ASSERT_FALSE(store->problem().empty());
    StoreNotice notice;
    // The problem is already there, but the notice shows nothing until an Update has picked it up.
    EXPECT_EQ(notice.Text(*store), "");
    notice.Update(*store, 0.016f);
    EXPECT_NE(notice.Text(*store).find("not being saved"), std::string::npos);
    // Text reads the language setting on each call, so a switch shows at once, with no Update in
    // between.
    es::game::keys::Ukr.Set(*store, 1);
    EXPECT_NE(notice.Text(*store).find("не зберігається"), std::string::npos);
    es::game::keys::Ukr.Set(*store, 0);
    es::game::keys::Rus.Set(*store, 1);
    EXPECT_NE(notice.Text(*store).find("не сохраняется"), std::string::npos);
    notice.Update(*store, StoreNotice::kShowSeconds + 0.1f);
    EXPECT_EQ(notice.Text(*store), "") << "said once, then out of the way";
    // The store still has the same problem, yet a further Update must not bring the notice back.
    notice.Update(*store, 0.016f);
    EXPECT_EQ(notice.Text(*store), "");

    auto fine = ProgressStore::InMemory();
    StoreNotice quiet;
    quiet.Update(*fine, 0.016f);
    EXPECT_EQ(quiet.Text(*fine), "");
}

TEST(AppEventsTest, GoingToTheBackgroundOrBeingTerminatedSavesAtOnce) {
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("emberstaff-app-events-" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        // The engine sits in an inner block so that its store is closed before the folder is
        // removed.
        es::platform::Engine engine(ProgressStore::Open(dir / "progress.sqlite").store,
                                    std::make_unique<es::platform::SeededRandom>(1));
        struct Case {
            Uint32 type;
            bool stops;
            bool saves;
        };
        for (const Case& c :
             {Case{SDL_APP_WILLENTERBACKGROUND, false, true}, Case{SDL_APP_DIDENTERBACKGROUND, false, true},
              Case{SDL_APP_TERMINATING, true, true}, Case{SDL_MOUSEMOTION, false, false}}) {
            // Leaves an unsaved change before each event. The four types give 60, 61, 58 and 25,
            // so every write really alters the value.
            engine.store().SetInt("lvl", static_cast<int>(c.type % 100) + 1);
            SDL_Event event{};
            event.type = c.type;
            // The result says whether the app should stop, which here is true only for
            // SDL_APP_TERMINATING.
            EXPECT_EQ(es::frontend::HandleAppEvent(engine, event), c.stops) << c.type;
            // Mouse motion is the counterexample: the change must still be waiting to be saved.
            EXPECT_EQ(engine.store().dirty(), !c.saves) << c.type;
        }
    }
    fs::remove_all(dir);
}
