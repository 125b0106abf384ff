// What the browser page's smoke test reads of the running game: the buttons it
// can press where they are on the canvas, the heroine's place and the progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/PageProbe.h"
#include "app/Startup.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "platform/store/ProgressStore.h"

namespace es::app {
namespace {

// Loads a scene by its build index into an engine with an in-memory store and a fixed seed, runs
// one frame and hands the engine over; the tests then parse the JSON that DescribeForPage makes of
// it. A scene that does not load is recorded as a failure and gives null, so each test asserts the
// engine before using it.
std::unique_ptr<platform::Engine> Opened(int buildIndex) {
    auto engine = std::make_unique<platform::Engine>(platform::ProgressStore::InMemory(),
                                                     std::make_unique<platform::SeededRandom>(1));
    platform::SceneLoadResult loaded = platform::SceneLoader(*engine).LoadBuildIndex(buildIndex);
    EXPECT_TRUE(loaded.ok()) << (loaded.errors.empty() ? "" : loaded.errors.front());
    if (!loaded.ok()) return nullptr;
    engine->SetScene(std::move(loaded.scene));
    engine->RunFrame(1.0f / 60.0f);
    return engine;
}

TEST(PageProbeTest, FirstRunMenuListsOnlyTheLanguageButtonsThatCanBePressedInsideTheCanvas) {
    auto engine = Opened(kMenuSceneIndex);
    ASSERT_TRUE(engine);
    const auto state = nlohmann::json::parse(DescribeForPage(*engine));
    EXPECT_EQ(state["scene"], "menu");
    // The key is there with a null value, so a reader can tell a scene without a heroine from a
    // missing field.
    EXPECT_TRUE(state["heroine"].is_null());
    std::vector<std::string> paths;
    for (const auto& b : state["buttons"]) {
        paths.push_back(b["path"]);
        EXPECT_GE(b["x"].get<float>(), 0.0f);
        EXPECT_GT(b["w"].get<float>(), 0.0f);
        // Places are in canvas units of 1920 by 1080: a button at x 1700 may be up to 220 wide.
        EXPECT_LE(b["x"].get<float>() + b["w"].get<float>(), 1920.0f);
        EXPECT_LE(b["y"].get<float>() + b["h"].get<float>(), 1080.0f);
    }
    EXPECT_NE(std::find(paths.begin(), paths.end(), "Canvas/LanguagePanel/UkrButton"), paths.end());
    // The menu behind the first-run panel is hidden, so its buttons are not offered.
    EXPECT_EQ(std::find(paths.begin(), paths.end(), "Canvas/MenuPanel/StartButton"), paths.end());
}

TEST(PageProbeTest, BattleGivesTheHeroinesPlaceAndTheStoredProgress) {
    auto engine = Opened(kBattleSceneIndex);
    ASSERT_TRUE(engine);
    // No frame runs after this, so the description must read the store at the moment it is asked.
    ApplyLanguage(engine->store(), Language::Russian);
    const auto state = nlohmann::json::parse(DescribeForPage(*engine));
    EXPECT_EQ(state["scene"], "battle");
    ASSERT_TRUE(state["heroine"].is_object());
    EXPECT_TRUE(state["heroine"]["x"].is_number());
    EXPECT_EQ(state["store"]["Rus"], 1);
    EXPECT_EQ(state["store"]["LanguageSelected"], 1);
    EXPECT_FALSE(state["paused"].get<bool>());
    bool right = false;
    // Looks through the whole list, so the order of the buttons does not matter.
    for (const auto& b : state["buttons"]) right = right || b["path"] == "Canvas/Controls/Right";
    EXPECT_TRUE(right);
}

}  // namespace
}  // namespace es::app
