// The tutorial's guide: its panels open one after another by delays, deaths and
// zones, freeze the game while they are up, reveal their controls and enemies,
// and the last one (or the skip button) marks the tutorial done.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "combat/EnemyHealth.h"
#include "flow/GuideScript.h"
#include "flow/GuideTriggers.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Input.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"
#include "support/HeroineVitals.h"
#include "support/TestWorld.h"

using namespace es::platform;
using namespace es::game;
using es::test::HeroineVitals;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

// A guide with every object it shows and hides: the panels and pointers start
// hidden, the buttons too, as do the enemies of every fight after the first.
class GuideScriptTest : public ::testing::Test {
  protected:
    // Must stay ahead of vitals, which is constructed from it; members are built in the order they
    // are declared.
    TestWorld world;
    HeroineVitals vitals{world};
    GameObject* staff = nullptr;
    GuideScript* guide = nullptr;
    // Every bound object under its name. An entry is not cleared when the scene destroys its
    // object, so a test that expects a removal has to hold a Ref instead of calling Shown or Kill
    // on that name afterwards.
    std::map<std::string, GameObject*> objects;

    void SetUp() override {
        staff = world.Create("GuideStaff");
        guide = staff->AddComponent<GuideScript>();
        Bind(guide->BlockingPanel, "BlockingPanel", false);
        // The sign is the walking direction a held button gives to Input: -1 for left, 1 for
        // right.
        Bind(guide->Left, "Left", true)->AddComponent<Button>()->horizontal = -1.0f;
        Bind(guide->Right, "Right", true)->AddComponent<Button>()->horizontal = 1.0f;
        Bind(guide->MeleeButton, "MeleeButton", false);
        Bind(guide->Melee, "Melee", false);
        Bind(guide->MeleeLines, "MeleeLines", false);
        Enemy(guide->FirstMob, "FirstMob", true);
        Bind(guide->DropInfo, "DropInfo", false);
        Enemy(guide->SecondMob1, "SecondMob1", false);
        Enemy(guide->SecondMob2, "SecondMob2", false);
        Enemy(guide->SecondMob3, "SecondMob3", false);
        Bind(guide->FireBallButton, "FireBallButton", false);
        Bind(guide->FireBall, "FireBall", false);
        Bind(guide->FireBallLines, "FireBallLines", false);
        Bind(guide->Mana, "Mana", false);
        Bind(guide->ManaLines, "ManaLines", false);
        Bind(guide->ManaBasement, "ManaBasement", false);
        Bind(guide->ManaBasementLines, "ManaBasementLines", false);
        Bind(guide->MineButton, "MineButton", false);
        Bind(guide->Mine, "Mine", false);
        Bind(guide->MineLines, "MineLines", false);
        Enemy(guide->ThirdMob1, "ThirdMob1", false);
        Bind(guide->RainButton, "RainButton", false);
        Bind(guide->Rain, "Rain", false);
        Bind(guide->RainLines, "RainLines", false);
        // Starts visible, unlike the panels, because it stands in the way until the rain panel
        // removes it.
        Bind(guide->Block, "Block", true);
        Enemy(guide->ForthMob6, "ForthMob6", false);
        Bind(guide->AirAttackButton, "AirAttackButton", false);
        Bind(guide->AirAttack, "AirAttack", false);
        Bind(guide->AirAttackLines, "AirAttackLines", false);
        Bind(guide->LevitationButton, "LevitationButton", false);
        Bind(guide->LevitationAndControl, "LevitationAndControl", false);
        Bind(guide->LevitationLines, "LevitationLines", false);
        Bind(guide->ControlButton, "ControlButton", false);
        Bind(guide->ControlLines, "ControlLines", false);
        Bind(guide->GoldMine, "GoldMine", false);
        Bind(guide->GoldMineLines, "GoldMineLines", false);
        Bind(guide->PotionsButton, "PotionsButton", false);
        Bind(guide->Potions, "Potions", false);
        Bind(guide->PotionsLines, "PotionsLines", false);
        Bind(guide->Congratz, "Congratz", false);
        vitals.Begin();
    }

    // Creates an object, assigns it to the guide's field and files it under its name, which Shown,
    // Kill and PressButton lookups then use. It returns the object so that SetUp can go on to add
    // a component to it.
    GameObject* Bind(GuideScript::Object& field, const std::string& name, bool active) {
        GameObject* go = world.Create(name);
        go->SetActive(active);
        field = go;
        objects[name] = go;
        return go;
    }
    // A watched enemy: its health is set by the test (the health behaviour's own
    // rules are switched off).
    void Enemy(GuideScript::Object& field, const std::string& name, bool active) {
        Bind(field, name, active)->AddComponent<EnemyHealth>()->SetEnabled(false);
    }
    // Only sets the health to zero. With the enemy's own behaviour disabled nothing else reacts,
    // so whatever follows comes from the guide watching that value. The name must belong to an
    // object made by Enemy, since others have no EnemyHealth; an unknown name makes at() throw.
    void Kill(const std::string& name) { objects.at(name)->GetComponent<EnemyHealth>()->currenthealth = 0.0f; }
    // Reads the object's own active flag, which is what Bind set at the start.
    bool Shown(const std::string& name) { return objects.at(name)->activeSelf(); }
    bool Frozen() { return world.engine().timeScale() == 0.0f; }
    // Invokes a guide operation by name, the way a button's event does. A failed ASSERT leaves
    // only this helper, not the calling test, so the checks after it still run.
    void Call(const char* op) { ASSERT_TRUE(InvokeEventCall({staff, "GuideScript", op, {}})) << op; }

    // Game time runs only while no panel is up; these advance it.
    void Seconds(float s) { world.StepSeconds(s); }
    // Waits for the melee panel and closes it again. Tests that count later delays start with
    // this; otherwise that panel would open in the middle and freeze the clock they rely on.
    void FirstPanels() {
        Seconds(GuideScript::kFirstPanelDelay + 0.1f);
        Call("CloseMelee");
    }
};

TEST_F(GuideScriptTest, FirstPanelOpensAfterItsDelayAndFreezesTheGameUntilClosed) {
    Seconds(GuideScript::kFirstPanelDelay - 0.1f);
    EXPECT_FALSE(Shown("Melee"));
    EXPECT_FALSE(Frozen());

    // From 0.1 s before the delay to 0.1 s after it, so the panel must open within that window.
    Seconds(0.2f);
    EXPECT_TRUE(Shown("Melee"));
    EXPECT_TRUE(Shown("MeleeLines"));
    EXPECT_TRUE(Shown("MeleeButton"));
    EXPECT_TRUE(Shown("BlockingPanel"));
    EXPECT_TRUE(Frozen());
    const float frozenAt = world.engine().time().time;
    // The frames still run, but with a time scale of zero they must add nothing to the game clock.
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(world.engine().time().time, frozenAt);

    Call("CloseMelee");
    EXPECT_FALSE(Shown("Melee"));
    EXPECT_FALSE(Shown("MeleeLines"));
    EXPECT_FALSE(Shown("BlockingPanel"));
    EXPECT_TRUE(Shown("MeleeButton")) << "the control it explained stays";
    EXPECT_FALSE(Frozen());
}

TEST_F(GuideScriptTest, AWalkingButtonHeldWhenAPanelOpensIsLetGo) {
    ASSERT_TRUE(PressButton(objects["Right"]));
    // Lets the press reach Input; the check that follows proves she is walking before the panel
    // opens, without which the zero afterwards would mean nothing.
    world.Step();
    ASSERT_EQ(world.engine().Get<Input>().horizontal(), 1.0f);

    // The Step above has already used up one frame of the delay, so the bare delay is enough to
    // get past it.
    Seconds(GuideScript::kFirstPanelDelay);
    // Both the axis and the button's own pressed state have to be released, or one of them could
    // set her walking again when the game resumes.
    EXPECT_EQ(world.engine().Get<Input>().horizontal(), 0.0f);
    EXPECT_FALSE(objects["Right"]->GetComponent<Button>()->pressed());
    EXPECT_TRUE(Shown("Right"));
    EXPECT_TRUE(Shown("Left"));
}

TEST_F(GuideScriptTest, TheFightsOpenTheirPanelsOnceTheLastEnemyDies) {
    FirstPanels();
    Kill("FirstMob");
    Seconds(GuideScript::kDropInfoDelay - 0.1f);
    EXPECT_FALSE(Shown("DropInfo"));
    Seconds(0.2f);
    EXPECT_TRUE(Shown("DropInfo"));
    EXPECT_TRUE(guide->used1());

    Call("CloseDropInfo");
    EXPECT_TRUE(Shown("SecondMob1") && Shown("SecondMob2") && Shown("SecondMob3"));
    // This panel follows its delay alone: the three enemies just revealed are all still alive when
    // it opens.
    Seconds(GuideScript::kFireBallDelay + 0.1f);
    EXPECT_TRUE(Shown("FireBall"));
    EXPECT_TRUE(Shown("FireBallButton"));
    Call("CloseFireBall");
    EXPECT_FALSE(Shown("DropInfo")) << "the first death opens its panel once only";

    Kill("SecondMob1");
    Kill("SecondMob3");
    // Time is running here, so the panel stays away because of the third enemy and not because of
    // a freeze.
    Seconds(3.0f);
    EXPECT_FALSE(Shown("Mana")) << "two of three is not the end of the fight";
    EXPECT_FALSE(guide->used2());

    // The last of them was removed before the watch saw it die: it died all the same.
    objects["SecondMob2"]->GetComponent<EnemyHealth>()->currenthealth = 5.0f;
    // With 5 health left it never reads as dead, so its disappearance is the only sign the guide
    // gets. SecondMob2 must not be looked up in the map after this.
    world.scene().Destroy(objects["SecondMob2"]);
    // Gives the removal a frame to take effect before the mana delay is measured.
    world.Step();
    Seconds(GuideScript::kManaDelay + 0.1f);
    EXPECT_TRUE(Shown("Mana"));
    EXPECT_TRUE(Frozen());
}

TEST_F(GuideScriptTest, ADeathBeforeTheFirstPanelStillWaitsForNothingElse) {
    // The first enemy may fall while the melee panel is still to come.
    Kill("FirstMob");
    // Relies on kDropInfoDelay being shorter than kFirstPanelDelay. With the constants the other
    // way round the melee panel would come first and freeze the game.
    Seconds(GuideScript::kDropInfoDelay + 0.1f);
    EXPECT_TRUE(Shown("DropInfo"));
    EXPECT_FALSE(Shown("Melee"));
}

// The heroine, as a body with a collider tagged "Player", walks into a zone.
class GuideZoneTest : public GuideScriptTest {
  protected:
    // Builds a trigger 10 wide around x = 100, so it spans 95 to 105, far from a walker waiting at
    // 0. The add callable attaches the behaviour under test before Spawn, so the zone is complete
    // when it enters the world.
    GameObject* Zone(const char* name, auto add) {
        GameObject* zone = world.Create(name);
        zone->transform().SetPosition({100.0f, 0.0f, 0.0f});
        auto* box = zone->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        box->size = {10.0f, 10.0f, 0.0f};
        add(zone);
        world.Spawn(zone);
        return zone;
    }
    // Builds a body 4 wide at the origin, with the tag that zones use to tell the heroine from
    // others. Gravity is off so that it does not fall while the test runs and miss the zone.
    GameObject* Walker(const char* name, const char* tag) {
        GameObject* go = world.Create(name);
        go->SetTag(tag);
        go->transform().SetPosition({0.0f, 0.0f, 0.0f});
        go->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
        go->AddComponent<BoxCollider2D>()->size = {4.0f, 4.0f, 0.0f};
        world.Spawn(go);
        return go;
    }
    // Places the walker at the centre of the zone in one jump, then runs three frames for the
    // overlap to be noticed and acted on.
    void WalkInto(GameObject* walker) {
        walker->transform().SetPosition({100.0f, 0.0f, 0.0f});
        world.Step(3);
    }
    // Takes the walker back to the origin, so that the next WalkInto is a new entry and not a
    // continued stay. The tests close the panel first, so the game is running again by then.
    void WalkOut(GameObject* walker) {
        walker->transform().SetPosition({0.0f, 0.0f, 0.0f});
        world.Step(3);
    }
};

TEST_F(GuideZoneTest, AZoneOpensItsPanelForTheHeroineOnlyAndOnlyOnce) {
    FirstPanels();
    GameObject* zone = Zone("MineGuideTrigger", [](GameObject* z) { z->AddComponent<MineGuideTrigger>(); });
    // The zone is expected to vanish, and a raw pointer could not show that; the Ref turns false
    // once the object is gone.
    Ref<GameObject> zoneRef(zone);
    GameObject* knight = Walker("Knight", "Enemy");
    GameObject* heroine = Walker("Heroine", "Player");
    // The knight goes first and stays inside: he must neither open the panel nor use the zone up
    // before she arrives.
    WalkInto(knight);
    EXPECT_FALSE(Shown("Mine"));
    EXPECT_TRUE(zoneRef);

    WalkInto(heroine);
    EXPECT_TRUE(Shown("Mine"));
    EXPECT_TRUE(Shown("MineButton"));
    EXPECT_TRUE(Shown("ThirdMob1"));
    EXPECT_TRUE(Frozen());
    EXPECT_FALSE(zoneRef) << "the zone is spent";

    Call("CloseMine");
    WalkOut(heroine);
    WalkInto(heroine);
    EXPECT_FALSE(Shown("Mine"));
    EXPECT_FALSE(Frozen());
}

TEST_F(GuideZoneTest, EveryZoneOpensItsOwnPanel) {
    // One zone: its object name, a function that adds its behaviour and the panel it should open.
    // The lambdas capture nothing, which is what lets them convert to a plain function pointer.
    struct Case {
        const char* zone;
        void (*add)(GameObject*);
        const char* panel;
    };
    const Case cases[] = {
        {"ManaBasementGuideTrigger", [](GameObject* z) { z->AddComponent<ManaBasementGuideTrigger>(); },
         "ManaBasement"},
        {"RainGuideTrigger", [](GameObject* z) { z->AddComponent<RainGuideTrigger>(); }, "Rain"},
        {"AirAttackGuideTrigger", [](GameObject* z) { z->AddComponent<AirAttackGuideTrigger>(); }, "AirAttack"},
        {"LevitationAndMindControlGuideTrigger",
         [](GameObject* z) { z->AddComponent<LevitationAndMindControlGuideTrigger>(); }, "LevitationAndControl"},
        {"GoldMineGuideTrigger", [](GameObject* z) { z->AddComponent<GoldMineGuideTrigger>(); }, "GoldMine"},
    };
    FirstPanels();
    GameObject* heroine = Walker("Heroine", "Player");
    for (const Case& c : cases) {
        // Each zone is created on the same spot, so the heroine must already be back at the
        // origin, or she would be standing in the new one before WalkInto.
        Zone(c.zone, c.add);
        WalkInto(heroine);
        EXPECT_TRUE(Shown(c.panel)) << c.zone;
        EXPECT_TRUE(Frozen()) << c.zone;
        // Close whatever this zone opened, and walk back for the next one.
        std::string close = std::string("Close") + (std::string(c.panel) == "LevitationAndControl"
                                                         ? "LevitationAndControl"
                                                         : c.panel);
        // The operation is "Close" plus the panel's name, as in CloseManaBasement. Without it the
        // game would stay frozen into the next case.
        Call(close.c_str());
        EXPECT_FALSE(Shown(c.panel)) << c.zone;
        WalkOut(heroine);
    }
}

TEST_F(GuideScriptTest, TheFightPanelsGiveBackAQuarterOfHerManaOnClosing) {
    ManaScript* mana = vitals.mana;
    struct Case {
        const char* open;
        const char* close;
        bool regenerates;
    };
    const Case cases[] = {
        {"GuideMine", "CloseMine", true},
        {"GuideRain", "CloseRain", true},
        {"GuideAirAttack", "CloseAirAttack", true},
        {"GuideLevitationAndControl", "CloseLevitationAndControl", true},
        {"GuideManaBasement", "CloseManaBasement", false},
        {"GuideGoldMine", "CloseGoldMine", false},
    };
    for (const Case& c : cases) {
        // Emptied before each case, so the amount after closing is exactly what the panel gave:
        // with a maximum of 100 it would be 25, or 0 for the panels that give nothing.
        mana->currentmana = 0.0f;
        // Opened by name, without a zone, and closed with no Step in between, so no frame passes
        // in which mana could change for another reason.
        Call(c.open);
        Call(c.close);
        EXPECT_FLOAT_EQ(mana->currentmana, c.regenerates ? mana->maxmana / 4.0f : 0.0f) << c.close;
        EXPECT_FALSE(Frozen()) << c.close;
    }
}

TEST_F(GuideScriptTest, TheRainPanelTakesAwayTheBlockAndRevealsItsFight) {
    // Taken before the call, since the map's pointer is of no use once the block is destroyed.
    Ref<GameObject> block(objects["Block"]);
    Call("GuideRain");
    // The block is checked only after a frame, which lets its destruction be carried out.
    world.Step();
    EXPECT_FALSE(block);
    EXPECT_TRUE(Shown("ForthMob6"));
    EXPECT_TRUE(Shown("RainButton"));
}

TEST_F(GuideScriptTest, AfterTheGoldMineThePotionsAndTheEndFollowByDelays) {
    FirstPanels();
    Call("GuideGoldMine");
    // The potions delay counts from this close, not from the opening; the clock stands still while
    // the gold mine panel is up.
    Call("CloseGoldMine");
    Seconds(GuideScript::kPotionsDelay - 0.1f);
    EXPECT_FALSE(Shown("Potions"));
    Seconds(0.2f);
    EXPECT_TRUE(Shown("Potions"));
    EXPECT_TRUE(Shown("PotionsButton"));

    Call("ClosePotions");
    Seconds(GuideScript::kCongratzDelay - 0.1f);
    EXPECT_FALSE(Shown("Congratz"));
    // The tutorial must not count as done before the last panel opens: a player who leaves during
    // this delay has not finished it. The fallback of 0 treats an absent key and a stored 0 alike.
    EXPECT_EQ(keys::Guided.Get(world.store(), 0), 0);
    Seconds(0.2f);
    EXPECT_TRUE(Shown("Congratz"));
    EXPECT_TRUE(Shown("BlockingPanel"));
    EXPECT_TRUE(Frozen());
    EXPECT_EQ(keys::Guided.Get(world.store(), 0), 1);
}

TEST(GuideScriptSkipTest, SkipMarksTheTutorialDoneAndRestartsTime) {
    // A panel may have frozen the game; "Guided" may hold anything a damaged store left.
    for (int before : {-1, 0, 2}) {
        TestWorld world;
        // For -1 the key is left absent, which covers a player whose store has no such entry; 0
        // and 2 are stored as they are and must both be replaced by 1.
        if (before >= 0) keys::Guided.Set(world.store(), before);
        GameObject* staff = world.Create("GuideStaff");
        staff->AddComponent<GuideScript>();
        world.Step();
        // Stands in for an open panel, so that the check for a scale of 1 shows Skip restoring it
        // and not a value that was there all along.
        world.engine().SetTimeScale(0.0f);

        ASSERT_TRUE(InvokeEventCall({staff, "GuideScript", "Skip", {}}));
        EXPECT_EQ(keys::Guided.Get(world.store(), -1), 1) << before;
        EXPECT_EQ(world.engine().timeScale(), 1.0f) << before;
    }
}

}  // namespace
