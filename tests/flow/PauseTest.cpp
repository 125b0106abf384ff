// The pause menu: which objects show, the time scale, and the click, in that order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/Pause.h"
#include "flow/SettingsFixtures.h"

using namespace es::platform;
using es::game::Pause;
using namespace es::test;

namespace {

// Calls the pause menu's methods and checks the objects, the time scale and the click sound,
// including the order in which they change. Probes on the objects and on the audio output add
// lines to one shared list, each with the time scale of that moment, so comparing the list proves
// the order. They reach the list through this global pointer, which SetUp aims at the fixture's
// list and TearDown clears; while it is null, notes are dropped. Events of the first frame are
// discarded before a test begins.
std::vector<std::string>* gEvents = nullptr;

/// Notes when an object is shown or hidden, with the time scale of that moment.
class ShowProbe : public Behaviour {
    ES_COMPONENT(ShowProbe)
    void OnEnable() override { Note("shown"); }
    void OnDisable() override { Note("hidden"); }
    // Gives lines such as "PausePanel shown at scale 1". The cast drops fractions, so a scale of
    // 0.5 would read as 0; the tests use only 0 and 1.
    void Note(const char* what) {
        if (gEvents)
            gEvents->push_back(gameObject().name() + " " + what + " at scale " +
                               std::to_string(static_cast<int>(engine().timeScale())));
    }
};

/// Notes every sound that starts, with the time scale of that moment.
class SoundProbe : public AudioOut {
  public:
    explicit SoundProbe(Engine& engine) : engine_(engine) {}
    void Play(const AudioPlay& play) override {
        if (gEvents)
            gEvents->push_back(std::string(play.clip) + " at scale " +
                               std::to_string(static_cast<int>(engine_.timeScale())));
    }

  private:
    Engine& engine_;
};

class PauseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gEvents = &events;
        // The sound must exist before the first frame, because Pause looks it up by name.
        sound = MakeButtonSound(world);
        panel = Probe("PausePanel");
        panel->SetActive(false);
        button = Probe("PauseButton");
        coins = Probe("Coins");
        pause = world.Create("Pause")->AddComponent<Pause>();
        pause->pausepanel = panel;
        pause->pausebutton = button;
        pause->coins = coins;
        world.engine().Get<AudioListener>().SetOutput(&probe);
        world.Step();
        // Drops the notes made while the scene was starting, so each test sees only what its own
        // calls caused.
        events.clear();
    }
    void TearDown() override {
        // The listener holds a plain pointer to the probe, which is destroyed before the world
        // because it is declared after it.
        world.engine().Get<AudioListener>().SetOutput(nullptr);
        // The list is also destroyed before the world, so an object hidden during the world's
        // destruction must not write to it.
        gEvents = nullptr;
    }

    GameObject* Probe(const char* name) {
        GameObject* go = world.Create(name);
        go->AddComponent<ShowProbe>();
        return go;
    }
    void ExpectShown(bool panelShown, bool buttonShown, bool coinsShown) {
        EXPECT_EQ(panel->activeSelf(), panelShown);
        EXPECT_EQ(button->activeSelf(), buttonShown);
        EXPECT_EQ(coins->activeSelf(), coinsShown);
    }

    TestWorld world;
    std::vector<std::string> events;
    SoundProbe probe{world.engine()};
    AudioSource* sound = nullptr;
    GameObject* panel = nullptr;
    GameObject* button = nullptr;
    GameObject* coins = nullptr;
    Pause* pause = nullptr;
};

TEST_F(PauseTest, FindsTheClickSoundByName) {
    EXPECT_EQ(pause->ButtonSound.get(), sound);
}

TEST_F(PauseTest, Pause1ShowsThePanelHidesTheHudStopsTimeAndClicks) {
    pause->Pause1();
    ExpectShown(true, false, false);
    EXPECT_EQ(world.engine().timeScale(), 0.0f);
    EXPECT_EQ(sound->playCount(), 1);
}

TEST_F(PauseTest, Pause1SwitchesObjectsThenTimeThenSound) {
    pause->Pause1();
    // The scale goes from 1 to 0 between the third and fourth lines: objects switch while time
    // still runs, and the click starts once it has stopped.
    EXPECT_EQ(events,
              (std::vector<std::string>{"PausePanel shown at scale 1", "PauseButton hidden at scale 1",
                                        "Coins hidden at scale 1", "ButtonSound at scale 0"}));
}

TEST_F(PauseTest, UNPause1SwitchesObjectsThenTimeThenSound) {
    pause->Pause1();
    events.clear();
    pause->UNPause1();
    EXPECT_EQ(events,
              (std::vector<std::string>{"PausePanel hidden at scale 0", "PauseButton shown at scale 0",
                                        "Coins shown at scale 0", "ButtonSound at scale 1"}));
}

TEST_F(PauseTest, Pause1ThenUNPause1RestoresTimeAndTheCurrencyDisplay) {
    pause->Pause1();
    world.Step();
    pause->UNPause1();
    ExpectShown(false, true, true);
    EXPECT_EQ(world.engine().timeScale(), 1.0f);
    // One click for pausing and one for resuming.
    EXPECT_EQ(sound->playCount(), 2);
}

TEST_F(PauseTest, Pause1ThenRefreshLeavesTheCurrencyDisplayHidden) {
    pause->Pause1();
    world.Step();
    // Refresh differs from UNPause1 only in the coins here: it resumes time and clicks, but does
    // not show them again.
    pause->Refresh();
    ExpectShown(false, true, false);
    EXPECT_EQ(world.engine().timeScale(), 1.0f);
    EXPECT_EQ(sound->playCount(), 2);
}

TEST_F(PauseTest, MenuResumesTimeSilently) {
    pause->Pause1();
    world.Step();
    events.clear();
    pause->Menu();
    ExpectShown(false, true, false);
    EXPECT_EQ(world.engine().timeScale(), 1.0f);
    EXPECT_EQ(sound->playCount(), 1);  // the pause's click only
    // Coins is absent from the list, so Menu does not touch it, and there is no sound line.
    EXPECT_EQ(events,
              (std::vector<std::string>{"PausePanel hidden at scale 0", "PauseButton shown at scale 0"}));
}

TEST_F(PauseTest, TheTimeScaleOutlivesTheScene) {
    pause->Pause1();
    NewScene(world);
    world.Step();
    // The scale is kept by the engine, so replacing the scene while paused does not set time
    // running again.
    EXPECT_EQ(world.engine().timeScale(), 0.0f);
}

TEST_F(PauseTest, LookingAwayPausesOnlyWhereThePauseButtonIsThere) {
    struct Case {
        const char* state;
        bool panelShown, buttonShown;
        float timeScale;
        bool pauses;
    };
    // Pausing needs both a visible pause button and running time. The last row has the button but
    // scale 0, so it must not open the panel over the tutorial's own stop.
    for (Case c : {Case{"playing", false, true, 1.0f, true}, Case{"already paused", true, false, 0.0f, false},
                   Case{"button hidden by her death", false, false, 1.0f, false},
                   Case{"a tutorial panel holds the game", false, true, 0.0f, false}}) {
        panel->SetActive(c.panelShown);
        button->SetActive(c.buttonShown);
        world.engine().SetTimeScale(c.timeScale);
        // The cases share one sound whose count keeps growing, so each compares with the count
        // before its own step.
        const int clicks = sound->playCount();

        world.engine().SetApplicationPaused(true);
        EXPECT_EQ(world.engine().timeScale(), c.pauses ? 0.0f : c.timeScale) << c.state;
        EXPECT_EQ(panel->activeSelf(), c.panelShown || c.pauses) << c.state;
        EXPECT_EQ(sound->playCount(), clicks + (c.pauses ? 1 : 0)) << c.state;

        // Coming back leaves everything as it is.
        world.engine().SetApplicationPaused(false);
        world.Step();
        EXPECT_EQ(world.engine().timeScale(), c.pauses ? 0.0f : c.timeScale) << c.state;
        EXPECT_EQ(panel->activeSelf(), c.panelShown || c.pauses) << c.state;
    }
}

// The battle's own start sets time running; a loss reported while it loaded still pauses it.
TEST(PauseLoadingTest, LookingAwayBeforeTheBattleStartsPausesItAtTheStart) {
    // The fixture is not used because its SetUp already runs a frame, and this test needs the
    // moment before the first one.
    TestWorld world;
    GameObject* panel = world.Create("PausePanel");
    panel->SetActive(false);
    GameObject* button = world.Create("PauseButton");
    auto* pause = world.Create("Canvas")->AddComponent<Pause>();
    pause->pausepanel = panel;
    pause->pausebutton = button;
    world.scene().SpawnAll();
    world.engine().SetApplicationPaused(true);
    // The loss of focus is only remembered at this point; the first frame below turns it into a
    // pause.
    EXPECT_FALSE(panel->activeSelf());
    world.Step();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(button->activeSelf());
    EXPECT_EQ(world.engine().timeScale(), 0.0f);
}

TEST_F(PauseTest, MissingObjectsAreSkipped) {
    for (GameObject* go : {panel, button, coins, &sound->gameObject()}) world.scene().Destroy(go);
    // The frame lets the destruction finish, and the notes it causes are then cleared. From here
    // the component has no panel, button, coins or sound, yet time must still stop and resume.
    world.Step();
    events.clear();
    pause->Pause1();
    EXPECT_EQ(world.engine().timeScale(), 0.0f);
    pause->Refresh();
    EXPECT_EQ(world.engine().timeScale(), 1.0f);
    EXPECT_TRUE(events.empty());
}

}  // namespace
