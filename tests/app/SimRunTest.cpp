/*
 * Runs small scenes written to a temporary folder through SimRun and checks what comes out: the
 * exit code, the summary, the text on the two streams and the values left in the progress store.
 * The fixture writes the assets and sets default options; a test changes either of them first,
 * then builds the SimRun and calls Run, and reads the summary or the engine's store afterwards.
 * The last two tests need no run and apply a difficulty or a language directly to a store in
 * memory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/SimRun.h"
#include "app/Startup.h"
#include "platform/scene/Engine.h"
#include "platform/store/ProgressStore.h"
#include "platform/services/QuitRequest.h"
#include "platform/scene/Scene.h"
#include "progress/StoreKeys.h"

namespace es::app {
namespace {

namespace fs = std::filesystem;

// A one-scene assets folder written for the test.
class SimRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("sim-run-" + std::to_string(::getpid()));
        // This creates the test's own folder along with scenes inside it. It has to come before
        // Write, which creates files but no folders.
        fs::create_directories(dir_ / "scenes");
        Write("scenes/build.json", R"({"scenes": ["field.json"]})");
        Write("scenes/field.json", R"({"objects": [{"name": "Rock"}, {"name": "Tree"}]})");
        options_.assets = dir_;
        // The scene is named outright. Tests that reset this option get the default choice
        // instead, which is the battle at index 1 with the demo scene as fallback.
        options_.scene = 0;
        options_.seconds = 2.0;
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The stream is a temporary, so the file is closed and complete when the statement ends.
    // Writing a name again replaces its content, which is how tests swap in their own field.json.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

    fs::path dir_;
    SimOptions options_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(SimRunTest, SummaryCountsFramesAndAddsWhatReportersKnow) {
    SimRun run(options_);
    int progressCalls = 0;
    // A reporter is called with final false for a progress line and with final true for the
    // closing summary. Its values are set in both cases, but only the first kind is counted.
    run.AddReporter([&](platform::Engine& engine, Summary& summary, bool final) {
        if (!final) ++progressCalls;
        summary["rocks"] = engine.scene()->Find("Rock") ? 1 : 0;
    });
    ASSERT_EQ(run.Run(out_, err_), 0) << err_.str();
    const Summary& s = run.summary();
    EXPECT_EQ(s["scene"], "field");
    // Two seconds at 60 frames a second.
    EXPECT_EQ(s["frames"], 120);
    EXPECT_DOUBLE_EQ(s["seconds"].get<double>(), 2.0);
    EXPECT_DOUBLE_EQ(s["gameSeconds"].get<double>(), 2.0);
    EXPECT_EQ(s["objectsAlive"], 2);
    EXPECT_EQ(s["rocks"], 1);
    EXPECT_EQ(progressCalls, 0);  // a short run prints no progress
    // Text output lists every value, reporters' last.
    EXPECT_NE(out_.str().find("frames: 120\n"), std::string::npos);
    EXPECT_NE(out_.str().find("rocks: 1\n"), std::string::npos);
}

TEST_F(SimRunTest, LongRunsPrintProgressWithTheReportersValues) {
    // Progress is printed every 10 simulated seconds, so 25 seconds give lines at 10 and 20 and
    // none at 30.
    options_.seconds = 25.0;
    SimRun run(options_);
    run.AddReporter([](platform::Engine&, Summary& summary, bool) { summary["waves"] = 3; });
    ASSERT_EQ(run.Run(out_, err_), 0);
    EXPECT_NE(err_.str().find("sim: 10 s of 25 s"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("sim: 20 s of 25 s"), std::string::npos);
    EXPECT_NE(err_.str().find("waves 3"), std::string::npos);
    EXPECT_EQ(err_.str().find("sim: 30 s"), std::string::npos);
}

TEST_F(SimRunTest, ThePilotActsBeforeEveryFrameAndMayEndTheRun) {
    SimRun run(options_);
    int frames = 0;
    run.SetPilot([&](platform::Engine& engine) {
        // The request is made before frame 30 runs. That frame is still played and counted, and
        // the pilot is not called again, so both counts are 30 and not the 120 the options ask
        // for.
        if (++frames == 30) engine.Get<platform::QuitRequest>().Request();
    });
    ASSERT_EQ(run.Run(out_, err_), 0);
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(run.summary()["frames"], 30);
    EXPECT_EQ(run.summary()["quit"], true);
}

TEST_F(SimRunTest, JsonOutputHoldsOnlyWhatTheSeedDecides) {
    options_.json = true;
    SimRun run(options_);
    ASSERT_EQ(run.Run(out_, err_), 0);
    // Parsing the whole stream proves that nothing but the JSON was printed there. The time a run
    // took differs from run to run, so it goes to the error stream and two outputs for one seed
    // stay comparable.
    const Summary parsed = Summary::parse(out_.str());
    EXPECT_EQ(parsed, run.summary());
    EXPECT_FALSE(parsed.contains("wallSeconds"));
    EXPECT_NE(err_.str().find("wallSeconds"), std::string::npos);  // timing goes beside it
}

TEST_F(SimRunTest, WithoutABattleTheDemoSceneRuns) {
    // The demo scene is found by its file name, as build.json lists only field.json.
    Write("scenes/demo.json", R"({"objects": [{"name": "Demo"}]})");
    options_.scene.reset();  // the battle (index 1) is not listed
    SimRun run(options_);
    ASSERT_EQ(run.Run(out_, err_), 0) << err_.str();
    EXPECT_EQ(run.summary()["scene"], "demo");
}

TEST_F(SimRunTest, ABattleThatDoesNotLoadIsReportedAndTheDemoRunsInstead) {
    Write("scenes/build.json", R"({"scenes": ["field.json", "battle.json"]})");
    // No component type is called Nope, so the file is valid JSON but cannot be loaded as a scene.
    // The run still ends with 0, and the file and the type are named on the error stream.
    Write("scenes/battle.json", R"({"objects": [{"name": "Hero", "components": [{"type": "Nope"}]}]})");
    Write("scenes/demo.json", R"({"objects": [{"name": "Demo"}]})");
    options_.scene.reset();
    SimRun run(options_);
    ASSERT_EQ(run.Run(out_, err_), 0) << err_.str();
    EXPECT_EQ(run.summary()["scene"], "demo");
    EXPECT_NE(err_.str().find("battle.json"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("Nope"), std::string::npos);
    EXPECT_NE(err_.str().find("demo scene instead"), std::string::npos);
}

TEST_F(SimRunTest, ABrokenSceneIsReportedAndNotRun) {
    Write("scenes/field.json", R"({"objects": [{"name": "Rock", "components": [{"type": "Nope"}]}]})");
    // The scene index is still the 0 from SetUp. A scene asked for by number gets no demo in its
    // place: the run fails with 1 and prints no summary.
    SimRun run(options_);
    EXPECT_EQ(run.Run(out_, err_), 1);
    EXPECT_NE(err_.str().find("field.json"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("Nope"), std::string::npos);
    EXPECT_TRUE(out_.str().empty());
}

TEST_F(SimRunTest, ANamedStoreKeepsWhatTheRunWrote) {
    const fs::path store = dir_ / "progress.sqlite";
    options_.store = store;
    options_.language = Language::Russian;
    SimRun run(options_);
    ASSERT_EQ(run.Run(out_, err_), 0) << err_.str();
    // The store is opened a second time while the run still exists, so the values must have
    // reached the file by the end of Run and not only when the run is destroyed.
    auto reopened = platform::ProgressStore::Open(store);
    ASSERT_TRUE(reopened.store);
    // The second argument of Get is the value for a missing key. It is chosen to differ from the
    // expected one, 0 where 1 is expected and -1 where 0 is, so a key that was never written fails
    // the test.
    EXPECT_EQ(game::keys::Rus.Get(*reopened.store, 0), 1);
    EXPECT_EQ(game::keys::Ukr.Get(*reopened.store, -1), 0);
}

TEST_F(SimRunTest, DifficultyAndStartingLevelAreInTheStoreBeforeTheSceneLoads) {
    Write("scenes/field.json", R"({"objects": [{"name": "Rock"}]})");
    options_.difficulty = Difficulty::Fatal;
    options_.level = 30;
    SimRun run(options_);
    ASSERT_EQ(run.Run(out_, err_), 0) << err_.str();
    // The engine and its store belong to the run and can still be read after Run has returned, as
    // long as the run itself exists.
    const platform::ProgressStore& store = run.engine()->store();
    EXPECT_EQ(game::keys::Fatal.Get(store, 0), 1);
    EXPECT_EQ(game::keys::Painful.Get(store, -1), 0);
    EXPECT_EQ(game::keys::lvl.Get(store, 0), 30);
}

TEST_F(SimRunTest, StartingPerksSurviveTheOneTimeFeatureReset) {
    Write("scenes/field.json", R"({"objects": [{"name": "Progress", "components": [{"type": "Levels"}]}]})");
    options_.level = 20;
    options_.perks = {"BatSpawn", "RainStun"};
    SimRun run(options_);
    ASSERT_EQ(run.Run(out_, err_), 0) << err_.str();
    const platform::ProgressStore& store = run.engine()->store();
    // The perks are checked in a store where the reset is marked as done. Had the reset come after
    // the starting perks were written, the two wanted ones would be gone.
    EXPECT_EQ(game::keys::FeatureReset3d.Get(store, 0), 1);
    for (const game::IntKey* perk : game::PerkFlags()) {
        const bool wanted = perk->name() == "BatSpawn" || perk->name() == "RainStun";
        // The other perks must read as the fallback -1, which means their keys are absent and not
        // merely 0.
        EXPECT_EQ(perk->Get(store, -1), wanted ? 1 : -1) << perk->name();
    }
}

TEST(ApplyDifficulty, WritesBothFlags) {
    struct {
        Difficulty difficulty;
        int painful, fatal;
    } cases[] = {{Difficulty::Normal, 0, 0}, {Difficulty::Painful, 1, 0}, {Difficulty::Fatal, 0, 1}};
    for (const auto& c : cases) {
        auto store = platform::ProgressStore::InMemory();
        // Both flags start at 1, a state none of the cases expects. Normal therefore has to write
        // two zeros, and the other two have to clear the flag they do not use.
        game::keys::Painful.Set(*store, 1);  // a previous choice is replaced
        game::keys::Fatal.Set(*store, 1);
        ApplyDifficulty(*store, c.difficulty);
        EXPECT_EQ(game::keys::Painful.Get(*store, -1), c.painful) << DifficultyName(c.difficulty);
        EXPECT_EQ(game::keys::Fatal.Get(*store, -1), c.fatal) << DifficultyName(c.difficulty);
    }
}

TEST(ApplyLanguage, WritesTheTwoFlagsAndMarksTheChoice) {
    struct {
        Language language;
        int ukr, rus;
    } cases[] = {{Language::English, 0, 0}, {Language::Ukrainian, 1, 0}, {Language::Russian, 0, 1}};
    for (const auto& c : cases) {
        auto store = platform::ProgressStore::InMemory();
        game::keys::Ukr.Set(*store, 1);  // a previous choice is replaced, not added to
        game::keys::Rus.Set(*store, 1);
        ApplyLanguage(*store, c.language);
        EXPECT_EQ(game::keys::Ukr.Get(*store, -1), c.ukr) << LanguageCode(c.language);
        EXPECT_EQ(game::keys::Rus.Get(*store, -1), c.rus) << LanguageCode(c.language);
        // English leaves both flags at 0, just like a store where nobody has chosen yet. This
        // third key is what tells the two apart, so it must be set for every language.
        EXPECT_EQ(game::keys::LanguageSelected.Get(*store, 0), 1);
    }
}

}  // namespace
}  // namespace es::app
