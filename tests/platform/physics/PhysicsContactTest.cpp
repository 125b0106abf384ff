// Trigger and collision contacts as the behaviours hear them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

using Strings = std::vector<std::string>;
// The distances in these tests rest on this step length: a speed of 100 covers 2 units per step,
// so one step lasts 0.02 seconds.
constexpr float kStep = Time::kFixedDeltaTime;

/// Logs "<own object>:<event>:<other object>" and runs optional reactions.
class ContactLog : public Behaviour {
    ES_COMPONENT(ContactLog)
    Strings* log = nullptr;
    // Optional reactions. Each runs after its event has been logged, so whatever the reaction sets
    // off lands later in the log than the event that caused it.
    std::function<void(ContactLog&, Collider2D&)> onEnter;
    std::function<void(ContactLog&, Collider2D&)> onExit;
    // Runs from FixedUpdate, which lets a test change the world in the middle of a step instead of
    // between two steps.
    std::function<void(ContactLog&)> onFixed;

    void OnTriggerEnter2D(Collider2D& other) override {
        Add("enter", other.gameObject());
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerExit2D(Collider2D& other) override {
        Add("exit", other.gameObject());
        if (onExit) onExit(*this, other);
    }
    void OnCollisionEnter2D(const Collision2D& c) override {
        // Collision2D names the other party in gameObject, so the line reads the same way round as
        // the trigger lines: own name, event, other name.
        Add("hit", *c.gameObject);
        lastCollision = c;
    }
    void FixedUpdate() override {
        if (onFixed) onFixed(*this);
    }
    // Without a log set the event is dropped silently. The names are stored as text, so entries
    // stay readable after the objects themselves are destroyed.
    void Add(const char* what, const GameObject& other) {
        if (log) log->push_back(gameObject().name() + ":" + what + ":" + other.name());
    }
    // The most recent hit, overwritten by the next one. It refers to scene objects, so examine it
    // while they still exist.
    Collision2D lastCollision;
};
ES_REGISTER(ContactLog)

class Collider2DTest : public ::testing::Test {
  protected:
    // Members are destroyed in reverse order of declaration, so standing above the world is what
    // keeps this vector alive while the world goes down.
    Strings log;  // before the world: its teardown still reports exits
    TestWorld world;

    void StepOnce(int steps = 1) { world.Step(steps, kStep); }

    // Every listener made here writes to the one shared log, so the order of its entries is the
    // order in which events reached the different objects.
    ContactLog* Listen(GameObject* go) {
        auto* l = go->AddComponent<ContactLog>();
        l->log = &log;
        return l;
    }

    /// A fixed trigger zone (no body of its own) with a listener.
    BoxCollider2D* Zone(const std::string& name, Vec3 at, float size = 4.0f, GameObject* parent = nullptr) {
        GameObject* go = world.Create(name, parent);
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider2D>();
        // The size is the full width, centred on the object: the default 4 at the origin covers -2
        // to 2 on both axes.
        box->size = {size, size, 0.0f};
        box->isTrigger = true;
        Listen(go);
        return box;
    }

    /// A weightless dynamic body with a unit box and a listener.
    Rigidbody2D* Mover(const std::string& name, Vec3 at, Vec2 velocity = {}) {
        GameObject* go = world.Create(name);
        go->transform().SetPosition(at);
        auto* rb = go->AddComponent<Rigidbody2D>();
        // With gravity off, a body stays where the test puts it, or moves exactly as its velocity
        // says, so the step counts can be worked out by hand.
        rb->gravityScale = 0.0f;
        rb->velocity = velocity;
        // The default box is one unit wide, so its edges lie 0.5 from the object's position. The
        // arithmetic in the tests counts on that.
        go->AddComponent<BoxCollider2D>();
        Listen(go);
        return rb;
    }
};

TEST_F(Collider2DTest, TriggerEnterAndExitReachBothObjectsEachToldTheOther) {
    Zone("zone", {0, 0, 0});
    // Her right edge starts at -9.5 and stands at -7.5, -5.5, -3.5 and -1.5 after steps one to
    // four; the zone's left edge is at -2. A step reports the overlaps found at its start, hence
    // the enter in the fifth.
    Rigidbody2D* hero = Mover("hero", {-10, 0, 0}, {100.0f, 0.0f});  // 2 units per step
    StepOnce(4);  // the fourth step carries her right edge over the zone's left edge...
    EXPECT_TRUE(log.empty());
    StepOnce();  // ...and the next one, starting from there, reports it
    EXPECT_EQ(log, (Strings{"zone:enter:hero", "hero:enter:zone"}));
    log.clear();
    // Five steps have brought her to x = 0, the middle of the zone. Stopping her there keeps the
    // overlap unchanged for the next three steps.
    hero->velocity = {};
    StepOnce(3);
    EXPECT_TRUE(log.empty());  // still inside: nothing new
    hero->transform().SetPosition({20, 0, 0});
    StepOnce();
    EXPECT_EQ(log, (Strings{"zone:exit:hero", "hero:exit:zone"}));
}

TEST_F(Collider2DTest, EnablingATriggerOverAnObjectEntersItByTheEndOfTheNextStep) {
    BoxCollider2D* zone = Zone("zone", {0, 0, 0});
    // Switched off before the first step, so the pair has no earlier contact and the three steps
    // must stay silent although the boxes overlap.
    zone->SetEnabled(false);
    Mover("hero", {0, 0, 0});
    StepOnce(3);
    EXPECT_TRUE(log.empty());
    zone->SetEnabled(true);
    StepOnce();
    EXPECT_EQ(log, (Strings{"zone:enter:hero", "hero:enter:zone"}));
}

TEST_F(Collider2DTest, TriggerEnabledInFixedUpdateEntersInThatSameStep) {
    // A pulsed region switches its collider on inside a fixed step.
    BoxCollider2D* zone = Zone("zone", {0, 0, 0});
    zone->SetEnabled(false);
    Mover("hero", {1, 0, 0});
    StepOnce(2);
    auto* pulse = zone->gameObject().GetComponent<ContactLog>();
    // FixedUpdate runs before the step looks for contacts. If that order were swapped, the enter
    // would come one step late and this test would fail.
    pulse->onFixed = [zone](ContactLog&) { zone->SetEnabled(true); };
    StepOnce();
    EXPECT_EQ(log, (Strings{"zone:enter:hero", "hero:enter:zone"}));
}

TEST_F(Collider2DTest, ObjectSwitchedOnInsideATriggerEntersIt) {
    Zone("zone", {0, 0, 0});
    Rigidbody2D* hero = Mover("hero", {0, 0, 0});
    // Deactivated before any step has run, so there is no contact to end and the log stays empty.
    hero->gameObject().SetActive(false);
    StepOnce(2);
    EXPECT_TRUE(log.empty());
    hero->gameObject().SetActive(true);
    StepOnce();
    EXPECT_EQ(log, (Strings{"zone:enter:hero", "hero:enter:zone"}));
}

TEST_F(Collider2DTest, TeleportingIntoATriggerEntersInTheNextStep) {
    Zone("zone", {300, 0, 0});
    Rigidbody2D* hero = Mover("hero", {0, 0, 0});
    StepOnce(2);
    // The move is made on the transform, not through velocity. The next step has to take up the
    // new position before it looks for overlaps.
    hero->transform().SetPosition({300, 0, 0});
    StepOnce();
    EXPECT_EQ(log, (Strings{"zone:enter:hero", "hero:enter:zone"}));
}

TEST_F(Collider2DTest, DisablingATriggerWhileOverlappingExitsAtOnceOnBothSides) {
    BoxCollider2D* zone = Zone("zone", {0, 0, 0});
    Mover("hero", {0, 0, 0});
    StepOnce();
    log.clear();
    // The exits are sent from inside SetEnabled: the log is checked with no step in between. Code
    // that disables a collider must expect callbacks to run before the call returns.
    zone->SetEnabled(false);
    EXPECT_EQ(log, (Strings{"zone:exit:hero", "hero:exit:zone"}));
    log.clear();
    StepOnce(3);
    EXPECT_TRUE(log.empty());
    zone->SetEnabled(true);  // and on again: she is still inside, so she enters again
    StepOnce();
    EXPECT_EQ(log, (Strings{"zone:enter:hero", "hero:enter:zone"}));
}

TEST_F(Collider2DTest, TriggerSwitchedOffAndOnBetweenStepsExitsAndEntersAgain) {
    BoxCollider2D* zone = Zone("zone", {0, 0, 0});
    Mover("hero", {0, 0, 0});
    StepOnce();
    log.clear();
    // Switching off ends the contact on the spot, and switching on does not restore it. The next
    // step finds the overlap as a new one, so the off and on pair can't cancel out unnoticed.
    zone->SetEnabled(false);
    zone->SetEnabled(true);
    StepOnce();
    EXPECT_EQ(log, (Strings{"zone:exit:hero", "hero:exit:zone", "zone:enter:hero", "hero:enter:zone"}));
}

TEST_F(Collider2DTest, DeactivatingAnObjectExitsOnlyTheOtherSide) {
    Zone("zone", {0, 0, 0});
    Rigidbody2D* hero = Mover("hero", {0, 0, 0});
    StepOnce();
    log.clear();
    // Her own listener goes inactive together with her collider, so only the zone is told. Compare
    // disabling just the collider, where both objects stay live and both hear the exit.
    hero->gameObject().SetActive(false);
    EXPECT_EQ(log, (Strings{"zone:exit:hero"}));
}

TEST_F(Collider2DTest, DestroyingAnObjectEndsItsContactsWithAnExitAtFrameEnd) {
    Zone("zone", {0, 0, 0});
    Rigidbody2D* hero = Mover("hero", {0, 0, 0});
    StepOnce();
    log.clear();
    // Destroy only queues the object. The exit is sent when the queue is worked off at the end of
    // the next step, and by then she can't hear it herself.
    world.scene().Destroy(&hero->gameObject());
    EXPECT_TRUE(log.empty());  // destruction waits for the end of the frame
    StepOnce();
    EXPECT_EQ(log, (Strings{"zone:exit:hero"}));
    log.clear();
    StepOnce(3);
    EXPECT_TRUE(log.empty());
    // A collider without a Rigidbody2D still counts as one body, which is why the zone alone gives
    // 1. Her body must be gone from the count.
    EXPECT_EQ(world.scene().physics().bodyCount(), 1);  // only the zone's own fixed body
}

TEST_F(Collider2DTest, DestroyingACollidersComponentExitsBothSides) {
    BoxCollider2D* zone = Zone("zone", {0, 0, 0});
    Mover("hero", {0, 0, 0});
    StepOnce();
    log.clear();
    // This destroys the collider component, not its object. The zone's listener lives on, so both
    // sides hear the exit.
    world.scene().Destroy(zone);
    StepOnce();
    EXPECT_EQ(log, (Strings{"zone:exit:hero", "hero:exit:zone"}));
}

TEST_F(Collider2DTest, DestroyRequestedInsideACallbackIsDeferredToFrameEnd) {
    BoxCollider2D* zone = Zone("zone", {0, 0, 0});
    Rigidbody2D* a = Mover("a", {1, 0, 0});
    // Refs are used because raw pointers would dangle after the step; a Ref tests false once its
    // object has been destroyed.
    Ref<GameObject> aRef(&a->gameObject());
    Ref<GameObject> zoneRef(&zone->gameObject());
    bool otherStillThere = false;
    // Both objects are queued for destruction during the first of the two enter calls. The second
    // call, to "a", must still arrive, and the collider of "a" must still be found right after the
    // request.
    zone->gameObject().GetComponent<ContactLog>()->onEnter = [&](ContactLog& self, Collider2D& other) {
        self.DestroyObject(&other.gameObject());
        self.DestroyObject(&self.gameObject());
        otherStillThere = other.gameObject().GetComponent<BoxCollider2D>() != nullptr;
    };
    StepOnce();
    EXPECT_TRUE(otherStillThere);
    EXPECT_FALSE(aRef);
    EXPECT_FALSE(zoneRef);
    // "a" goes first at frame end; the zone, still live then, hears it leave.
    EXPECT_EQ(log, (Strings{"zone:enter:a", "a:enter:zone", "zone:exit:a"}));
    EXPECT_EQ(world.scene().physics().bodyCount(), 0);
}

TEST_F(Collider2DTest, ColliderDisabledInsideACallbackExitsAfterTheCurrentEvent) {
    // A damage region that switches itself off when it hits something.
    BoxCollider2D* zone = Zone("zone", {0, 0, 0});
    Mover("a", {1, 0, 0});
    Mover("b", {-1, 0, 0});
    // Outside a step, disabling sends the exits at once. Here an enter is still being delivered,
    // so the exits wait until "a" has heard its half; otherwise "a" would get an exit before its
    // enter.
    zone->gameObject().GetComponent<ContactLog>()->onEnter = [zone](ContactLog&, Collider2D&) {
        zone->SetEnabled(false);
    };
    StepOnce();
    // "a" was created first, so its contact is told first; "b" never meets the region.
    EXPECT_EQ(log, (Strings{"zone:enter:a", "a:enter:zone", "zone:exit:a", "a:exit:zone"}));
}

TEST_F(Collider2DTest, ContactsOfOneStepArriveInColliderCreationOrder) {
    Zone("first", {0, 0, 0});
    Zone("second", {0, 0, 0});
    Mover("hero", {0, 0, 0});
    StepOnce();
    // Both zones cover the same place, so position can't decide the order. The pairs are sorted by
    // collider creation, and within a pair the collider made earlier is told first.
    EXPECT_EQ(log,
              (Strings{"first:enter:hero", "hero:enter:first", "second:enter:hero", "hero:enter:second"}));
}

TEST_F(Collider2DTest, ExitsOfAStepComeBeforeItsEnters) {
    Zone("left", {0, 0, 0}, 2.0f);
    Zone("right", {3, 0, 0}, 2.0f);
    Rigidbody2D* hero = Mover("hero", {0, 0, 0});
    StepOnce();
    log.clear();
    // She covers 2.5 to 3.5 after the move, clear of the left zone (-1 to 1) and within the right
    // one (2 to 4), so one step has both an exit and an enter to report.
    hero->transform().SetPosition({3, 0, 0});
    StepOnce();
    EXPECT_EQ(log, (Strings{"left:exit:hero", "hero:exit:left", "right:enter:hero", "hero:enter:right"}));
}

TEST_F(Collider2DTest, ContactsGoOnlyToLiveBehaviours) {
    Zone("zone", {0, 0, 0});
    Rigidbody2D* hero = Mover("hero", {0, 0, 0});
    // Only the listener is disabled; her collider still takes part. The zone is therefore told as
    // usual, and just her own callback is left out.
    hero->gameObject().GetComponent<ContactLog>()->SetEnabled(false);
    StepOnce();
    EXPECT_EQ(log, (Strings{"zone:enter:hero"}));
}

TEST_F(Collider2DTest, SolidBodiesReportCollisionEnterOnceToBoth) {
    GameObject* ground = world.Create("ground");
    // Two units high and centred at -1, the ground has its top at y = 0. The crate's lower edge
    // starts at 2.5.
    ground->transform().SetPosition({0, -1, 0});
    ground->AddComponent<BoxCollider2D>()->size = {40.0f, 2.0f, 0.0f};
    Listen(ground);
    Rigidbody2D* crate = Mover("crate", {0, 3, 0});
    crate->gravityScale = 30.0f;
    StepOnce(60);
    // The crate goes on lying on the ground for the rest of the 60 steps, and the lasting contact
    // must not be reported again.
    EXPECT_EQ(log, (Strings{"ground:hit:crate", "crate:hit:ground"}));
    const Collision2D& c = crate->gameObject().GetComponent<ContactLog>()->lastCollision;
    EXPECT_EQ(c.gameObject, ground);
    // In the listener's copy, collider is the other object's and otherCollider is the listener's
    // own.
    EXPECT_EQ(c.collider, ground->GetComponent<BoxCollider2D>());
    EXPECT_EQ(c.otherCollider, crate->gameObject().GetComponent<BoxCollider2D>());
    // The relative velocity is the other body's minus the listener's own. The ground's is zero and
    // the crate's points down, so the result points up.
    EXPECT_GT(c.relativeVelocity.y, 0.0f);  // the ground comes up at the falling crate
    EXPECT_NEAR(c.point.y, 0.0f, 0.2f);
}

TEST_F(Collider2DTest, LayersThatDoNotCollideNeverTouch) {
    BoxCollider2D* zone = Zone("zone", {0, 0, 0});
    // Player and Flesh are a pair of layers that ignore each other, so the full overlap at the
    // origin gives no event.
    zone->gameObject().SetLayer(PhysicsLayers::NameToLayer("Player"));
    Rigidbody2D* corpse = Mover("corpse", {0, 0, 0});
    corpse->gameObject().SetLayer(PhysicsLayers::NameToLayer("Flesh"));
    StepOnce(3);
    EXPECT_TRUE(log.empty());
    // A corpse still lands on the ground.
    GameObject* ground = world.Create("ground");
    ground->SetLayer(PhysicsLayers::NameToLayer("Ground"));
    ground->transform().SetPosition({0, -5, 0});
    // The ground's top is at -4, well below the zone. It has no listener, so just the corpse's
    // side of the hit is logged.
    ground->AddComponent<BoxCollider2D>()->size = {40.0f, 2.0f, 0.0f};
    corpse->gravityScale = 30.0f;
    StepOnce(60);
    EXPECT_EQ(log, (Strings{"corpse:hit:ground"}));
}

TEST_F(Collider2DTest, ChangingLayerEndsAndStartsContactsAtTheNextStep) {
    Zone("zone", {0, 0, 0});
    Rigidbody2D* enemy = Mover("enemy", {0, 0, 0});
    enemy->gameObject().SetLayer(PhysicsLayers::NameToLayer("Enemy"));
    StepOnce();
    log.clear();
    // The objects don't move in this test. The layer alone decides whether the pair may touch, and
    // a contact that is no longer allowed ends with a normal exit on both sides.
    enemy->gameObject().SetLayer(PhysicsLayers::NameToLayer("Flesh"));  // Default zone ignores Flesh
    StepOnce();
    EXPECT_EQ(log, (Strings{"zone:exit:enemy", "enemy:exit:zone"}));
    log.clear();
    enemy->gameObject().SetLayer(PhysicsLayers::NameToLayer("Enemy"));
    StepOnce();
    EXPECT_EQ(log, (Strings{"zone:enter:enemy", "enemy:enter:zone"}));
}

TEST_F(Collider2DTest, KinematicBodyMeetsAFixedTrigger) {
    Zone("zone", {0, 0, 0});
    Rigidbody2D* ball = Mover("ball", {-6, 0, 0}, {100.0f, 0.0f});
    ball->bodyType = BodyType2D::Kinematic;
    // The ball's right edge goes from -5.5 to -3.5 and then -1.5, past the zone's edge at -2 in
    // the second step. The third step reports it.
    StepOnce(3);
    EXPECT_EQ(log, (Strings{"zone:enter:ball", "ball:enter:zone"}));
}

TEST_F(Collider2DTest, TwoKinematicBodiesMeet) {
    Rigidbody2D* a = Mover("a", {-3, 0, 0}, {100.0f, 0.0f});
    a->bodyType = BodyType2D::Kinematic;
    // One trigger is enough to make the pair a trigger contact, so both sides log an enter
    // although the box of "b" is solid.
    a->gameObject().GetComponent<BoxCollider2D>()->isTrigger = true;
    Rigidbody2D* b = Mover("b", {3, 0, 0});
    b->bodyType = BodyType2D::Kinematic;
    // The edges start 5 units apart, at -2.5 and 2.5. At 2 units per step the third step closes
    // the gap and the fourth reports it.
    StepOnce(4);
    EXPECT_EQ(log, (Strings{"a:enter:b", "b:enter:a"}));
}

TEST_F(Collider2DTest, ColliderMovedByGameCodeWithoutABodyMeetsFixedOnes) {
    // A projectile that its behaviour moves by hand still hits walls and regions.
    GameObject* wall = world.Create("wall");
    wall->transform().SetPosition({10, 0, 0});
    wall->AddComponent<BoxCollider2D>()->size = {1.0f, 10.0f, 0.0f};
    Listen(wall);
    Zone("zone", {20, 0, 0}, 2.0f);
    GameObject* ball = world.Create("ball");
    // The ball has no Rigidbody2D, and neither have the wall and the zone. It is the movement of
    // its transform that makes it meet them.
    ball->AddComponent<CircleCollider2D>();
    Listen(ball);
    for (int i = 0; i < 30; ++i) {
        ball->transform().Translate({1.0f, 0.0f, 0.0f});
        StepOnce();
        // The wall is solid, yet the ball passes through: contacts are reported, but the position
        // stays the one set by game code, 1 to 30 over the loop.
        EXPECT_FLOAT_EQ(ball->transform().position().x, i + 1.0f);  // nothing pushes it back
    }
    // No exit from the wall is listed because ContactLog doesn't listen for the end of collisions,
    // only for the end of triggers.
    EXPECT_EQ(log, (Strings{"wall:hit:ball", "ball:hit:wall", "zone:enter:ball", "ball:enter:zone",
                            "zone:exit:ball", "ball:exit:zone"}));
}

TEST_F(Collider2DTest, FixedCollidersThatNeverMoveDoNotTouch) {
    Zone("zone", {0, 0, 0});
    GameObject* rock = world.Create("rock");
    // The rock lies in the middle of the zone. Neither has a body and neither moves, so the
    // overlap is not reported.
    rock->AddComponent<BoxCollider2D>();
    Listen(rock);
    StepOnce(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(Collider2DTest, RegionsMeetFixedCollidersOnlyFromAMovingBody) {
    struct Case {
        const char* what;
        bool zoneHasBody, rockHasBody;
        bool zoneMovedOnto;  // starts away; game code moves it over the rock after a step
        bool meets;
    };
    for (const Case& c : {Case{"fixed zone, fixed rock", false, false, false, false},
                          Case{"zone on a body, fixed rock", true, false, false, true},
                          Case{"fixed zone, rock on a body", false, true, false, true},
                          Case{"fixed zone moved onto a fixed rock", false, false, true, true},
                          Case{"zone on a body moved onto a fixed rock", true, false, true, true}}) {
        Strings events;  // before the world: its teardown still reports exits
        TestWorld w;
        GameObject* rock = w.Create("rock");
        rock->AddComponent<BoxCollider2D>();
        if (c.rockHasBody) rock->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
        rock->AddComponent<ContactLog>()->log = &events;
        GameObject* zone = w.Create("zone");
        // At 0.5 the zone covers -1.5 to 2.5, with the whole rock (-0.5 to 0.5) inside. At 30 it
        // starts from 28 and is well clear.
        zone->transform().SetPosition({c.zoneMovedOnto ? 30.0f : 0.5f, 0.0f, 0.0f});
        auto* box = zone->AddComponent<BoxCollider2D>();
        box->size = {4.0f, 4.0f, 0.0f};
        box->isTrigger = true;
        if (c.zoneHasBody) zone->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
        zone->AddComponent<ContactLog>()->log = &events;
        w.Step(2, kStep);
        if (c.zoneMovedOnto) {
            // Proves that the contact checked at the end comes from the move and not from the
            // starting places.
            EXPECT_TRUE(events.empty()) << c.what;
            zone->transform().SetPosition({0.5f, 0.0f, 0.0f});
            w.Step(2, kStep);
        }
        // The rock is created first in every case, so it is told first, whichever of the two has
        // the body.
        const Strings met{"rock:enter:zone", "zone:enter:rock"};
        EXPECT_EQ(events, c.meets ? met : Strings{}) << c.what;
    }
}

TEST_F(Collider2DTest, RegionsAroundAndBeyondARowFindExactlyWhatTheyOverlap) {
    // A row of movers, and zones inside it, past its end, below it and reaching
    // over its last box; a trigger on a body meets the zone it sits in.
    for (int i = 0; i < 5; ++i) {
        GameObject* go = world.Create("m" + std::to_string(i));
        go->transform().SetPosition({2.0f * static_cast<float>(i), 0.0f, 0.0f});
        go->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
        go->AddComponent<BoxCollider2D>();
        Listen(go);
    }
    // Covers 3 to 5, so it holds m2 (3.5 to 4.5) and misses m1, which ends at 2.5, and m3, which
    // begins at 5.5.
    Zone("inside", {4.0f, 0.0f, 0.0f}, 2.0f);
    Zone("past", {20.0f, 0.0f, 0.0f}, 2.0f);
    Zone("below", {4.0f, -10.0f, 0.0f}, 2.0f);
    // Covers 8.2 to 10.2 and so overlaps m4 (7.5 to 8.5) by just 0.3. A search that went by
    // centres alone would miss it.
    Zone("over", {9.2f, 0.0f, 0.0f}, 2.0f);
    Rigidbody2D* probe = Mover("probe", {20.5f, 0.0f, 0.0f});
    probe->gameObject().GetComponent<BoxCollider2D>()->isTrigger = true;
    StepOnce();
    // Sorted because this test is about which pairs meet; the delivery order has a test of its
    // own.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Strings{"inside:enter:m2", "m2:enter:inside", "m4:enter:over", "over:enter:m4",
                            "past:enter:probe", "probe:enter:past"}));
}

TEST_F(Collider2DTest, ChildColliderMovesWithTheAncestorsBodyAndReportsToItsOwnObject) {
    Rigidbody2D* hero = Mover("hero", {-10, 0, 0}, {100.0f, 0.0f});
    GameObject* reach = world.Create("reach", &hero->gameObject());
    reach->transform().SetLocalPosition({3, 0, 0});
    auto* region = reach->AddComponent<CircleCollider2D>();
    region->isTrigger = true;
    Listen(reach);
    GameObject* post = world.Create("post");
    post->transform().SetPosition({0, 0, 0});
    post->AddComponent<BoxCollider2D>()->isTrigger = true;
    Listen(post);
    StepOnce();
    EXPECT_EQ(region->attachedRigidbody(), hero);
    // The child collider adds no body of its own, as it hangs on the hero's. The post has no
    // Rigidbody2D above it and gets a fixed one.
    EXPECT_EQ(world.scene().physics().bodyCount(), 2);  // the hero's and the post's
    StepOnce(3);
    // The region (3 ahead of her) reaches the post before her own box does.
    ASSERT_FALSE(log.empty());
    // After four steps the hero's right edge is at -1.5, short of the post's left edge at -0.5,
    // while the centre of the region has gone from -7 to 1. The enter names "reach", not the hero.
    EXPECT_EQ(log.front(), "reach:enter:post");
    EXPECT_NEAR(reach->transform().position().x, hero->transform().position().x + 3.0f, 1e-4f);
}

TEST_F(Collider2DTest, FlippingScaleMirrorsChildRegionsWithoutReenteringCentredOnes) {
    Rigidbody2D* hero = Mover("hero", {0, 0, 0});
    GameObject* reach = world.Create("reach", &hero->gameObject());
    reach->transform().SetLocalPosition({3, 0, 0});
    auto* region = reach->AddComponent<CircleCollider2D>();
    region->isTrigger = true;
    Listen(reach);
    Zone("zone", {0, 0, 0}, 2.0f);   // around her body only
    Zone("ahead", {3, 0, 0}, 1.0f);  // where the region is while she faces right
    StepOnce();
    log.clear();
    Vec3 s = hero->transform().localScale();
    // Mirroring takes the region from x = 3 to -3, out of "ahead". Her own box is centred on the
    // origin and covers the same ground as before, so "zone" must not see her leave and return.
    hero->transform().SetLocalScale({-s.x, s.y, s.z});
    StepOnce();
    EXPECT_EQ(log, (Strings{"reach:exit:ahead", "ahead:exit:reach"}));
}

TEST_F(Collider2DTest, ChildCollidersOfATravellingBodyAreNotRebuilt) {
    // The awkward numbers are there for rounding: the children's world poses come out slightly
    // different as the body travels and turns in the scene, and such noise must not pass for a
    // changed shape.
    Rigidbody2D* hero = Mover("hero", {1234.567f, -87.65f, 0}, {37.3f, -11.1f});
    hero->transform().SetRotation({0, 0, 17.0f});
    GameObject* arm = world.Create("arm", &hero->gameObject());
    arm->transform().SetLocalPosition({1.3f, 0.7f, 0});
    arm->transform().SetLocalRotation({0, 0, 30.0f});
    arm->transform().SetLocalScale({-1.5f, 1.0f, 1.0f});
    GameObject* hand = world.Create("hand", arm);
    hand->transform().SetLocalPosition({0.9f, 0, 0});
    hand->AddComponent<CircleCollider2D>()->isTrigger = true;
    arm->AddComponent<BoxCollider2D>()->offset = {0.2f, 0.1f, 0};
    StepOnce();
    // Counted after the first step, which builds the shapes, so that the difference below shows
    // later rebuilds alone.
    int before = world.scene().physics().shapeRebuilds();
    StepOnce(200);
    EXPECT_EQ(world.scene().physics().shapeRebuilds(), before);
    arm->transform().SetLocalScale({1.5f, 1.0f, 1.0f});  // a real change is picked up
    StepOnce();
    // Two colliders lie under the arm, its own box and the hand's circle, so its new scale
    // rebuilds both. The hero's box is above the arm and stays as it was.
    EXPECT_EQ(world.scene().physics().shapeRebuilds(), before + 2);
}

TEST_F(Collider2DTest, RemovingTheBodyLeavesTheColliderInPlaceAsAFixedOne) {
    // A corpse freezes: its body goes, its collider stays where it lies.
    BoxCollider2D* zone = Zone("zone", {0, 0, 0});
    // The zone gets a body and "patch" does not. That difference decides which of the two keeps
    // its contact when the corpse loses its own body.
    zone->gameObject().AddComponent<Rigidbody2D>()->bodyType = BodyType2D::Kinematic;
    Zone("patch", {0, 0, 0});
    Rigidbody2D* corpse = Mover("corpse", {0, 0, 0}, {10.0f, 0.0f});
    StepOnce(2);
    log.clear();
    // Only the Rigidbody2D is destroyed. The contact with the zone must carry over without an exit
    // and a second enter while the collider becomes a fixed one.
    world.scene().Destroy(corpse);
    StepOnce(4);
    // Still inside the moving zone; fixed colliders never touch each other, so the patch lets go.
    EXPECT_EQ(log, (Strings{"patch:exit:corpse", "corpse:exit:patch"}));
    GameObject& go = *world.scene().Find("corpse");
    EXPECT_EQ(go.GetComponent<Rigidbody2D>(), nullptr);
    EXPECT_EQ(go.GetComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);
    float x = go.transform().position().x;
    StepOnce(3);
    // Compared exactly: the corpse was moving at 10 units per second, so any leftover motion would
    // show up here.
    EXPECT_EQ(go.transform().position().x, x);
}

TEST_F(Collider2DTest, TriggerReEntersOnlyAfterLeaving) {
    Zone("zone", {0, 0, 0}, 2.0f);
    Rigidbody2D* hero = Mover("hero", {0, 0, 0});
    StepOnce();
    // At these places she still overlaps the zone, which covers -1 to 1. The log is not cleared,
    // so it must still hold just the first pair of enters.
    for (float x : {0.5f, -0.5f, 0.2f}) {
        hero->transform().SetPosition({x, 0, 0});
        StepOnce();
    }
    EXPECT_EQ(log, (Strings{"zone:enter:hero", "hero:enter:zone"}));
}

TEST_F(Collider2DTest, SceneTeardownSendsExitsAndLeavesNothingBehind) {
    Zone("zone", {0, 0, 0});
    Mover("hero", {0, 0, 0});
    StepOnce();
    log.clear();
    // Clear destroys the objects at once, without a step, and the exits arrive during the call.
    world.scene().Clear();
    // The zone goes first; the hero, still live then, hears it leave.
    EXPECT_EQ(log, (Strings{"hero:exit:zone"}));
    EXPECT_EQ(world.scene().physics().bodyCount(), 0);
    EXPECT_EQ(world.scene().physics().colliderCount(), 0);
}

TEST_F(Collider2DTest, SolidBodiesCollideAgainAfterSeparating) {
    Rigidbody2D* a = Mover("a", {0, 0, 0});
    Rigidbody2D* b = Mover("b", {3, 0, 0});
    for (int round = 0; round < 2; ++round) {
        a->transform().SetPosition({0, 0, 0});
        b->transform().SetPosition({3, 0, 0});
        // At 50 units per second "a" moves 1 unit per step. The gap between the edges, from 0.5 to
        // 2.5, is closed well within the eight steps.
        a->velocity = {50.0f, 0.0f};
        b->velocity = {};
        StepOnce(8);
        a->velocity = b->velocity = {};
        // Parting them for two steps ends the contact. Without this the second round would
        // continue the old one and log no new hit.
        b->transform().SetPosition({30, 0, 0});
        StepOnce(2);
    }
    EXPECT_EQ(log, (Strings{"a:hit:b", "b:hit:a", "a:hit:b", "b:hit:a"}));
}

TEST_F(Collider2DTest, RegionsPulsingInTurnKeepEnteringAndExiting) {
    // Switched-off colliders hand their records on to the next one switched on.
    BoxCollider2D* a = Zone("a", {0, 0, 0});
    BoxCollider2D* b = Zone("b", {0, 0, 0});
    BoxCollider2D* c = Zone("c", {50, 0, 0});
    Mover("hero", {0, 0, 0});
    StepOnce();
    log.clear();
    for (int round = 0; round < 3; ++round) {
        a->SetEnabled(false);
        b->SetEnabled(false);
        c->SetEnabled(false);
        // "c" is 50 units from the hero and adds no lines; it takes part so that three records are
        // given up and taken again in each round.
        EXPECT_EQ(log, (Strings{"a:exit:hero", "hero:exit:a", "b:exit:hero", "hero:exit:b"}));
        log.clear();
        StepOnce();
        a->SetEnabled(true);
        b->SetEnabled(true);
        c->SetEnabled(true);
        StepOnce();
        EXPECT_EQ(log, (Strings{"a:enter:hero", "hero:enter:a", "b:enter:hero", "hero:enter:b"}));
        log.clear();
        // Asks the physics world directly whether the shape at x = 50 still belongs to "c" after
        // the records were handed around.
        EXPECT_EQ(world.scene().physics().OverlapCircle({50, 0}, 0.1f), (std::vector<Collider2D*>{c}));
    }
}

TEST_F(Collider2DTest, TwoTriggersMeetOnceAndPartOnce) {
    // A moving trigger (a strike region) crossing a fixed one: one enter and one
    // exit for each side, whichever of the two was made first.
    Zone("zone", {0, 0, 0});
    Rigidbody2D* strike = Mover("strike", {-6, 0, 0}, {100.0f, 0.0f});
    strike->gameObject().GetComponent<BoxCollider2D>()->isTrigger = true;
    Zone("later", {30, 0, 0});
    StepOnce(3);
    EXPECT_EQ(log, (Strings{"zone:enter:strike", "strike:enter:zone"}));
    log.clear();
    // The strike's left edge reaches 1.5 and then 3.5, past the zone's right edge at 2 in the
    // second of these steps. The exit is reported in the third.
    StepOnce(3);
    EXPECT_EQ(log, (Strings{"zone:exit:strike", "strike:exit:zone"}));
    log.clear();
    strike->transform().SetPosition({30, 0, 0});
    strike->velocity = {};
    StepOnce(2);
    // The strike was created before "later" and is told first, the reverse of its order with
    // "zone".
    EXPECT_EQ(log, (Strings{"strike:enter:later", "later:enter:strike"}));
}

TEST_F(Collider2DTest, TurningATriggerSolidEndsItsTriggerContact) {
    BoxCollider2D* zone = Zone("zone", {0, 0, 0});
    Rigidbody2D* hero = Mover("hero", {0, 0, 0});
    StepOnce();
    EXPECT_EQ(log, (Strings{"zone:enter:hero", "hero:enter:zone"}));
    log.clear();
    // A plain field write, noticed by the next step. The pair changes its kind of contact: the
    // trigger contact ends first, then the same overlap starts as a collision.
    zone->isTrigger = false;
    StepOnce();
    EXPECT_EQ(log, (Strings{"zone:exit:hero", "hero:exit:zone", "zone:hit:hero", "hero:hit:zone"}));
    log.clear();
    zone->isTrigger = true;
    // While both boxes were solid the contact could push her away, so she is put back to make sure
    // of the overlap.
    hero->transform().SetPosition({0, 0, 0});
    StepOnce();
    EXPECT_EQ(log, (Strings{"zone:enter:hero", "hero:enter:zone"}));
}

// The region pass reads a layer from a plain list when few regions read it or
// it holds few shapes, and through its query tree otherwise: every region
// must meet the same shapes either way, as the outlines say.
TEST_F(Collider2DTest, RegionsMeetWhatTheyOverlapWhetherTheirLayerIsListedOrTreed) {
    struct Case {
        int zones, movers;
    };
    // A few zones or a crowd of them (whose layer's regions read one gathered
    // list), each over a layer read as a list or through its tree; the crowd
    // reaches past the zones, whose box cuts it down.
    for (const Case& c : {Case{3, 10}, Case{3, 60}, Case{8, 10}, Case{8, 60}, Case{24, 60}}) {
        Strings events;  // before the world: its teardown still reports exits
        TestWorld w;
        auto listen = [&](GameObject* go) { go->AddComponent<ContactLog>()->log = &events; };
        // Unit boxes two units apart; zones three units wide, never near touching one.
        std::vector<Rigidbody2D*> movers;
        for (int i = 0; i < c.movers; ++i) {
            GameObject* go = w.Create("m" + std::to_string(i));
            go->transform().SetPosition({2.0f * static_cast<float>(i), 0.0f, 0.0f});
            auto* rb = go->AddComponent<Rigidbody2D>();
            rb->gravityScale = 0.0f;
            go->AddComponent<BoxCollider2D>();
            listen(go);
            movers.push_back(rb);
        }
        std::vector<float> zoneAt;
        for (int k = 0; k < c.zones; ++k) {
            // The factor 7 scatters the zones over the row without repeating a place: with 10
            // movers the first three stand at 0.25, 10.75 and 6.25. The quarter offset keeps
            // centre distances at 1.75 or 2.25 when they are closest to the touching distance of
            // 2.
            zoneAt.push_back(0.25f + 1.5f * static_cast<float>((k * 7) % c.movers));
            GameObject* go = w.Create("z" + std::to_string(k));
            go->transform().SetPosition({zoneAt.back(), 0.0f, 0.0f});
            auto* box = go->AddComponent<BoxCollider2D>();
            box->size = {3.0f, 3.0f, 0.0f};
            box->isTrigger = true;
            listen(go);
        }
        Strings expected;
        // The pairs that begin ("enter") or end ("exit") when the crowd moves from `from` to `to`.
        auto expect = [&](const std::string& what, float from, float to) {
            for (int k = 0; k < c.zones; ++k)
                for (int i = 0; i < c.movers; ++i) {
                    const float x = 2.0f * static_cast<float>(i);
                    // Half a zone (1.5) plus half a box (0.5) makes 2, the centre distance below
                    // which they overlap. `from` and `to` are shifts of the whole row.
                    const bool before = std::fabs(zoneAt[k] - x - from) < 2.0f;
                    const bool after = std::fabs(zoneAt[k] - x - to) < 2.0f;
                    // The first test keeps pairs that changed, the second picks the direction. For
                    // a zone at 0.25 and m1 at 2, the distance goes from 1.75 to 2.75 when the row
                    // shifts by 1, so the pair counts as an exit.
                    if (before != after && after == (what == "enter"))
                        expected.push_back("z" + std::to_string(k) + ":" + what + ":m" + std::to_string(i));
                }
        };
        // Returns the zones' half of the events in sorted order and empties the list for the next
        // phase. The movers' names start with "m", so their mirrored lines are dropped.
        auto zoneEvents = [&] {
            Strings out;
            for (const std::string& e : events)
                if (e[0] == 'z') out.push_back(e);
            std::sort(out.begin(), out.end());
            events.clear();
            return out;
        };
        w.Step(1, kStep);
        expected.clear();
        // A shift of 1000 puts the row far beyond the zones, so "before" is false throughout and
        // each pair that overlaps now is expected as an enter.
        expect("enter", 1000.0f, 0.0f);
        std::sort(expected.begin(), expected.end());
        // Guards against a layout in which nothing meets, where two empty lists would compare
        // equal and prove nothing.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(zoneEvents(), expected) << c.zones << " zones, " << c.movers << " movers";
        // The whole crowd steps one unit over: some pairs part, others meet.
        for (Rigidbody2D* rb : movers) rb->transform().Translate({1.0f, 0.0f, 0.0f});
        w.Step(1, kStep);
        expected.clear();
        // Both kinds go into one list, and sorting it lets a single comparison catch missing and
        // surplus events alike.
        expect("enter", 0.0f, 1.0f);
        expect("exit", 0.0f, 1.0f);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(zoneEvents(), expected) << c.zones << " zones, " << c.movers << " movers, moved";
    }
}

}  // namespace
