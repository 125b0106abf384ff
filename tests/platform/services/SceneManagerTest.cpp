// Loading scenes by build index: progress, activation and the replacement.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/presentation/Audio.h"
#include "platform/services/SceneManager.h"
#include "platform/services/Services.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

// Marker components append their lifecycle calls to the vector this points at, so a test can
// compare a whole run of callbacks, order included, with one list. The fixture aims it at its own
// log for the length of a test. While it is null, Log drops the line, which lets the quitting test
// at the end use Marker without a log. Most tests ask for a scene, step the world a counted number
// of frames, and then check the operation, the active scene and this list.
std::vector<std::string>* gLog = nullptr;
void Log(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

class Marker : public Behaviour {
    ES_COMPONENT(Marker)
    std::string id;
    void Awake() override { Log(id + ".Awake"); }
    void Start() override { Log(id + ".Start"); }
    void OnDisable() override { Log(id + ".OnDisable"); }
    void OnDestroy() override { Log(id + ".OnDestroy"); }
};

/// Loads like the game's loading screen: asks for the scene, then shows the
/// share of the bar (progress / 0.9) once a frame until the load is done.
class BarProbe : public Behaviour {
    ES_COMPONENT(BarProbe)
    int loadIndex = -1;
    std::vector<float>* bars = nullptr;
    std::shared_ptr<AsyncOperation> op;

    // Acts once per request: loadIndex goes back to -1, so later frames start no second load. The
    // first value is shown at once, and the routine adds one more whenever it runs, until the
    // operation is done and it returns false to end itself.
    void Update() override {
        if (loadIndex < 0) return;
        op = engine().Get<SceneManager>().LoadSceneAsync(loadIndex);
        loadIndex = -1;
        Show();
        scene().StartRoutine(*this, [this] {
            if (op->isDone()) return false;
            Show();
            return true;
        });
    }
    // A progress of 0.45 becomes half a bar and 0.9 a full one. The clamp keeps the bar at 1 for a
    // progress beyond 0.9; a finished load's 1.0 would otherwise give about 1.11.
    void Show() { bars->push_back(Clamp01(op->progress() / 0.9f)); }
};

class SceneManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gLog = &log;
        // Index 99 answers null and 66 throws, the two ways a build fails here. Other indices give
        // a scene with one Marker named after the index, such as new2 for 2. The counter goes up
        // before these checks, so it counts failed builds as well.
        manager().SetFactory([this](Engine& engine, int index) -> std::unique_ptr<Scene> {
            ++built;
            if (index == 99) return nullptr;
            if (index == 66) throw std::runtime_error("Battle.json: object \"Canvas\": unknown field \"x\"");
            auto scene = std::make_unique<Scene>(engine, "scene" + std::to_string(index), index);
            scene->CreateObject("Root")->AddComponent<Marker>()->id = "new" + std::to_string(index);
            return scene;
        });
        GameObject* old = world.Create("Old");
        old->AddComponent<Marker>()->id = "old";
        probe = old->AddComponent<BarProbe>();
        probe->bars = &bars;
        world.Spawn(old);
        // Whatever the old objects log while they start up is out of the way after this step, so
        // the cleared log holds just what the load causes.
        world.Step();
        log.clear();
    }
    // The log is declared after the world and is therefore destroyed before it. Without this
    // reset, a callback run while the world goes down would write to a vector that no longer
    // exists.
    void TearDown() override { gLog = nullptr; }
    SceneManager& manager() { return world.engine().Get<SceneManager>(); }

    TestWorld world;
    std::vector<std::string> log;
    std::vector<float> bars;
    // Belongs to the old scene, so it is good only until a load activates. A test that needs the
    // operation after that copies the shared pointer first.
    BarProbe* probe = nullptr;
    int built = 0;
};

using Strings = std::vector<std::string>;

TEST_F(SceneManagerTest, ProgressIsShownAsAShareOfNinetyPercent) {
    probe->loadIndex = 2;
    world.Step();  // frame F: asks, shows 0 at once and again in the routine step
    EXPECT_EQ(bars, (std::vector<float>{0.0f, 0.0f}));
    world.Step();  // F+1: 0.45 reads as half the bar
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_FLOAT_EQ(bars[2], 0.5f);
    // The bar was read earlier in this same frame, at 0.45, so the picture runs one frame behind
    // the operation.
    EXPECT_FLOAT_EQ(probe->op->progress(), 0.9f);
    EXPECT_FALSE(probe->op->isDone());
    std::shared_ptr<AsyncOperation> op = probe->op;
    world.Step();  // F+2: 0.9 reads as a full bar, and that picture reaches the screen
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_FLOAT_EQ(bars[3], 1.0f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(world.scene().name(), "test");
    world.Step();  // F+3: still full; the scene activates at the frame's end
    ASSERT_EQ(bars.size(), 5u);
    EXPECT_FLOAT_EQ(bars[4], 1.0f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(manager().activeSceneIndex(), 2);
    world.Step(3);  // the routine went with its scene
    EXPECT_EQ(bars.size(), 5u);
}

TEST_F(SceneManagerTest, ReplacementEndsTheOldSceneAndAwakensTheNewBeforeItStarts) {
    world.engine().SetTimeScale(0.0f);  // paused: loading goes on all the same
    probe->loadIndex = 1;
    world.Step(4);
    // The exact list also shows that Start has not run yet: the fourth frame ends with Awake, and
    // Start follows in the fifth.
    EXPECT_EQ(log, (Strings{"old.OnDisable", "old.OnDestroy", "new1.Awake"}));
    EXPECT_EQ(world.scene().name(), "scene1");
    EXPECT_EQ(world.scene().Find("Old"), nullptr);
    world.Step();
    EXPECT_EQ(log.back(), "new1.Start");
    EXPECT_FLOAT_EQ(world.engine().timeScale(), 0.0f);
    EXPECT_EQ(built, 1);
}

TEST_F(SceneManagerTest, HeldBackActivationWaitsAtNinety) {
    auto op = manager().LoadSceneAsync(4);
    op->allowSceneActivation = false;
    // Ten frames are well past the four that an unhindered load takes, so it is the flag that
    // holds the scene back. Once the flag is set, a single frame is enough.
    world.Step(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(world.scene().name(), "test");
    op->allowSceneActivation = true;
    world.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(manager().activeSceneIndex(), 4);
}

TEST_F(SceneManagerTest, LoadSceneReplacesAtTheEndOfThisFrame) {
    manager().LoadScene(3);
    EXPECT_EQ(world.scene().name(), "test");
    world.Step();
    EXPECT_EQ(manager().activeSceneIndex(), 3);
    EXPECT_EQ(log, (Strings{"old.OnDisable", "old.OnDestroy", "new3.Awake"}));
}

TEST_F(SceneManagerTest, AFailedLoadIsReportedAndKeepsTheScene) {
    struct Case {
        int index;
        const char* message;
    };
    const Case cases[] = {
        {99, "there is no scene with build index 99"},
        {66, "scene 66 failed to load: Battle.json: object \"Canvas\": unknown field \"x\""},
        {-1, "build index -1 is negative"},
    };
    // The cases share one world, so a failed load must also leave the manager fit for the next
    // one. Failed and done are separate states: a failed operation does not count as done.
    for (const Case& c : cases) {
        auto op = manager().LoadSceneAsync(c.index);
        world.Step(4);
        EXPECT_TRUE(op->failed()) << c.index;
        EXPECT_FALSE(op->isDone()) << c.index;
        EXPECT_EQ(op->error(), c.message);
        EXPECT_TRUE(world.engine().Get<DebugLog>().Contains(c.message)) << c.index;
        EXPECT_EQ(world.scene().name(), "test");
    }
    EXPECT_EQ(manager().pendingLoads(), 0u);
    // OpenScene reports through its return value, where an empty string means success.
    EXPECT_NE(manager().OpenScene(99), "");
    EXPECT_EQ(world.scene().name(), "test");
}

TEST_F(SceneManagerTest, LoadsInFlightActivateOneAFrameInOrder) {
    auto first = manager().LoadSceneAsync(1);
    auto second = manager().LoadSceneAsync(2);
    // Both loads have had the frames they need by now, but one frame activates one scene, so the
    // second waits for the fifth.
    world.Step(4);
    EXPECT_TRUE(first->isDone());
    EXPECT_FALSE(second->isDone());
    EXPECT_EQ(manager().activeSceneIndex(), 1);
    world.Step();
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(manager().activeSceneIndex(), 2);
}

TEST_F(SceneManagerTest, OpenSceneSwitchesAtOnce) {
    EXPECT_EQ(manager().activeSceneIndex(), -1);
    EXPECT_EQ(manager().OpenScene(7), "");
    EXPECT_EQ(manager().activeSceneIndex(), 7);
    // No frame has been stepped, so the old scene's end and the new scene's Awake both ran inside
    // the call.
    EXPECT_EQ(log, (Strings{"old.OnDisable", "old.OnDestroy", "new7.Awake"}));
}

TEST(SceneManager, WithoutAFactoryNothingLoads) {
    TestWorld world;
    auto op = world.engine().Get<SceneManager>().LoadSceneAsync(1);
    world.Step(3);
    EXPECT_EQ(op->error(), "no scene factory is set");
    EXPECT_EQ(world.scene().name(), "test");
}

}  // namespace

namespace {

TEST(SceneManager, QuittingWithALoadWaitingFreesTheBuiltScene) {
    // Held by pointer so that the world can be destroyed in mid-test while the shared operation
    // lives on and can still be asked.
    auto world = std::make_unique<TestWorld>();
    auto& manager = world->engine().Get<SceneManager>();
    manager.SetFactory([](Engine& engine, int index) {
        auto scene = std::make_unique<Scene>(engine, "next", index);
        GameObject* go = scene->CreateObject("Music");
        go->AddComponent<AudioSource>()->playOnAwake = true;
        go->AddComponent<Marker>()->id = "waiting";
        return scene;
    });
    auto op = manager.LoadSceneAsync(1);
    op->allowSceneActivation = false;
    world->Step(3);
    ASSERT_FLOAT_EQ(op->progress(), 0.9f);
    world.reset();  // the dormant scene goes with the engine, without callbacks
    EXPECT_FALSE(op->isDone());
}

}  // namespace
