// The tutorial scene as authored: the guide finds every object it shows, each
// fight waits hidden, the zones come in the order the panels tell them, and the
// whole tutorial plays headless to its end and leads on to the battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/SimRun.h"
#include "app/TutorialPilot.h"
#include "flow/GuideScript.h"
#include "frontend/InputRouter.h"
#include "platform/data/AssetDb.h"
#include "platform/services/SceneManager.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"

using namespace es::platform;
using es::game::GuideScript;

namespace {

// The tutorial's place in the build table, the same number that scene loading and the simulation
// options take.
constexpr int kTutorialIndex = 7;

// Loads the tutorial scene into a fresh engine but plays no frame, so the tests see objects as the
// scene file sets them up, before any script has had a frame to show or hide something.
class TutorialSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(ProgressStore::InMemory(), std::make_unique<SeededRandom>(1));
        SceneLoadResult loaded = SceneLoader(*engine).LoadBuildIndex(kTutorialIndex);
        // Every loading error is reported as a failure of its own before the assertion below stops
        // the setup, so one run shows all that is wrong with the scene.
        for (const std::string& e : loaded.errors) ADD_FAILURE() << e;
        ASSERT_TRUE(loaded.scene);
        engine->SetScene(std::move(loaded.scene));
        // The component belongs to the scene, which the engine now owns. The pointer is good only
        // while that scene stays in the engine.
        guide = engine->scene()->FindAnyByPath("GuideStaff")->GetComponent<GuideScript>();
        ASSERT_NE(guide, nullptr);
    }
    GameObject* Find(const std::string& path) { return engine->scene()->FindAnyByPath(path); }

    std::unique_ptr<Engine> engine;
    GuideScript* guide = nullptr;
};

TEST_F(TutorialSceneTest, EveryPanelWaitsHiddenWithAButtonThatClosesIt) {
    const GuideScript::Object* panels[] = {&guide->Melee,        &guide->DropInfo,  &guide->FireBall,
                                           &guide->Mana,         &guide->ManaBasement, &guide->Mine,
                                           &guide->Rain,         &guide->AirAttack, &guide->LevitationAndControl,
                                           &guide->GoldMine,     &guide->Potions,   &guide->Congratz};
    for (const GuideScript::Object* panel : panels) {
        ASSERT_TRUE(*panel);
        EXPECT_FALSE((*panel)->activeSelf()) << (*panel)->name();
        // An open panel stops the game's time, so one without a working button would leave the
        // player stuck. The button is looked up by name, and its click list must hold something.
        GameObject* ok = (*panel)->FindChild("OkButton");
        ASSERT_NE(ok, nullptr) << (*panel)->name();
        EXPECT_FALSE(ok->GetComponent<Button>()->onClick.empty()) << (*panel)->name();
    }
    ASSERT_TRUE(guide->BlockingPanel);
    EXPECT_FALSE(guide->BlockingPanel->activeSelf());
    // The skip button stays reachable over the blocking panel: it is drawn after it.
    GameObject* skip = Find("Canvas/Guide/SkipButton");
    ASSERT_NE(skip, nullptr);
    const auto& siblings = skip->parent()->children();
    // Positions in the parent's list are compared, and a higher one is drawn later. If the
    // blocking panel had another parent, the search would give the end of the list, a position
    // above any real one, and the test would fail as it should.
    EXPECT_GT(std::find(siblings.begin(), siblings.end(), skip) - siblings.begin(),
              std::find(siblings.begin(), siblings.end(), guide->BlockingPanel.get()) - siblings.begin());
}

TEST_F(TutorialSceneTest, ControlsAndLaterFightsAreHiddenUntilTheirStep) {
    for (const GuideScript::Object* hidden :
         {&guide->MeleeButton, &guide->FireBallButton, &guide->RainButton, &guide->MineButton,
          &guide->AirAttackButton, &guide->LevitationButton, &guide->ControlButton, &guide->PotionsButton,
          &guide->SecondMob1, &guide->ThirdMob1, &guide->ForthMob6, &guide->FifthMob6, &guide->SixthMob6}) {
        if (!*hidden) continue;  // a control the game does not have yet
        EXPECT_FALSE((*hidden)->activeSelf()) << (*hidden)->name();
    }
    ASSERT_TRUE(guide->FirstMob);
    // The first fight is the exception: its enemy is there from the start, while the later ones
    // wait for their step.
    EXPECT_TRUE(guide->FirstMob->activeSelf());
    EXPECT_TRUE(guide->Left && guide->Right);
}

TEST_F(TutorialSceneTest, TheZonesComeInTheOrderOfThePanelsAndTheBlockHoldsBackTheRest) {
    std::vector<float> xs;
    // The names come from the autopilot's own list, so a zone renamed in the scene alone is caught
    // here before the autopilot fails to find it.
    for (const std::string& name : es::app::TutorialPilot::ZoneNames()) {
        GameObject* zone = Find("GuideZones/" + name);
        ASSERT_NE(zone, nullptr) << name;
        xs.push_back(zone->transform().position().x);
    }
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    ASSERT_TRUE(guide->Block);
    // Zones count from 0, so index 2 is the third zone, rain, and index 3 the fourth, the dive.
    // The block must stand strictly between them, or it would shut off a step too many or let the
    // player walk ahead.
    const float block = guide->Block->transform().position().x;
    EXPECT_GT(block, xs[2]) << "past the rain zone";
    EXPECT_LT(block, xs[3]) << "before the dive zone";
}

// Return answers a panel, and only a panel: a press too many must not skip the
// tutorial, which has a key of its own.
TEST(TutorialKeysTest, ReturnClosesThePanelAndTabSkipsTheTutorial) {
    constexpr float kFrame = 1.0f / 60.0f;
    auto engine = std::make_unique<Engine>(ProgressStore::InMemory(), std::make_unique<SeededRandom>(1));
    // Skipping the tutorial opens another scene, so the engine needs a way to load by index while
    // it runs. A scene that fails to load comes back as null.
    engine->Get<SceneManager>().SetFactory([](Engine& e, int index) -> std::unique_ptr<Scene> {
        SceneLoadResult loaded = SceneLoader(e).LoadBuildIndex(index);
        return loaded.ok() ? std::move(loaded.scene) : nullptr;
    });
    ASSERT_EQ(engine->Get<SceneManager>().OpenScene(kTutorialIndex), "");
    es::frontend::InputRouter keyboard(*engine);
    ASSERT_EQ(keyboard.LoadKeyFile((DefaultAssetsDir() / "settings" / "keys.json").string()), "");
    keyboard.BindDefaultKeys();
    // Kept to compare with the current scene later. Once the engine has moved on to another scene
    // it must not be used for anything else.
    Scene* tutorial = engine->scene();
    // The key goes down and up before the frame runs, and the single frame after it lets the game
    // react to the press.
    auto press = [&](const char* key) {
        keyboard.KeyDown(key);
        keyboard.KeyUp(key);
        engine->RunFrame(kFrame);
    };
    GameObject* melee = tutorial->FindAnyByPath("GuideStaff")->GetComponent<GuideScript>()->Melee.get();
    // The panel opens by itself some frames into the scene. The loop stops as soon as it shows and
    // gives up after 120 frames, two seconds, so a panel that never opens fails the test and does
    // not hang it.
    for (int i = 0; i < 120 && !melee->activeSelf(); ++i) engine->RunFrame(kFrame);
    ASSERT_TRUE(melee->activeSelf());
    // With the time scale at 0 the game stands still behind the panel. Frames are still played, so
    // key presses are handled, and closing the panel has to bring the scale back to 1.
    ASSERT_EQ(engine->timeScale(), 0.0f);

    press("Return");
    EXPECT_FALSE(melee->activeSelf());
    EXPECT_EQ(engine->timeScale(), 1.0f);
    // No panel is open now, so this press has nothing to answer. Ten more frames leave time for a
    // scene change to show itself, and neither the scene nor the Guided flag may have moved.
    press("Return");
    for (int i = 0; i < 10; ++i) engine->RunFrame(kFrame);
    EXPECT_EQ(engine->scene(), tutorial);
    EXPECT_EQ(es::game::keys::Guided.Get(engine->store(), 0), 0);

    press("Tab");
    // The flag is written within the frame of the key press, while the scene may take up to ten
    // more frames to change.
    EXPECT_EQ(es::game::keys::Guided.Get(engine->store(), 0), 1);
    for (int i = 0; i < 10 && engine->scene() == tutorial; ++i) engine->RunFrame(kFrame);
    ASSERT_NE(engine->scene(), tutorial);
    EXPECT_EQ(engine->scene()->buildIndex(), 1);
}

// The whole tutorial on the autopilot, from a fresh store: every panel in turn,
// "Guided" written, and the last panel's button opens the battle.
TEST(TutorialRunTest, TheAutopilotPlaysTheTutorialToItsEndAndGoesOnToTheBattle) {
    es::app::SimOptions options;
    options.assets = ES_ASSETS_DIR;
    options.scene = kTutorialIndex;
    // An upper limit and not the expected length: 900 seconds are 54,000 frames. A tutorial that
    // gets stuck ends here and fails the checks below.
    options.seconds = 900.0;
    options.json = true;
    std::ostringstream out, err;
    ASSERT_EQ(es::app::RunSim(options, out, err), 0) << err.str();
    const auto summary = es::app::Summary::parse(out.str());
    ASSERT_TRUE(summary.contains("tutorial")) << out.str();
    const auto& t = summary["tutorial"];
    EXPECT_EQ(t["finished"], true) << t.dump(2);
    EXPECT_EQ(t["guided"], 1);
    const std::vector<std::string> all = {"Melee", "DropInfo", "FireBall", "Mana", "ManaBasement", "Mine",
                                          "Rain", "AirAttack", "LevitationAndControl", "GoldMine", "Potions",
                                          "Congratz"};
    // Comparing whole lists checks the order as well as the names, so a panel that is missed,
    // repeated or shown too early fails.
    EXPECT_EQ(t["panels"].get<std::vector<std::string>>(), all);
    // The run began in the tutorial and the summary names the scene it ended in, which shows that
    // the last panel's button did lead on.
    EXPECT_EQ(summary["scene"], "battle");
    EXPECT_LT(summary["seconds"].get<double>(), 900.0) << "the run ends once the battle opens";
}

}  // namespace
