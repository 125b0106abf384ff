// The scene loader: which scene each button loads, the loading screen, and the order
// of the first step and the click.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "flow/SceneLoaderOLD.h"
#include "flow/SettingsFixtures.h"
#include "platform/services/SceneManager.h"
#include "progress/StoreKeys.h"

using namespace es::platform;
using es::game::SceneLoaderOLD;
using namespace es::test;
namespace keys = es::game::keys;

namespace {

/// Notes each sound that starts with the loads asked for at that moment.
class ClickProbe : public AudioOut {
  public:
    explicit ClickProbe(Engine& engine) : engine_(engine) {}
    void Play(const AudioPlay&) override {
        // Reads the queue at the instant the sound starts. A result of {1} therefore proves two
        // things at once: exactly one click was played, and the load had already been asked for. A
        // click played before the load would leave {0}.
        loadsAtClick.push_back(engine_.Get<SceneManager>().pendingLoads());
    }
    std::vector<size_t> loadsAtClick;

  private:
    Engine& engine_;
};

/// Writes down, after the routines of each frame, what the loading screen shows.
class ProgressProbe : public Behaviour {
    ES_COMPONENT(ProgressProbe)
    std::vector<std::string>* seen = nullptr;
    Ref<Slider> bar;
    Ref<Text> label;
    void LateUpdate() override {
        // Frames that run before the test has wired all three fields add no line.
        if (!seen || !bar || !label) return;
        std::ostringstream line;
        // The stream drops trailing zeros, so a full bar prints as "1" and a half bar as "0.5",
        // giving lines such as "0.5 50%".
        line << bar->value() << " " << label->text;
        seen->push_back(line.str());
    }
};

class SceneLoaderOLDTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Stands in for the scene files: each load gets an empty scene carrying the requested
        // index, and `built` keeps the indices in the order they were constructed.
        world.engine().Get<SceneManager>().SetFactory([this](Engine& engine, int index) {
            built.push_back(index);
            return std::make_unique<Scene>(engine, "scene" + std::to_string(index), index);
        });
        world.engine().Get<AudioListener>().SetOutput(&probe);
    }
    // `probe` is declared after `world` and so is destroyed before it. Detaching here keeps the
    // listener from holding a pointer to a dead object while the world goes down.
    void TearDown() override { world.engine().Get<AudioListener>().SetOutput(nullptr); }

    /// The menu: a loader with its loading screen, bar and label, and the click sound.
    SceneLoaderOLD* MakeLoader(bool withLoadingScreen = true) {
        // Made before the loader, so that the sound already exists when the loader looks for it.
        sound = MakeButtonSound(world);
        loader = world.Create("SceneLoader")->AddComponent<SceneLoaderOLD>();
        if (withLoadingScreen) {
            screen = world.Create("LoadingScreen");
            // Hidden from the start, so a later activeSelf() of true can only come from a load
            // that has begun.
            screen->SetActive(false);
            bar = world.Create("ProgressBar", screen)->AddComponent<Slider>();
            label = world.Create("ProgressText", screen)->AddComponent<Text>();
            loader->loadingScreen = screen;
            loader->slider = bar;
            loader->progText = label;
        }
        // One frame lets the new components start up before a test calls them. Whatever the loader
        // should read from the store at creation has to be set before MakeLoader.
        world.Step();
        return loader;
    }
    /// Runs frames until a scene load completes; the index of the scene now running.
    std::optional<int> RunUntilLoaded(int maxFrames = 10) {
        // Used only for comparison by address. Once the scene changes, `loader`, `screen`, `bar`,
        // `label` and `sound` belong to the replaced scene, so tests read them before a successful
        // load or after one that did not happen.
        Scene* before = world.engine().scene();
        for (int i = 0; i < maxFrames; ++i) {
            world.Step();
            if (world.engine().scene() != before) return world.engine().scene()->buildIndex();
        }
        // No replacement within maxFrames; tests that expect no load compare with this empty
        // value.
        return std::nullopt;
    }

    TestWorld world;
    ClickProbe probe{world.engine()};
    std::vector<int> built;
    AudioSource* sound = nullptr;
    SceneLoaderOLD* loader = nullptr;
    GameObject* screen = nullptr;
    Slider* bar = nullptr;
    Text* label = nullptr;
};

TEST_F(SceneLoaderOLDTest, CachesTheLevelAndFindsTheClickSoundWhenCreated) {
    keys::lvl.Set(world.store(), 42);
    MakeLoader();
    EXPECT_EQ(loader->lvl, 42);
    EXPECT_EQ(loader->ButtonSound.get(), sound);
}

TEST_F(SceneLoaderOLDTest, LoadLevelLoadsTheGivenIndexAndClicks) {
    MakeLoader();
    loader->LoadLevel(3);
    EXPECT_EQ(RunUntilLoaded(), 3);
    EXPECT_EQ(probe.loadsAtClick, std::vector<size_t>{1});
}

// An empty `guided` leaves the key out of the store altogether; an empty `loads` means that no
// scene may be loaded.
struct GuidedCase {
    std::optional<int> guided;
    std::optional<int> loads;
};

class SceneLoaderOLDGuidedTest : public SceneLoaderOLDTest,
                                 public ::testing::WithParamInterface<GuidedCase> {};

// An absent flag or 0 leads to scene 7 and 1 leads to scene 1. Other values, here 2 and -1, do
// nothing at all: no load, no loading screen, no click.
TEST_P(SceneLoaderOLDGuidedTest, LoadGameFollowsTheTutorialFlag) {
    const GuidedCase& c = GetParam();
    if (c.guided) keys::Guided.Set(world.store(), *c.guided);
    MakeLoader();
    loader->LoadGame();
    EXPECT_EQ(RunUntilLoaded(), c.loads);
    if (c.loads) {
        // Asked for inside the call, before the click.
        EXPECT_EQ(probe.loadsAtClick, std::vector<size_t>{1});
    } else {
        // By now ten frames have passed, so a load that was merely late would have shown up here.
        // The menu is still the running scene, which keeps `screen` and `sound` valid.
        EXPECT_TRUE(built.empty());
        EXPECT_FALSE(screen->activeSelf());
        EXPECT_EQ(sound->playCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Guided, SceneLoaderOLDGuidedTest,
                         ::testing::Values(GuidedCase{std::nullopt, 7}, GuidedCase{0, 7}, GuidedCase{1, 1},
                                           GuidedCase{2, std::nullopt}, GuidedCase{-1, std::nullopt}));

struct SkillsCase {
    int level;
    int argument;
    int loads;
};

class SceneLoaderOLDSkillsTest : public SceneLoaderOLDTest,
                                 public ::testing::WithParamInterface<SkillsCase> {};

// The switch lies between levels 59 and 60: below it scene 2 loads, from it on scene 6. Several
// cases pass the opposite index, such as 6 at level 59, to show that the argument has no say.
TEST_P(SceneLoaderOLDSkillsTest, LoadSkillsChoosesByLevelWhateverTheArgument) {
    const SkillsCase& c = GetParam();
    keys::lvl.Set(world.store(), c.level);
    MakeLoader();
    loader->LoadSkills(c.argument);
    // Checked before any frame runs, because the sound's object goes away with the old scene.
    EXPECT_EQ(sound->playCount(), 1);
    EXPECT_EQ(RunUntilLoaded(), c.loads);
}

INSTANTIATE_TEST_SUITE_P(Levels, SceneLoaderOLDSkillsTest,
                         ::testing::Values(SkillsCase{0, 0, 2}, SkillsCase{1, 6, 2}, SkillsCase{59, 6, 2},
                                           SkillsCase{59, 0, 2}, SkillsCase{60, 2, 6}, SkillsCase{60, 0, 6},
                                           SkillsCase{190, 2, 6}));

TEST_F(SceneLoaderOLDTest, ALevelGainedAfterCreationDoesNotChangeTheSkillScene) {
    keys::lvl.Set(world.store(), 59);
    MakeLoader();
    // The store now says 60, which would select scene 6, but the loader keeps the 59 it cached at
    // creation. The extra frame shows that it does not read the level again while running.
    keys::lvl.Set(world.store(), 60);
    world.Step();
    loader->LoadSkills(6);
    EXPECT_EQ(RunUntilLoaded(), 2);
}

TEST_F(SceneLoaderOLDTest, TheFirstStepRunsInsideTheCall) {
    MakeLoader();
    loader->LoadLevel(4);
    // No frame has run since LoadLevel, so everything checked here was done synchronously by the
    // call itself.
    EXPECT_EQ(world.engine().Get<SceneManager>().pendingLoads(), 1u);
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_EQ(bar->value(), 0.0f);
    EXPECT_EQ(label->text, "0%");
    EXPECT_EQ(sound->playCount(), 1);
}

TEST_F(SceneLoaderOLDTest, ShowsTheProgressOnceAFrame) {
    MakeLoader();
    std::vector<std::string> seen;
    ProgressProbe* watch = world.Create("Watch")->AddComponent<ProgressProbe>();
    watch->seen = &seen;
    watch->bar = bar;
    watch->label = label;
    // Lets the probe run once in the idle menu; its line is then cleared so that `seen` holds only
    // frames after the load was asked for.
    world.Step();
    seen.clear();

    loader->LoadLevel(4);
    // The platform reports 0, then 0.45, then 0.9 while the scene waits to
    // activate; a whole frame shows the full bar before the new scene replaces
    // this one, at the end of the fourth frame.
    EXPECT_EQ(RunUntilLoaded(), 4);
    // The bar shows the reported progress as a share of 0.9: 0.45 gives 0.5 and 0.9 gives 1. The
    // probe writes in LateUpdate, before the swap at the end of the frame, so the fourth frame
    // still adds a line.
    EXPECT_EQ(seen, (std::vector<std::string>{"0 0%", "0.5 50%", "1 100%", "1 100%"}));
}

TEST_F(SceneLoaderOLDTest, TheLastPictureBeforeTheNewSceneShowsAFullBar) {
    MakeLoader();
    loader->LoadLevel(4);
    // What a window draws: the scene as it stands after each frame.
    std::vector<std::string> drawn{label->text};
    Scene* before = world.engine().scene();
    for (int i = 0; i < 10 && world.engine().scene() == before; ++i) {
        world.Step();
        // The frame that swaps the scene adds nothing, since the label went with the old one. The
        // call itself gives the first "0%" and three frames give the rest, one entry fewer than
        // frames run plus the call.
        if (world.engine().scene() == before) drawn.push_back(label->text);
    }
    ASSERT_NE(world.engine().scene(), before);
    EXPECT_EQ(drawn, (std::vector<std::string>{"0%", "0%", "50%", "100%"}));
}

TEST_F(SceneLoaderOLDTest, ProgressIsShownWhilePaused) {
    MakeLoader();
    world.engine().SetTimeScale(0.0f);
    loader->LoadLevel(4);
    // Two frames reach the second report, 0.45, although game time stands still; a routine waiting
    // on scaled time would never get there.
    world.Step(2);
    EXPECT_EQ(label->text, "50%");
    EXPECT_EQ(RunUntilLoaded(), 4);
    EXPECT_EQ(world.engine().timeScale(), 0.0f);  // the next scene sets its own
}

TEST_F(SceneLoaderOLDTest, WithoutALoadingScreenTheSceneStillLoads) {
    MakeLoader(false);
    loader->LoadLevel(5);
    EXPECT_EQ(sound->playCount(), 1);
    EXPECT_EQ(RunUntilLoaded(), 5);
}

TEST_F(SceneLoaderOLDTest, AStartedLoadGoesOnWhenTheLoadingScreenIsGone) {
    MakeLoader();
    loader->LoadLevel(3);
    // The bar and the label are children of the screen and go with it, so the rest of the load
    // runs with none of its display objects left.
    world.scene().Destroy(screen);
    EXPECT_EQ(RunUntilLoaded(), 3);
}

TEST_F(SceneLoaderOLDTest, ASceneThatCannotBeBuiltGivesTheScreenBack) {
    // Replaces the factory from SetUp with one that always fails. The old scene then stays, and
    // the screen must be hidden again or the player would be stuck behind it.
    world.engine().Get<SceneManager>().SetFactory([](Engine&, int) { return nullptr; });
    MakeLoader();
    loader->LoadLevel(9);
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_EQ(RunUntilLoaded(5), std::nullopt);
    EXPECT_FALSE(screen->activeSelf());
}

TEST_F(SceneLoaderOLDTest, TwoLoadsAreNotGuardedAgainst) {
    MakeLoader();
    loader->LoadLevel(3);
    // Both requests are queued before a frame runs, and each clicks. RunUntilLoaded stops at the
    // first change of scene, so it reports 3, the load asked for first.
    loader->LoadLevel(4);
    EXPECT_EQ(world.engine().Get<SceneManager>().pendingLoads(), 2u);
    EXPECT_EQ(sound->playCount(), 2);
    EXPECT_EQ(RunUntilLoaded(), 3);
}

}  // namespace
