// The battle scene as authored: it loads cleanly, carries what the behaviours
// look for by name, and a minute on the autopilot is a real fight: enemies come,
// fall, give experience, and the progress lands in the store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "abilities/Controll.h"
#include "abilities/Levitate.h"
#include "abilities/SpellButtonHud.h"
#include "abilities/StaffScript.h"
#include "abilities/StaffScriptBall.h"
#include "app/Autopilot.h"
#include "app/BattleReport.h"
#include "combat/AttackTrigger.h"
#include "combat/CombatLog.h"
#include "combat/Damage.h"
#include "combat/EnemyHealth.h"
#include "combat/ManaRegenZone.h"
#include "combat/ManaScript.h"
#include "combat/PlayerAttack.h"
#include "economy/Inventory.h"
#include "enemies/MobStatUpgrader.h"
#include "flow/CameraBounds.h"
#include "flow/CameraFollow.h"
#include "flow/HeroineFlesh.h"
#include "flow/Languages.h"
#include "flow/Pause.h"
#include "flow/SceneLoaderOLD.h"
#include "frontend/InputRouter.h"
#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PlatformerController.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"
#include "platform/presentation/Rendering.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "platform/services/SceneManager.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Input.h"
#include "platform/ui/Ui.h"
#include "progress/Levels.h"
#include "spawning/Spawner.h"

using namespace es::platform;
using es::app::Autopilot;
using es::app::BattleReport;

namespace {

constexpr int kBattleIndex = 1;
// Sixty frames make one second, so the frame counts in the tests below can be read as time: 90
// frames are 1.5 seconds.
constexpr float kFrame = 1.0f / 60.0f;

/// An engine that builds scenes from the game's assets, as the app does.
std::unique_ptr<Engine> MakeEngine(std::unique_ptr<ProgressStore> store, uint64_t seed) {
    // The random source is seeded, so a test draws the same sequence of numbers on each run.
    auto engine = std::make_unique<Engine>(std::move(store), std::make_unique<SeededRandom>(seed));
    // SceneManager calls this with a build index when a scene is to be opened. A scene that loaded
    // with errors is given as null, so it does not become the current scene half built.
    engine->Get<SceneManager>().SetFactory([](Engine& e, int index) -> std::unique_ptr<Scene> {
        SceneLoadResult loaded = SceneLoader(e).LoadBuildIndex(index);
        return loaded.ok() ? std::move(loaded.scene) : nullptr;
    });
    return engine;
}

// Goes to the loader directly and not through the factory, so the caller gets the error texts and
// not just a null scene.
SceneLoadResult LoadBattle(Engine& engine) {
    return SceneLoader(engine).LoadBuildIndex(kBattleIndex);
}

// Each test gets its own engine, an empty store in memory and the battle loaded from the assets,
// so nothing one test does to the scene or the progress reaches the next.
class BattleSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine = MakeEngine(ProgressStore::InMemory(), 1);
        SceneLoadResult loaded = LoadBattle(*engine);
        // Every load error is reported on its own, even when a scene came back. These failures do
        // not stop the set-up; the missing scene on the next line does.
        for (const std::string& e : loaded.errors) ADD_FAILURE() << e;
        ASSERT_TRUE(loaded.scene);
        engine->SetScene(std::move(loaded.scene));
    }

    Scene& scene() { return *engine->scene(); }
    // Takes the path from the root and also finds objects that are switched off, which the tests
    // of the hidden panels depend on.
    GameObject* Find(const std::string& path) { return scene().FindAnyByPath(path); }

    // Owns the scene and everything in it; the raw pointers the tests take are good only while
    // that scene and their object exist.
    std::unique_ptr<Engine> engine;
};

TEST_F(BattleSceneTest, IsBuildIndexOneAndNamedBattle) {
    EXPECT_EQ(scene().name(), "battle");
    EXPECT_EQ(scene().buildIndex(), kBattleIndex);
}

TEST_F(BattleSceneTest, TheHeroineCarriesHerBehavioursAndTheStrikeRegion) {
    GameObject* heroine = scene().Find("Character");
    ASSERT_TRUE(heroine);
    EXPECT_EQ(heroine->tag(), "Player");
    EXPECT_TRUE(heroine->GetComponent<PlatformerController>());
    EXPECT_TRUE(heroine->GetComponent<es::game::Levels>());
    EXPECT_TRUE(heroine->GetComponent<es::game::Damage>());
    EXPECT_TRUE(heroine->GetComponent<es::game::ManaScript>());
    EXPECT_TRUE(heroine->GetComponent<es::game::PlayerAttack>());
    GameObject* strike = scene().Find("CharactersAttack");
    ASSERT_TRUE(strike);
    // As a child of the heroine the strike region moves with her.
    EXPECT_EQ(strike->parent(), heroine);
    EXPECT_EQ(strike->tag(), "PlayersAttack");
    EXPECT_TRUE(strike->GetComponent<es::game::AttackTrigger>());
}

// These objects are found by name at run time, so a rename in the scene file would break the
// behaviours without any error from the compiler.
TEST_F(BattleSceneTest, TheMeetingPointsAreWhereTheBehavioursLookForThem) {
    GameObject* canvas = scene().Find("Canvas");
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->GetComponent<es::game::MobStatUpgrader>());
    EXPECT_TRUE(canvas->GetComponent<es::game::Inventory>());
    EXPECT_TRUE(canvas->GetComponent<es::game::Pause>());
    EXPECT_TRUE(canvas->GetComponent<es::game::SceneLoaderOLD>());
    GameObject* zone = scene().Find("ManaRegenZone");
    ASSERT_TRUE(zone);
    EXPECT_TRUE(zone->GetComponent<es::game::ManaRegenZone>());
    GameObject* camera = scene().Find("Main Camera");
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->GetComponent<Camera>());
    EXPECT_TRUE(camera->GetComponent<Animator>()) << "hits on the heroine shake it";
    EXPECT_TRUE(camera->GetComponent<es::game::CameraFollow>());
}

TEST_F(BattleSceneTest, EverySoundTheBehavioursPlayHasItsSource) {
    // A missing object ends the test at its name, since nothing can be asked of it; a missing
    // AudioSource is noted and the loop goes on.
    for (const char* name :
         {"ButtonSound",      "BlockSound",    "CritSound",     "BaseAttack",    "BaseCopyAttack",
          "FireBall",         "Explosion",     "AirAttackCast", "AirAttackHit",  "ControlSpellCast",
          "LevitationCast",   "KnightFall",    "KnightJump",    "KnightAttack",  "BatAttack",
          "BossAttack",       "KnightDeath",   "KnightGetHit1", "KnightGetHit2", "KnightGetHit3",
          "BatDeath",         "BatGetHit",     "BossDeath",     "BossGetHit",    "InventoryOpening",
          "InventoryClosing", "PotionDrinking"}) {
        GameObject* go = scene().Find(name);
        ASSERT_TRUE(go) << name;
        EXPECT_TRUE(go->GetComponent<AudioSource>()) << name;
    }
}

TEST_F(BattleSceneTest, TheOnScreenControlsDriveTheHeroine) {
    Button* left = Find("Canvas/Controls/Left")->GetComponent<Button>();
    Button* right = Find("Canvas/Controls/Right")->GetComponent<Button>();
    Button* jump = Find("Canvas/Controls/Jump")->GetComponent<Button>();
    Button* strike = Find("Canvas/Controls/Attack")->GetComponent<Button>();
    // All four are checked at once, because every line after this uses the pointers.
    ASSERT_TRUE(left && right && jump && strike);
    EXPECT_EQ(left->horizontal, -1.0f);
    EXPECT_EQ(right->horizontal, 1.0f);
    // The jump control works through a named input button, the strike through a call in onClick,
    // so the two are checked differently.
    EXPECT_EQ(jump->inputButton, "Jump");
    ASSERT_EQ(strike->onClick.size(), 1u);
    EXPECT_EQ(strike->onClick[0].op, "Attack");
    // CheckEventCall returns an empty string when it finds nothing wrong with the call, and a
    // message otherwise.
    EXPECT_EQ(CheckEventCall(strike->onClick[0]), "");
    // Each control is what a finger on its spot of the screen presses.
    for (Button* b : {left, right, jump, strike}) {
        Rect r = b->GetComponent<UiRect>()->CanvasRect();
        // The centre of each control is looked up as a touch would be, so a control that lies
        // under another button fails here even if it is set up well itself.
        EXPECT_EQ(FindButtonAt(scene(), r.Center()), b) << b->gameObject().name();
    }
}

TEST_F(BattleSceneTest, SpawnPointsGrowFromSingleKnightsToMixedWaves) {
    std::vector<es::game::Spawner*> spawners = scene().FindObjectsOfType<es::game::Spawner>();
    ASSERT_GE(spawners.size(), 2u);
    for (const es::game::Spawner* s : spawners) {
        EXPECT_GT(s->Spawn1Times, 0) << "the first waves are single knights";
        EXPECT_GT(s->Spawn6Times, 0) << "the mixed waves never run out";
        EXPECT_TRUE(s->StarterKnight);
        // Goes over the addresses of the spawner's own fields, so the templates are looked at in
        // place and not copied.
        for (const TemplateRef* t : {&s->SimpleKnight, &s->AttackKnight, &s->TankKnight, &s->RegenKnight,
                                     &s->FastKnight, &s->BatSimple, &s->BatAttacker, &s->BatTank})
            EXPECT_TRUE(*t);
    }
}

TEST_F(BattleSceneTest, ThePanelsWaitHiddenAndTheirButtonsLeadToScenes) {
    for (const char* panel : {"Canvas/PausePanel", "Canvas/GameOverPanel", "Canvas/RevivePanel",
                              "Canvas/VideoPanel", "Canvas/LoadingScreen"}) {
        ASSERT_TRUE(Find(panel)) << panel;
        // Asks for the panel's own switch. The state in the hierarchy would also be false if only
        // a parent were off, and would hide a panel left on.
        EXPECT_FALSE(Find(panel)->activeSelf()) << panel;
    }
    for (const char* path :
         {"Canvas/PauseButton", "Canvas/PausePanel/ResumeButton", "Canvas/PausePanel/RestartButton",
          "Canvas/PausePanel/MenuButton", "Canvas/GameOverPanel/NewBattleButton",
          "Canvas/GameOverPanel/MenuButton", "Canvas/GameOverPanel/DoubleCrystals/DoubleCrystalsButton",
          "Canvas/RevivePanel/ReviveButton", "Canvas/VideoPanel/VideoCloseButton"}) {
        GameObject* go = Find(path);
        ASSERT_TRUE(go) << path;
        const Button* b = go->GetComponent<Button>();
        ASSERT_TRUE(b) << path;
        // Needed before the loop: with no calls at all the loop would check nothing and the button
        // would pass.
        ASSERT_FALSE(b->onClick.empty()) << path;
        for (const EventCall& call : b->onClick) EXPECT_EQ(CheckEventCall(call), "") << path;
    }
}

// She is brought to full speed and killed with a strike under way; then attacks and hits go on for
// two seconds, and none of it may move her, open the strike region or sound the swing.
TEST_F(BattleSceneTest, ADeadHeroineNeitherWalksJumpsNorStrikes) {
    GameObject* heroine = scene().Find("Character");
    auto* damage = heroine->GetComponent<es::game::Damage>();
    auto* attack = heroine->GetComponent<es::game::PlayerAttack>();
    auto* body = heroine->GetComponent<Rigidbody2D>();
    auto* region = Find("Character/CharactersAttack")->GetComponent<Collider2D>();
    GameObject* right = Find("Canvas/Controls/Right");
    GameObject* jump = Find("Canvas/Controls/Jump");
    GameObject* strike = Find("Canvas/Controls/Attack");
    // One frame first, so the scene has begun to run before the controls are touched.
    engine->RunFrame(kFrame);
    // PressButton holds the control down, so she keeps running through the next half second;
    // ClickButton below is a single tap.
    ASSERT_TRUE(PressButton(right));
    for (int i = 0; i < 30; ++i) engine->RunFrame(kFrame);
    // Makes sure she really was running; otherwise the check at the end that she has stopped would
    // prove nothing.
    ASSERT_GT(body->velocity.x, 10.0f);

    // A strike and the fatal blow land in the same frame.
    ASSERT_TRUE(ClickButton(strike));
    // Far more than any health she has here, and the value still ends at 0 and not below it, as
    // checked further down.
    damage->ChangeHealth(-1.0e6f);
    engine->RunFrame(kFrame);
    EXPECT_FALSE(region->enabled());
    EXPECT_FALSE(Find("Canvas/Controls")->activeInHierarchy());
    // The held control has to let go when it is hidden, or the input would go on pushing her to
    // the right after her death.
    EXPECT_FALSE(right->GetComponent<Button>()->pressed());
    for (GameObject* control : {right, jump, strike}) EXPECT_FALSE(PressButton(control)) << control->name();

    // Two seconds later the death has run its course; nothing she was asked to do happened.
    for (int i = 0; i < 130; ++i) {
        // Calls the component itself, since the button is hidden by now. So PlayerAttack has to
        // refuse by itself; it is asked 13 times, at i = 0, 10 and so on to 120.
        if (i % 10 == 0) attack->Attack();
        if (i % 30 == 0) damage->ChangeHealth(-10.0f);  // hits keep landing and stay at 0
        engine->RunFrame(kFrame);
        // Looked at in every frame, because a region open for a frame or two would be missed by a
        // single check at the end.
        ASSERT_FALSE(region->enabled()) << "frame " << i;
    }
    EXPECT_EQ(damage->currenthealth, 0.0f);
    EXPECT_TRUE(damage->killed);
    EXPECT_TRUE(Find("Canvas/GameOverPanel")->activeInHierarchy());
    EXPECT_EQ(engine->Get<Input>().horizontal(), 0.0f);
    // Her speed runs out and need not be exactly zero, so the check leaves a small margin.
    EXPECT_LT(std::abs(body->velocity.x), 1.0f);
    // Counts from the start of the test, so the tap made in the frame of her death must not have
    // sounded either.
    EXPECT_EQ(scene().Find("BaseAttack")->GetComponent<AudioSource>()->playCount(), 0);
}

TEST_F(BattleSceneTest, HerBodyIsLaidWhereSheFellAndTheGameOverTakesTheCountersAway) {
    GameObject* heroine = scene().Find("Character");
    auto* damage = heroine->GetComponent<es::game::Damage>();
    engine->RunFrame(kFrame);
    // She is moved away from her starting place, so a body that stayed where the scene puts it
    // would not pass the check below.
    heroine->transform().SetPosition({150.0f, 8.0f, 0.0f});
    damage->ChangeHealth(-1.0e6f);  // no crystals for a revive: the battle is over
    GameObject* body = scene().FindAnyByPath("CharacterFlesh");
    ASSERT_NE(body, nullptr);
    // Stops at the first frame in which the body shows, at most 2.5 seconds later, so the two
    // places are compared right when it is laid down.
    for (int i = 0; i < 150 && !body->activeSelf(); ++i) engine->RunFrame(kFrame);
    ASSERT_TRUE(body->activeSelf());
    EXPECT_TRUE(Find("Canvas/GameOverPanel")->activeInHierarchy());
    EXPECT_NEAR(body->transform().position().x, heroine->transform().position().x, 0.5f);
    // Her own picture goes when the body appears; otherwise both would be seen in one place.
    EXPECT_FALSE(heroine->GetComponent<SpriteRenderer>()->enabled());
    EXPECT_FALSE(heroine->GetComponent<PlatformerController>()->useInput);

    // A little over three seconds, time for the body to drop and settle.
    for (int i = 0; i < 200; ++i) engine->RunFrame(kFrame);
    // The body loses its Rigidbody2D once it is at rest, so physics no longer moves it.
    EXPECT_EQ(body->GetComponent<Rigidbody2D>(), nullptr) << "settled where it lies";
    EXPECT_LT(std::abs(body->transform().position().y - 2.5f), 1.0f) << "on the ground";
    EXPECT_FALSE(Find("Canvas/Coins")->activeSelf());
    EXPECT_FALSE(Find("Canvas/PauseButton")->activeSelf());
    EXPECT_TRUE(Find("Canvas/GameOverPanel")->activeInHierarchy());
}

TEST_F(BattleSceneTest, HerDeathClearsTheFieldOfEnemiesAndLeavesHerAndHerLootWhereTheyLie) {
    GameObject* heroine = scene().Find("Character");
    auto* damage = heroine->GetComponent<es::game::Damage>();
    engine->RunFrame(kFrame);
    heroine->transform().SetPosition({150.0f, 8.0f, 0.0f});
    AssetDb& db = engine->Get<AssetDb>();
    // The knight stands 250 units from her, so the clearing has to reach far beyond the place
    // where she fell. The nugget is 50 units away, nearer than the knight, and must still be left.
    scene().Instantiate(db.LoadTemplate("enemies/SimpleKnight").templ, {400.0f, 10.0f, 0.0f},
                        Rotation::Identity());
    scene().Instantiate(db.LoadTemplate("pickups/GoldNugget").templ, {200.0f, 2.0f, 0.0f},
                        Rotation::Identity());
    for (int i = 0; i < 5; ++i) engine->RunFrame(kFrame);
    // Shows the knight was there before her death, so that its absence afterwards means something.
    ASSERT_NE(scene().Find("SimpleKnight"), nullptr);

    damage->ChangeHealth(-1.0e6f);
    for (int i = 0; i < 5; ++i) engine->RunFrame(kFrame);
    // This object of the level is switched on by her death.
    EXPECT_TRUE(Find("Level/DeathClear")->activeInHierarchy());
    EXPECT_EQ(scene().Find("SimpleKnight"), nullptr);
    EXPECT_NE(scene().Find("GoldNugget"), nullptr);
    EXPECT_NEAR(heroine->transform().position().x, 150.0f, 2.0f);
    EXPECT_NE(scene().Find("Level/Ground"), nullptr);
}

TEST_F(BattleSceneTest, WhatFallsOutOfTheLevelIsGoneAndSheIsPutBackOnTheSafePoint) {
    GameObject* heroine = scene().Find("Character");
    engine->RunFrame(kFrame);
    heroine->transform().SetPosition({300.0f, -50.0f, 0.0f});  // under the ground
    for (int i = 0; i < 5; ++i) engine->RunFrame(kFrame);
    // Read from the scene, so the safe point can be moved in the level without a change here.
    const Vec3 safe = Find("Level/SafePoint")->transform().position();
    EXPECT_NEAR(heroine->transform().position().x, safe.x, 1.0f);
    // She was put at -50, so a height above 0 shows she was lifted back over the ground and not
    // only moved sideways.
    EXPECT_GT(heroine->transform().position().y, 0.0f);
}

// The hold works on the x axis only: at each end the camera stops at a fixed place while its
// height goes on following her.
TEST_F(BattleSceneTest, TheCameraIsHeldInsideTheWallsAtTheLevelsEnds) {
    GameObject* heroine = scene().Find("Character");
    GameObject* camera = scene().Find("Main Camera");
    auto* hold = camera->GetComponent<es::game::CameraBounds>();
    ASSERT_NE(hold, nullptr);
    engine->RunFrame(kFrame);
    EXPECT_FALSE(hold->enabled()) << "she starts in the open middle";
    // She stands at 820, and the camera has to stop at 785, 35 units short of her.
    heroine->transform().SetPosition({820.0f, 8.0f, 0.0f});
    for (int i = 0; i < 3; ++i) engine->RunFrame(kFrame);
    EXPECT_TRUE(hold->enabled());
    EXPECT_FLOAT_EQ(camera->transform().position().x, 785.0f);
    // The height keeps its usual distance of 22 above her while the hold is on.
    EXPECT_NEAR(camera->transform().position().y, heroine->transform().position().y + 22.0f, 0.01f);
    // The other end: from -140 the camera is kept at -101, 39 units to her right.
    heroine->transform().SetPosition({-140.0f, 8.0f, 0.0f});
    for (int i = 0; i < 3; ++i) engine->RunFrame(kFrame);
    EXPECT_FLOAT_EQ(camera->transform().position().x, -101.0f);
}

// The boss is found through its mark: the object tagged BossMark is a child of the boss, so the
// test goes from the tag to the parent.
TEST_F(BattleSceneTest, TheBossLairSendsItsWardenWhenSheFirstWalksInAndItsMarkerDiesWithIt) {
    GameObject* heroine = scene().Find("Character");
    GameObject* point = Find("Bosses/BossLair/BossSpawnPoint");
    ASSERT_NE(point, nullptr);
    engine->RunFrame(kFrame);
    // No mark in the scene yet, so the one found later comes from her walk into the lair.
    EXPECT_EQ(scene().FindWithTag("BossMark"), nullptr);
    heroine->transform().SetPosition({700.0f, 8.0f, 0.0f});
    for (int i = 0; i < 3; ++i) engine->RunFrame(kFrame);
    GameObject* mark = scene().FindWithTag("BossMark");
    ASSERT_NE(mark, nullptr);
    GameObject* boss = mark->parent();
    EXPECT_EQ(boss->name(), "BossKnight");
    // Compared with the spawn point as it stands in the scene, so the lair can be moved without a
    // change here.
    EXPECT_NEAR(boss->transform().position().x, point->transform().position().x, 1.0f);
    auto* health = boss->GetComponent<es::game::EnemyHealth>();
    ASSERT_NE(health, nullptr);
    EXPECT_TRUE(health->BossSound);

    // Health is set to 0 directly; within three frames the mark has to be gone.
    health->currenthealth = 0.0f;
    for (int i = 0; i < 3; ++i) engine->RunFrame(kFrame);
    EXPECT_EQ(scene().FindWithTag("BossMark"), nullptr) << "the rolls may bring another from now on";
}

TEST_F(BattleSceneTest, TheThicketFadesWhileSheIsBehindItAndComesBack) {
    GameObject* heroine = scene().Find("Character");
    auto* thicket = Find("Foreground/Thicket")->GetComponent<SpriteRenderer>();
    engine->RunFrame(kFrame);
    heroine->transform().SetPosition({110.0f, 8.0f, 0.0f});
    // A second and a half for the fade. The limits below, 0.2 and 0.95, leave room for a colour
    // that nears its end value slowly.
    for (int i = 0; i < 90; ++i) engine->RunFrame(kFrame);
    EXPECT_LT(thicket->color.a, 0.2f);
    // Far from the thicket, so the same time must bring the colour back.
    heroine->transform().SetPosition({300.0f, 8.0f, 0.0f});
    for (int i = 0; i < 90; ++i) engine->RunFrame(kFrame);
    EXPECT_GT(thicket->color.a, 0.95f);
}

// Every button of the pause and game-over panels has a key.
TEST(BattleSceneKeysTest, ThePauseAndGameOverPanelsAnswerTheKeyboard) {
    // One way through the panels: the keys pressed in turn, then the scene and the time scale they
    // must lead to.
    struct Case {
        const char* name;
        bool dead;  // the game-over panel instead of the pause panel
        std::vector<const char*> keys;
        int sceneAfter;  // -1: the battle goes on
        float timeScaleAfter;
    };
    // Two examples: Escape alone leaves the battle in place with time at 0; Escape and then R
    // opens scene 1 again with time back at 1. Each case starts with its own engine, so their
    // order does not matter.
    const Case cases[] = {
        {"pause", false, {"Escape"}, -1, 0.0f},       {"resume", false, {"Escape", "Escape"}, -1, 1.0f},
        {"restart", false, {"Escape", "R"}, 1, 1.0f}, {"menu from pause", false, {"Escape", "M"}, 0, 1.0f},
        {"new battle", true, {"Return"}, 1, 1.0f},    {"new battle by R", true, {"R"}, 1, 1.0f},
        {"menu after death", true, {"M"}, 0, 1.0f},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Engine> engine = MakeEngine(ProgressStore::InMemory(), 1);
        // Opened through SceneManager and not by LoadBattle, the same way the restart and menu
        // keys reach their scenes.
        ASSERT_EQ(engine->Get<SceneManager>().OpenScene(kBattleIndex), "") << c.name;
        es::frontend::InputRouter keyboard(*engine);
        ASSERT_EQ(keyboard.LoadKeyFile((DefaultAssetsDir() / "settings" / "keys.json").string()), "");
        keyboard.BindDefaultKeys();
        engine->RunFrame(kFrame);
        // Kept to tell this scene from the next one. A restart opens build index 1 again, so the
        // index alone could not show that anything happened. Once the scene has changed, the
        // pointer may only be compared and not followed.
        Scene* battle = engine->scene();
        if (c.dead) {
            battle->Find("Character")->GetComponent<es::game::Damage>()->ChangeHealth(-1.0e6f);
            // A little over two seconds for the death to run its course; the keys of the game-over
            // panel are tried only once it is up.
            for (int i = 0; i < 130; ++i) engine->RunFrame(kFrame);
            ASSERT_TRUE(battle->FindAnyByPath("Canvas/GameOverPanel")->activeInHierarchy()) << c.name;
        }
        for (const char* key : c.keys) {
            keyboard.KeyDown(key);
            keyboard.KeyUp(key);
            // A frame after each key, so the effect of the first is in place when the second
            // comes: the second Escape must meet an open pause panel.
            engine->RunFrame(kFrame);
        }
        if (c.sceneAfter < 0) {
            EXPECT_EQ(engine->scene(), battle) << c.name;
            // The panel must be open exactly when time stands still: open in the pause case,
            // closed after resuming.
            EXPECT_EQ(battle->FindAnyByPath("Canvas/PausePanel")->activeSelf(), c.timeScaleAfter == 0.0f)
                << c.name;
        } else {
            // The change of scene need not happen in the frame of the key press, so up to ten
            // frames are allowed. The loop ends as soon as another scene is there.
            for (int i = 0; i < 10 && engine->scene() == battle; ++i) engine->RunFrame(kFrame);
            ASSERT_NE(engine->scene(), battle) << c.name;
            EXPECT_EQ(engine->scene()->buildIndex(), c.sceneAfter) << c.name;
        }
        // Matters most for the ways out of the pause: a time scale left at 0 would carry over and
        // freeze the scene that follows.
        EXPECT_EQ(engine->timeScale(), c.timeScaleAfter) << c.name;
    }
}

// ---- a minute of battle ---------------------------------------------------------------

TEST_F(BattleSceneTest, TheSpellButtonsCastThroughTheHeroinesCastersAndShowTheirCost) {
    // One row per spell: its button, the component on the heroine that the button calls, the key
    // that presses it and the cost written on it.
    struct SpellButton {
        const char* path;
        const char* caster;
        const char* key;
        const char* cost;
    };
    GameObject* heroine = Find("Character");
    // The table gives the numbers as the text on the button, so a change of a spell's cost in the
    // scene has to be made here too. The order of the rows is used again below, where the buttons
    // are taken by index.
    const SpellButton buttons[] = {{"Canvas/Controls/FireBallButton", "StaffScriptBall", "K", "3"},
                                   {"Canvas/Controls/RainButton", "StaffScript", "L", "10"},
                                   {"Canvas/Controls/LevitationButton", "Levitate", "O", "35"},
                                   {"Canvas/Controls/ControlButton", "Controll", "P", "20"}};
    es::frontend::InputRouter keys(*engine);
    keys.BindDefaultKeys();
    engine->RunFrame(kFrame);
    for (const SpellButton& sb : buttons) {
        GameObject* go = Find(sb.path);
        ASSERT_TRUE(go) << sb.path;
        Button* b = go->GetComponent<Button>();
        // Exactly one call: a second entry in onClick would also run on each press. The lines
        // below read entry 0.
        ASSERT_EQ(b->onClick.size(), 1u);
        // The target must be the heroine of this scene and not just an object of the same type.
        EXPECT_EQ(b->onClick[0].target.get(), heroine);
        EXPECT_EQ(b->onClick[0].component, sb.caster);
        EXPECT_EQ(CheckEventCall(b->onClick[0]), "");
        EXPECT_EQ(FindButtonAt(scene(), go->GetComponent<UiRect>()->CanvasRect().Center()), b) << sb.path;
        // No frame runs between key down and key up, so the button has to show as pressed as soon
        // as the key goes down.
        keys.KeyDown(sb.key);
        EXPECT_TRUE(b->pressed()) << sb.key;
        keys.KeyUp(sb.key);
        const auto* label = go->FindChild("Label")->GetComponent<es::game::Languages>();
        ASSERT_TRUE(label);
        EXPECT_FALSE(label->Ukr.empty() || label->Rus.empty());
        EXPECT_EQ(go->FindChild("Cost")->GetComponent<Text>()->text, sb.cost);
        // She has spent nothing yet, so even the dearest spell, at 35, must show as affordable.
        EXPECT_TRUE(go->GetComponent<es::game::SpellButtonHud>()->enoughMana);
    }
    // Each caster locks its own button while it casts.
    EXPECT_EQ(heroine->GetComponent<es::game::StaffScriptBall>()->ToDisableWhileCast.get(),
              Find(buttons[0].path)->GetComponent<Button>());
    EXPECT_EQ(heroine->GetComponent<es::game::StaffScript>()->ToDisableWhileCast.get(),
              Find(buttons[1].path)->GetComponent<Button>());
    EXPECT_EQ(heroine->GetComponent<es::game::Levitate>()->ToDisableWhileCast.get(),
              Find(buttons[2].path)->GetComponent<Button>());
    EXPECT_EQ(heroine->GetComponent<es::game::Controll>()->ToDisableWhileCast.get(),
              Find(buttons[3].path)->GetComponent<Button>());
    // Leaves no key held when the router goes away.
    keys.ReleaseAll();
}

// Runs 60 simulated seconds against a real database file, closes it and opens it again, so both
// the fight and the saving are checked. The limits are kept low: they ask that each thing
// happened, not how often.
TEST(BattleSceneRunTest, AMinuteOnTheAutopilotKillsEnemiesAndSavesTheProgress) {
    // The process id keeps two test processes from sharing one database.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("emberstaff-battle-" + std::to_string(::getpid()) + ".sqlite");
    // A file left by an earlier run with the same id would bring its progress along and could make
    // the checks pass for the wrong reason.
    std::filesystem::remove(file);
    {
        ProgressStore::OpenResult opened = ProgressStore::Open(file);
        ASSERT_TRUE(opened.store) << opened.error;
        // The engine takes over the store, so the store lives until the end of this block; that is
        // why the file is reopened outside it.
        std::unique_ptr<Engine> engine = MakeEngine(std::move(opened.store), 7);
        SceneLoadResult loaded = LoadBattle(*engine);
        ASSERT_TRUE(loaded.ok());
        engine->SetScene(std::move(loaded.scene));

        Autopilot pilot;
        BattleReport report;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            // The order within a frame: the report looks at what the last frame left, the pilot
            // presses its controls, then the frame runs with those presses.
            report.Observe(*engine);
            pilot.Step(*engine);
            engine->RunFrame(kFrame);
        }
        // The look that takes in the last frame, which the loop leaves unseen.
        report.Observe(*engine);

        EXPECT_GT(report.waves(), 0);
        EXPECT_GT(report.created(), 0);
        EXPECT_GT(report.killed(), 0);
        EXPECT_GT(report.experience(), 0.0);
        EXPECT_GT(pilot.presses().strikes, 0);
        // She fights with her spells too, and they finish enemies off.
        const es::game::CombatLog& log = engine->Get<es::game::CombatLog>();
        EXPECT_GT(pilot.presses().fireballs, 0);
        EXPECT_GT(log.of(es::game::DamageKind::Fireball).casts, 0);
        EXPECT_GT(log.SpellDamage(), 0.0);
        // The kills of both spells are added, so it does not matter which of them finished an
        // enemy.
        EXPECT_GT(log.of(es::game::DamageKind::Fireball).kills + log.of(es::game::DamageKind::Rain).kills, 0);
        const ProgressStore& store = engine->store();
        // Either sign of progress will do: a level above 1, or experience towards the next one.
        EXPECT_TRUE(store.GetInt("lvl", 0) > 1 || store.GetFloat("currentExp", 0.0f) > 0.0f);
        // Called while the store is still open and before the file is read again below.
        engine->Shutdown();
    }
    // What the battle gained is in the file, not only in memory.
    ProgressStore::OpenResult reopened = ProgressStore::Open(file);
    ASSERT_TRUE(reopened.store) << reopened.error;
    const ProgressStore& saved = *reopened.store;
    // The default of 0 would fail here, so this also shows that a level was written at all.
    EXPECT_GE(saved.GetInt("lvl", 0), 1);
    EXPECT_TRUE(saved.GetInt("lvl", 0) > 1 || saved.GetFloat("currentExp", 0.0f) > 0.0f);
    EXPECT_TRUE(saved.HasKey("BaseAttack"));
    // Closes the database before its files are removed.
    reopened.store.reset();
    std::filesystem::remove(file);
    // SQLite can keep these two files beside the database when it writes through a log. Removing
    // one that does not exist is no error.
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
}

}  // namespace
