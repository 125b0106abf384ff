// The autopilot plays through the on-screen buttons: walking, turning, striking,
// backing away, jumping and starting a new battle, always the same way for the
// same scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abilities/AttackButton.h"
#include "abilities/MineExplosionSpawn.h"
#include "abilities/MineScript.h"
#include "abilities/StaffScript.h"
#include "abilities/StaffScriptBall.h"
#include "app/Autopilot.h"
#include "combat/ManaScript.h"
#include "enemies/BossAttackCastTrigger.h"
#include "enemies/MobExplosionDmg.h"
#include "enemies/MobMineExplosionSpawn.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PlatformerController.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::app::Autopilot;
using es::test::TestWorld;

namespace {

/// Counts the presses that reach the operations the buttons call.
class PressCounter : public Behaviour {
    // The button events below name this component as "PressCounter", so the class name and those
    // strings must agree.
    ES_COMPONENT(PressCounter)
    int strikes = 0;
    int newBattles = 0;
    void Strike() { ++strikes; }
    void NewBattle() { ++newBattles; }
    // Registers the operations under the names that an EventCall carries as text; a method left
    // out here could not be reached from a button.
    static void Describe(TypeBuilder& t) {
        t.Op("Strike", &PressCounter::Strike);
        t.Op("NewBattle", &PressCounter::NewBattle);
    }
};

/// A flat stretch of ground, the heroine on it and the on-screen controls; enemies,
/// walls and crates are added by the tests.
struct Arena {
    // Builds the scene from the ground up. The names and paths matter, since tests and derived
    // arenas look up objects such as Canvas/Controls by them.
    Arena() {
        // Centred at -10 and 20 high, so its surface lies at y = 0; it reaches from x = -300 to
        // 300.
        Solid("Ground", {0.0f, -10.0f}, {600.0f, 20.0f});

        heroine = world.Create("Character");
        heroine->SetLayer(PhysicsLayers::NameToLayer("Player"));
        // Her box is 18 high, so a centre at 9 puts her feet exactly on the ground.
        heroine->transform().SetPosition({0.0f, 9.0f, 0.0f});
        auto* body = heroine->AddComponent<Rigidbody2D>();
        body->mass = 25.0f;
        body->gravityScale = 20.0f;
        body->constraints = RigidbodyConstraints2D::FreezeRotation;
        auto* box = heroine->AddComponent<BoxCollider2D>();
        box->size = {8.0f, 18.0f, 0.0f};
        // Without friction she does not stick to the side of a wall or crate that she pushes
        // against.
        box->friction = 0.0f;
        controller = heroine->AddComponent<PlatformerController>();
        controller->runSpeed = 40.0f;
        controller->jumpForce = 170000.0f;
        controller->groundedRadius = 1.0f;
        // Nine below her centre, which is the level of her feet, where the controller's check for
        // ground has to be.
        world.Create("GroundCheck", heroine)->transform().SetLocalPosition({0.0f, -9.0f, 0.0f});

        // The counter sits outside the canvas and outlives the heroine, so strikes can still be
        // read after she is destroyed.
        counter = world.Create("Counter")->AddComponent<PressCounter>();
        GameObject* canvas = world.Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* controls = world.Create("Controls", canvas);
        left = MakeButton("Left", controls);
        // The sign is the direction: the left button feeds -1 and the right one 1 while held.
        left->horizontal = -1.0f;
        right = MakeButton("Right", controls);
        right->horizontal = 1.0f;
        jump = MakeButton("Jump", controls);
        jump->inputButton = "Jump";
        MakeButton("Attack", controls)
            ->onClick.push_back(EventCall{&counter->gameObject(), "PressCounter", "Strike", {}});
        GameObject* hud = world.Create("HUD", canvas);
        health = world.Create("HealthBar", hud)->AddComponent<Slider>();
        // The bar is there to be read, not dragged; tests set its value to make her look hurt.
        health->interactable = false;
        health->SetValue(1.0f);
        gameOver = world.Create("GameOverPanel", canvas);
        // The panel starts hidden, and a test that switches it on thereby declares the battle
        // over.
        gameOver->SetActive(false);
        MakeButton("NewBattleButton", gameOver)
            ->onClick.push_back(EventCall{&counter->gameObject(), "PressCounter", "NewBattle", {}});
    }

    // Adds a fixed block with no rigid body. The position is its centre: a crate at {30, 4} of
    // size {10, 8} covers x from 25 to 35 and stands on the ground with its top at 8.
    GameObject* Solid(const std::string& name, Vec2 at, Vec2 size) {
        GameObject* go = world.Create(name);
        go->SetLayer(PhysicsLayers::NameToLayer("Ground"));
        go->transform().SetPosition({at.x, at.y, 0.0f});
        auto* box = go->AddComponent<BoxCollider2D>();
        box->size = {size.x, size.y, 0.0f};
        box->friction = 0.0f;
        return go;
    }

    /// An enemy as the pilot sees it: a marker tagged "Alive".
    GameObject* Enemy(Vec2 at) {
        // It has no collider, body or script, so it stays where it is put, takes no damage and
        // does not block her way. Distances in the tests change only through her own movement or
        // an explicit shove.
        GameObject* go = world.Create("Knight");
        go->transform().SetPosition({at.x, at.y, 0.0f});
        world.Create("AliveIndicator", go)->SetTag("Alive");
        return go;
    }

    // Adds a rectangle and an image before the button, and leaves direction, input name and click
    // events to the caller.
    Button* MakeButton(const std::string& name, GameObject* parent) {
        GameObject* go = world.Create(name, parent);
        go->AddComponent<UiRect>();
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
    }

    /// Lets the pilot look and press, then runs the frame, `frames` times. What the
    /// test built comes to life first, as a loaded scene does before the pilot sees it.
    void Play(int frames) {
        // Repeated on each call, so enemies that a test adds between two calls come to life as
        // well.
        world.scene().SpawnAll();
        for (int i = 0; i < frames; ++i) {
            // The pilot goes first, so a button it presses takes effect in the frame that follows
            // at once.
            pilot.Step(world.engine());
            world.Step();
        }
    }

    float HeroineX() const { return heroine->transform().position().x; }

    // Declared first and so destroyed last, after the pilot that has been working on its scene.
    TestWorld world;
    Autopilot pilot;
    GameObject* heroine = nullptr;
    PlatformerController* controller = nullptr;
    PressCounter* counter = nullptr;
    Button* left = nullptr;
    Button* right = nullptr;
    Button* jump = nullptr;
    Slider* health = nullptr;
    GameObject* gameOver = nullptr;
};

// The arena is a base class, so each test starts from a newly built world and uses its helpers
// without a prefix.
class AutopilotTest : public ::testing::Test, public Arena {};

// The enemies stand on opposite sides at 120 and 200, so the button she holds reveals which one
// she chose.
TEST_F(AutopilotTest, WalksTowardTheNearestEnemyByHoldingItsButton) {
    Enemy({120.0f, 9.0f});
    Enemy({-200.0f, 9.0f});
    Play(2);
    EXPECT_EQ(pilot.mode(), Autopilot::Mode::Approach);
    EXPECT_TRUE(right->pressed());
    EXPECT_FALSE(left->pressed());
    Play(60);
    EXPECT_GT(HeroineX(), 20.0f);
    EXPECT_EQ(counter->strikes, 0);
}

// At a distance of 20 she is already in reach and must hold neither direction while she strikes.
TEST_F(AutopilotTest, StopsInReachAndStrikesRepeatedly) {
    Enemy({20.0f, 9.0f});
    Play(60);
    EXPECT_EQ(pilot.mode(), Autopilot::Mode::Fight);
    EXPECT_FALSE(right->pressed());
    EXPECT_FALSE(left->pressed());
    // One press every few frames: enough to strike again as soon as the staff is ready.
    EXPECT_GE(counter->strikes, 10);
    // The pilot's own tally has to match what arrived at the button's operation, so no press was
    // counted that did not land.
    EXPECT_EQ(counter->strikes, pilot.presses().strikes);
}

TEST_F(AutopilotTest, TurnsToAnEnemyBehindHerBeforeStriking) {
    // The test rests on this start: with her facing left there would be nothing to turn.
    ASSERT_TRUE(controller->facingRight);
    Enemy({-20.0f, 9.0f});
    // A single frame separates the step from the strike: the direction is pressed first, and
    // striking waits until she has turned.
    Play(1);
    EXPECT_TRUE(left->pressed()) << "she turns by stepping toward it";
    EXPECT_EQ(counter->strikes, 0) << "no strike into thin air";
    Play(20);
    EXPECT_FALSE(controller->facingRight);
    EXPECT_FALSE(left->pressed());
    EXPECT_GT(counter->strikes, 0);
}

// Open ground lies behind her as far as x = -300, so nothing stands against a retreat to the left.
TEST_F(AutopilotTest, BacksAwayFromACloseEnemyAtLowHealthWhileThereIsRoom) {
    Enemy({24.0f, 9.0f});
    health->SetValue(0.2f);
    Play(30);
    EXPECT_EQ(pilot.mode(), Autopilot::Mode::Retreat);
    EXPECT_TRUE(left->pressed());
    EXPECT_LT(HeroineX(), -10.0f);
}

TEST_F(AutopilotTest, FightsAtLowHealthWithHerBackToTheWall) {
    // The wall covers x from -25 to -15 and her left side is at -4, which leaves her 11 units to
    // back into.
    Solid("Wall", {-20.0f, 40.0f}, {10.0f, 100.0f});
    Enemy({24.0f, 9.0f});
    health->SetValue(0.2f);
    Play(30);
    EXPECT_EQ(pilot.mode(), Autopilot::Mode::Fight);
    EXPECT_GT(counter->strikes, 0);
}

// The way back is free of walls here; it is the second enemy at -60 that makes a retreat
// pointless.
TEST_F(AutopilotTest, FightsAtLowHealthWhenAnotherEnemyWaitsOnTheWayBack) {
    Enemy({24.0f, 9.0f});
    Enemy({-60.0f, 9.0f});
    health->SetValue(0.2f);
    Play(30);
    EXPECT_EQ(pilot.mode(), Autopilot::Mode::Fight);
    EXPECT_GT(counter->strikes, 0);
}

// Health goes from 0.2 over 0.4 to 0.6, and the retreat outlasts the middle value. Leaving the
// mode takes more than a small recovery, which keeps her from flipping between retreat and fight
// around one level.
TEST_F(AutopilotTest, GoesBackToTheFightOnceHealthHasRecovered) {
    Enemy({24.0f, 9.0f});
    health->SetValue(0.2f);
    Play(10);
    ASSERT_EQ(pilot.mode(), Autopilot::Mode::Retreat);
    health->SetValue(0.4f);
    Play(5);
    EXPECT_EQ(pilot.mode(), Autopilot::Mode::Retreat) << "not yet safe";
    health->SetValue(0.6f);
    Play(5);
    EXPECT_NE(pilot.mode(), Autopilot::Mode::Retreat);
    // She backed off to the left in the meantime, so the enemy is out of reach again and she has
    // to walk toward it.
    EXPECT_TRUE(right->pressed());
}

TEST_F(AutopilotTest, StepsOutOfABossSpellWhileItIsCastAndComesBackWhenItIsOver) {
    // A boss as the pilot sees it: its markers, and the spell its cast switches on,
    // a burning strip 60 wide about its feet.
    GameObject* boss = Enemy({24.0f, 9.0f});
    // A second marker beside "Alive" sets the boss apart from an ordinary knight.
    world.Create("BossMark", boss)->SetTag("BossMark");
    auto* cast = world.Create("BossCast", boss)->AddComponent<es::game::BossAttackCastTrigger>();
    GameObject* spell = world.Create("BossSpell", boss);
    auto* strip = spell->AddComponent<BoxCollider2D>();
    strip->isTrigger = true;
    strip->size = {60.0f, 12.0f, 0.0f};
    // Relative to the boss at {24, 9}, this puts the strip's centre at y = 3. It covers x from -6
    // to 54, so she stands inside it at the start.
    spell->transform().SetLocalPosition({0.0f, -6.0f, 0.0f});
    spell->SetActive(false);
    cast->BossAttack = spell;
    // No cast is under way yet, so the boss is fought like another enemy in reach.
    Play(10);
    ASSERT_EQ(pilot.mode(), Autopilot::Mode::Fight);

    // Invoke calls CastTrue after the delay, so for 0.8 s the cast is pending while the spell
    // object is still inactive. The dodge expected one frame later must come from that pending
    // call.
    cast->Invoke("CastTrue", 0.8f);  // the wind-up: she leaves before the flames come
    Play(1);
    EXPECT_EQ(pilot.mode(), Autopilot::Mode::Dodge);
    EXPECT_TRUE(left->pressed()) << "away from the boss";
    Play(60);
    EXPECT_TRUE(spell->activeSelf());
    // The limit is x = -12, which is 6 beyond the strip's left edge at -6.
    EXPECT_LT(HeroineX(), 24.0f - 36.0f) << "beyond the flames' edge and the margin";
    EXPECT_NE(pilot.mode(), Autopilot::Mode::Dodge) << "out of reach she stops";

    spell->SetActive(false);
    // She has to walk the distance back, hence more frames than the dodge took.
    Play(90);
    EXPECT_EQ(pilot.mode(), Autopilot::Mode::Fight) << "back at the boss once it is over";
}

// The crate, 8 high and between x = 25 and 35, blocks the ground on the way to the enemy, so a
// position past 60 cannot be reached by walking alone.
TEST_F(AutopilotTest, JumpsOverACrateInTheWay) {
    Solid("Crate", {30.0f, 4.0f}, {10.0f, 8.0f});
    Enemy({150.0f, 9.0f});
    Play(150);
    EXPECT_GE(pilot.presses().jumps, 1);
    EXPECT_GT(HeroineX(), 60.0f) << "she got past the crate";
}

TEST_F(AutopilotTest, JumpsOverAnEnemyMineRatherThanSetItOff) {
    GameObject* mine = world.Create("EnemyMine");
    mine->SetLayer(PhysicsLayers::NameToLayer("Hazard"));
    // Half of its height of 2.4, so the mine rests on the ground.
    mine->transform().SetPosition({40.0f, 1.2f, 0.0f});
    mine->AddComponent<BoxCollider2D>()->size = {5.0f, 2.4f, 0.0f};
    auto* charge = mine->AddComponent<es::game::MobMineExplosionSpawn>();
    // The explosion is a bare object with a name of its own: finding "Burst" in the scene would
    // prove that the mine had gone off.
    charge->Explosion = MakeTemplate("Burst", [](Scene& scene) { return scene.CreateObject("Burst"); });
    Enemy({150.0f, 9.0f});
    Play(150);
    // One mine counts once, however many frames the jump over it lasts.
    EXPECT_EQ(pilot.hazards().minesJumped, 1);
    EXPECT_GT(HeroineX(), 60.0f) << "she got past the mine";
    EXPECT_NE(world.scene().Find("EnemyMine"), nullptr) << "and it is still there";
    EXPECT_EQ(world.scene().Find("Burst"), nullptr);
}

// Her health is full, so the retreat can only come from the blast. It covers x from 12 to 28, and
// her right side is at 4, just outside.
TEST_F(AutopilotTest, BacksAwayFromAnEnemyBlastGoingOffBesideHer) {
    Enemy({60.0f, 9.0f});
    GameObject* blast = world.Create("EnemyExplosion");
    blast->transform().SetPosition({20.0f, 9.0f, 0.0f});
    auto* circle = blast->AddComponent<CircleCollider2D>();
    circle->isTrigger = true;
    circle->radius = 8.0f;
    blast->AddComponent<es::game::MobExplosionDmg>();
    Play(10);
    EXPECT_EQ(pilot.mode(), Autopilot::Mode::Retreat);
    EXPECT_TRUE(left->pressed());
    // Ten frames beside the same blast make one flight; the count goes by blast, not by frame.
    EXPECT_EQ(pilot.hazards().blastsFled, 1);

    world.scene().Destroy(blast);
    Play(10);
    EXPECT_TRUE(right->pressed()) << "the blast is over: back to the enemy";
    EXPECT_EQ(pilot.hazards().blastsFled, 1);
}

// The block is as wide as the crate she jumps over, but it rises to y = 90, far above a jump, so
// trying would be wasted.
TEST_F(AutopilotTest, DoesNotJumpAtAWall) {
    Solid("Wall", {30.0f, 40.0f}, {10.0f, 100.0f});
    Enemy({150.0f, 9.0f});
    Play(15);
    EXPECT_EQ(pilot.presses().jumps, 0);
}

// The enemy is almost straight above, 23 over her centre, so walking closer would not bring it
// into reach.
TEST_F(AutopilotTest, HopsAtAnEnemyHoveringAboveHer) {
    Enemy({6.0f, 32.0f});
    Play(30);
    EXPECT_GE(pilot.presses().jumps, 1);
    EXPECT_GT(counter->strikes, 0) << "she strikes on the way up";
}

TEST_F(AutopilotTest, WaitsAtTheRestingPlaceWhenNoEnemyIsAbout) {
    // The pilot finds the resting place by this name; the object needs no component for it.
    world.Create("ManaRegenZone")->transform().SetPosition({80.0f, 10.0f, 0.0f});
    Play(180);
    EXPECT_EQ(pilot.mode(), Autopilot::Mode::Idle);
    // Near enough is good enough: she may stop up to 14 short of the centre or past it.
    EXPECT_NEAR(HeroineX(), 80.0f, 14.0f);
    EXPECT_FALSE(right->pressed());
    EXPECT_FALSE(left->pressed());
}

// The enemy is 450 away, where one at 120 is walked to at once. With the resting place under her
// feet she stays and lets it come.
TEST_F(AutopilotTest, LetsAFarEnemyComeToHerWhileSheWaitsAtTheRestingPlace) {
    world.Create("ManaRegenZone")->transform().SetPosition({0.0f, 10.0f, 0.0f});
    Enemy({450.0f, 9.0f});
    Play(60);
    EXPECT_EQ(pilot.mode(), Autopilot::Mode::Idle);
    EXPECT_NEAR(HeroineX(), 0.0f, 14.0f);
}

TEST_F(AutopilotTest, StartsANewBattleFromTheGameOverPanelOnce) {
    Enemy({120.0f, 9.0f});
    Play(10);
    // Makes sure a button is held when the panel appears, or the later check that she lets go
    // would prove nothing.
    ASSERT_TRUE(right->pressed());
    gameOver->SetActive(true);
    Play(1);
    EXPECT_EQ(pilot.mode(), Autopilot::Mode::GameOver);
    EXPECT_FALSE(right->pressed()) << "she lets go of the controls";
    // The counter does not close the panel, so it stays open for 300 more frames, and still one
    // press is made.
    Play(300);
    EXPECT_EQ(counter->newBattles, 1);
}

TEST_F(AutopilotTest, PressesNothingWithoutAHeroine) {
    Enemy({20.0f, 9.0f});
    world.scene().Destroy(heroine);
    // Lets the destruction take effect before the pilot looks at the scene again.
    world.Step();
    Play(30);
    EXPECT_EQ(pilot.mode(), Autopilot::Mode::None);
    EXPECT_EQ(counter->strikes, 0);
    EXPECT_FALSE(right->pressed());
}

// ---- spells ---------------------------------------------------------------------------

/// The arena with the heroine's two casters behind their buttons, as the battle has them.
struct SpellArena : Arena {
    // The base arena is complete by now, so the heroine and Canvas/Controls can be looked up and
    // extended. Both casters share her mana but have separate buttons, each locked by its own
    // caster.
    SpellArena() {
        es::game::keys::ManaRegenPer.Set(world.store(), -100.0f);  // the mana stays where a test puts it
        mana = heroine->AddComponent<es::game::ManaScript>();
        ball = heroine->AddComponent<es::game::StaffScriptBall>();
        rain = heroine->AddComponent<es::game::StaffScript>();
        rain->startTimeBtwShots = 1.5f;
        GameObject* controls = world.scene().FindAnyByPath("Canvas/Controls");
        fireballButton = MakeButton("FireBallButton", controls);
        fireballButton->onClick.push_back(EventCall{heroine, "StaffScriptBall", "FireBallSpawn", {}});
        rainButton = MakeButton("RainButton", controls);
        rainButton->onClick.push_back(EventCall{heroine, "StaffScript", "FireBallSpawn", {}});
        ball->ToDisableWhileCast = fireballButton;
        rain->ToDisableWhileCast = rainButton;
    }
    // Sets the mana after the first frame, so that nothing the components do on starting up can
    // overwrite it. Call it before Play.
    void Begin(float currentMana) {
        world.scene().SpawnAll();
        world.Step();
        mana->currentmana = currentMana;
    }

    es::game::ManaScript* mana = nullptr;
    es::game::StaffScriptBall* ball = nullptr;
    es::game::StaffScript* rain = nullptr;
    Button* fireballButton = nullptr;
    Button* rainButton = nullptr;
};

class AutopilotSpellTest : public ::testing::Test, public SpellArena {};

// Nine mana pays for three fireballs at 3 each. After the third she is at 0, so the count stays at
// 3 for the rest of the 120 frames.
TEST_F(AutopilotSpellTest, CastsFireballsAtAnEnemyInFrontAndOutOfReach) {
    Enemy({120.0f, 9.0f});
    Begin(9.0f);
    Play(120);  // a fireball every 0.7 s: the cast and the button's lock after it
    EXPECT_EQ(pilot.presses().fireballs, 3);
    EXPECT_FLOAT_EQ(mana->currentmana, 0.0f);
    EXPECT_EQ(pilot.presses().rains, 0) << "one enemy is no crowd";
}

// With 2 mana the button would still accept a click, but a fireball costs 3, so the pilot must not
// press at all.
TEST_F(AutopilotSpellTest, CastsNothingWithoutTheManaForIt) {
    Enemy({120.0f, 9.0f});
    Begin(2.0f);
    Play(60);
    EXPECT_EQ(pilot.presses().fireballs, 0);
    EXPECT_FLOAT_EQ(mana->currentmana, 2.0f);
}

// There is mana for many casts, so position alone holds her back: one enemy is 15 away, the other
// 31 above her centre.
TEST_F(AutopilotSpellTest, NoFireballAtAnEnemyWithinTheStaffsReachOrFlyingHigh) {
    Enemy({15.0f, 9.0f});
    Enemy({-80.0f, 40.0f});
    Begin(50.0f);
    Play(60);
    EXPECT_EQ(pilot.presses().fireballs, 0);
}

// The rain takes 10 of the 15. The 5 left would pay for a fireball but not for a second rain, and
// as it is untouched, neither was cast.
TEST_F(AutopilotSpellTest, RainsOnACrowdWhereTheRainFalls) {
    for (float x : {24.0f, 32.0f, 44.0f}) Enemy({x, 9.0f});
    Begin(15.0f);
    Play(60);
    EXPECT_EQ(pilot.presses().rains, 1);
    EXPECT_FLOAT_EQ(mana->currentmana, 5.0f);
}

/// Moves an object when called: a press whose game code changes the field at once.
class Shove : public Behaviour {
    // The button event reaches this type under the name "Shove", as with the press counter above.
    ES_COMPONENT(Shove)
    Ref<GameObject> target;
    Vec3 to;
    void Push() { target->transform().SetPosition(to); }
    static void Describe(TypeBuilder& t) { t.Op("Push", &Shove::Push); }
};

// The enemy starts at 15, too close for a fireball, so one can be cast in this frame only if the
// pilot looks at the scene again after the strike.
TEST_F(AutopilotSpellTest, WhatAPressChangesIsSeenByTheRestOfTheFrame) {
    // The strike throws the enemy back out of reach: in the same frame the pilot sees
    // it there and sends a fireball after it.
    GameObject* enemy = Enemy({15.0f, 9.0f});
    auto* shove = world.Create("Shove")->AddComponent<Shove>();
    shove->target = enemy;
    shove->to = {120.0f, 9.0f, 0.0f};
    // Appended to the Attack button's events, so the same press is counted by the press counter
    // and also moves the enemy.
    world.scene()
        .FindAnyByPath("Canvas/Controls/Attack")
        ->GetComponent<Button>()
        ->onClick.push_back(EventCall{&shove->gameObject(), "Shove", "Push", {}});
    Begin(9.0f);
    // One frame only: over two, the fireball would follow from a fresh look at the scene and prove
    // nothing.
    Play(1);
    EXPECT_EQ(counter->strikes, 1);
    EXPECT_EQ(pilot.presses().fireballs, 1);
}

/// The spell arena with the dive and the mine behind their buttons too.
struct DiveAndMineArena : SpellArena {
    // Runs after the spell arena's constructor, so the mana and the first two spell buttons are in
    // place and these controls join them.
    DiveAndMineArena() {
        GameObject* controls = world.scene().FindAnyByPath("Canvas/Controls");
        dive = heroine->AddComponent<es::game::AttackButton>();
        diveButton = MakeButton("AirAttackButton", controls);
        diveButton->onClick.push_back(EventCall{heroine, "AttackButton", "AttackFromAirActivator1", {}});
        mine = heroine->AddComponent<es::game::MineScript>();
        mine->startTimeBtwShots = 1.0f;
        mine->shotPoint = world.Create("MinePoint", heroine);
        // The mine drops 16 in front of her, a point that moves with her as her child.
        mine->shotPoint->transform().SetLocalPosition({16.0f, 0.0f, 0.0f});
        // A laid mine lies where it is dropped.
        mine->projectile = MakeTemplate("Mine", [](Scene& scene) {
            GameObject* go = scene.CreateObject("Mine");
            // The test counts laid mines by this tag.
            go->SetTag("Mine");
            go->AddComponent<es::game::MineExplosionSpawn>();
            return go;
        });
        mineButton = MakeButton("MineButton", controls);
        mineButton->onClick.push_back(EventCall{heroine, "MineScript", "MineSpawn", {}});
        mine->ToDisableWhileCast = mineButton;
    }
    es::game::AttackButton* dive = nullptr;
    es::game::MineScript* mine = nullptr;
    Button* diveButton = nullptr;
    Button* mineButton = nullptr;
};

class AutopilotDiveAndMineTest : public ::testing::Test, public DiveAndMineArena {};

// The marker does not move, so a mine laid before it stays unused, and the 120 frames leave time
// for a second attempt after the cooldown of 1 s.
TEST_F(AutopilotDiveAndMineTest, LaysOneMineInThePathOfAnEnemyComingAtHer) {
    Enemy({70.0f, 9.0f});
    Begin(40.0f);
    Play(120);
    EXPECT_EQ(pilot.presses().mines, 1) << "a second would fall on the first";
    // Checks the scene as well as the tally: the press must have produced a mine.
    EXPECT_EQ(world.scene().FindGameObjectsWithTag("Mine").size(), 1u);
}

// First one enemy at 10, then a second at -12 on her other side. The same wait of 90 frames gives
// no dive for one and exactly one dive for two.
TEST_F(AutopilotDiveAndMineTest, JumpsAndDivesOntoACrowdButNotOntoOneEnemy) {
    Enemy({10.0f, 9.0f});
    Begin(60.0f);
    Play(90);
    EXPECT_EQ(pilot.presses().dives, 0);

    Enemy({-12.0f, 9.0f});
    Play(90);
    EXPECT_EQ(pilot.presses().dives, 1);
    EXPECT_GE(pilot.presses().jumps, 1);
    // Of the 60 mana at least 15 has been spent by now.
    EXPECT_LE(mana->currentmana, 45.0f);
}

// ---- the same scene gives the same presses ------------------------------------------

struct Trace {
    // Holds one entry per frame, so two runs that differ in a single frame compare as unequal.
    std::vector<int> walking;
    std::vector<int> strikes;
    std::vector<int> jumps;
    // The generated comparison covers the three lists, their lengths included.
    bool operator==(const Trace&) const = default;
};

struct RecordedArena : Arena {
    // Steps pilot and world in the same order as Play, and notes after each frame what the pilot
    // holds and how often it has pressed. Strikes and jumps are running totals, so the last entry
    // is the sum for the run.
    Trace Record(int frames) {
        world.scene().SpawnAll();
        Trace trace;
        for (int i = 0; i < frames; ++i) {
            pilot.Step(world.engine());
            world.Step();
            trace.walking.push_back(pilot.walking());
            trace.strikes.push_back(pilot.presses().strikes);
            trace.jumps.push_back(pilot.presses().jumps);
        }
        return trace;
    }
    // A crate to jump, an enemy beyond it and a hovering one on the other side make the pilot
    // choose between targets and moves.
    void Populate() {
        Solid("Crate", {40.0f, 4.0f}, {10.0f, 8.0f});
        Enemy({110.0f, 9.0f});
        Enemy({-60.0f, 30.0f});
    }
};

// Both arenas exist at the same time and are built by the same calls in the same order, so a
// difference would have to come from state outside the scene or from chance.
TEST(AutopilotRunTest, GivesTheSamePressesForTheSameScene) {
    RecordedArena one;
    one.Populate();
    Trace first = one.Record(400);
    RecordedArena other;
    other.Populate();
    Trace second = other.Record(400);
    EXPECT_EQ(first, second);
    // Two idle runs would be equal too; these checks make sure that she jumped and struck in the
    // compared run.
    EXPECT_GT(first.jumps.back(), 0);
    EXPECT_GT(first.strikes.back(), 0);
}

}  // namespace
