// The frame and creation rules every behaviour relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

// Checks the order in which a scene calls its behaviours, when delayed calls and routines run,
// when destruction takes effect, and what the scene finds by name, tag or path. Recorder and its
// relatives append entries such as "a.Start" through Log to the list this pointer names; LogTest
// points it at its own list, and tests compare that list with the expected sequence. Most of those
// tests run a first step to get past Awake and Start, clear the list, and then step the part under
// test.
std::vector<std::string>* gLog = nullptr;
// Drops the entry while no list is set, which lets tests outside the LogTest fixture use Recorder
// as well.
void Log(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

class Recorder : public Behaviour {
    ES_COMPONENT(Recorder)
    std::string id = "r";
    // Off by default, so tests about creation, delayed calls and destruction get a list without an
    // entry for each pass.
    bool logFrames = false;

    void Awake() override { Log(id + ".Awake"); }
    void OnEnable() override { Log(id + ".OnEnable"); }
    void Start() override { Log(id + ".Start"); }
    void FixedUpdate() override {
        if (logFrames) Log(id + ".Fixed");
    }
    void Update() override {
        if (logFrames) Log(id + ".Update");
    }
    void LateUpdate() override {
        if (logFrames) Log(id + ".Late");
    }
    void OnDisable() override { Log(id + ".OnDisable"); }
    void OnDestroy() override { Log(id + ".OnDestroy"); }
    void Ping() { Log(id + ".Ping"); }
    void Pong() { Log(id + ".Pong"); }

    // The operation names given here are the texts that tests pass to Invoke, InvokeRepeating and
    // CancelInvoke.
    static void Describe(TypeBuilder& t) {
        t.Field("id", &Recorder::id);
        t.Op("Ping", &Recorder::Ping);
        t.Op("Pong", &Recorder::Pong);
    }
};

class Early : public Recorder {
    ES_COMPONENT(Early)
    static void Describe(TypeBuilder& t) {
        // Calls the base description first to keep the id field and both operations, then adds an
        // order that puts this class ahead of a plain Recorder.
        Recorder::Describe(t);
        t.Order(-100);
    }
};

// Takes part in the Update pass only; its subclass adds LateUpdate and keeps
// the Update it inherits.
class UpdateOnly : public Behaviour {
    ES_COMPONENT(UpdateOnly)
    std::string id = "u";
    void Update() override { Log(id + ".Update"); }
};

class UpdateAndLate : public UpdateOnly {
    ES_COMPONENT(UpdateAndLate)
    void LateUpdate() override { Log(id + ".Late"); }
};

// Does something to the scene from inside its own Update.
class Meddler : public Behaviour {
    ES_COMPONENT(Meddler)
    std::function<void()> act;
    void Update() override {
        Log("m.Update");
        // The action is moved out and cleared before it is called, so it runs once. It also lives
        // in a temporary for the length of the call, which matters when it replaces the scene that
        // owns this behaviour.
        if (act) std::exchange(act, nullptr)();
    }
};

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override { gLog = &log; }
    // Runs before the fixture's members are destroyed, so callbacks made while the world goes down
    // leave no entries.
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
    TestWorld world;

    // Sets the id after AddComponent, which is early enough because Awake waits for a spawn or the
    // next step; otherwise the first entries would carry the default "r".
    Recorder* Make(const std::string& id, GameObject* parent = nullptr) {
        GameObject* go = world.Create(id, parent);
        auto* r = go->AddComponent<Recorder>();
        r->id = id;
        return r;
    }
};

using Strings = std::vector<std::string>;

TEST_F(LogTest, EveryAwakeOfASceneRunsBeforeAnyStart) {
    Make("a");
    Make("b");
    world.scene().SpawnAll();
    world.Step();
    // Awake and OnEnable run as a pair for each object, while both Starts wait for the frame.
    EXPECT_EQ(log, (Strings{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start"}));
}

TEST_F(LogTest, FrameRunsFixedUpdateLateInOrder) {
    Recorder* r = Make("a");
    r->logFrames = true;
    world.Step();  // start, no fixed step yet (1/60 < 0.02)
    log.clear();
    // The earlier 1/60 s and this 0.02 s add up to about 0.037 s, enough for one fixed step but
    // not for two.
    world.Step(1, 0.02f);
    EXPECT_EQ(log, (Strings{"a.Fixed", "a.Update", "a.Late"}));
}

TEST_F(LogTest, DelayedCallsRunAfterUpdateAndBeforeLateUpdate) {
    Recorder* r = Make("a");
    r->logFrames = true;
    // Two frames of 0.004 s stay well below the fixed step of 0.02 s, so no Fixed entry gets into
    // the list.
    world.Step(1, 0.004f);
    r->Invoke("Ping", 0.002f);
    log.clear();
    world.Step(1, 0.004f);
    EXPECT_EQ(log, (Strings{"a.Update", "a.Ping", "a.Late"}));
}

TEST_F(LogTest, DueCallsRunInDueOrderTiesInScheduleOrder) {
    Recorder* r = Make("a");
    world.Step();
    // Scheduled first but due last. Of the two calls due at 0.1 s, Ping was scheduled first and so
    // runs first, and all three fall due within the single 0.5 s frame.
    r->Invoke("Pong", 0.2f);
    r->Invoke("Ping", 0.1f);
    r->Invoke("Pong", 0.1f);
    log.clear();
    world.Step(1, 0.5f);
    EXPECT_EQ(log, (Strings{"a.Ping", "a.Pong", "a.Pong"}));
}

TEST_F(LogTest, ManyDueCallsRunInDueOrderTiesInScheduleOrder) {
    // Enough calls for a heap several levels deep, with many ties, scheduled out of order.
    std::vector<Recorder*> recorders;
    for (int i = 0; i < 40; ++i) recorders.push_back(Make("r" + std::to_string(i)));
    world.Step();
    struct Scheduled {
        float delay;
        std::string entry;
    };
    std::vector<Scheduled> scheduled;
    // A fixed start value gives the same sequence on each run, and unsigned arithmetic wraps by
    // definition, so a failure can be repeated.
    uint32_t mix = 12345;
    for (int k = 0; k < 400; ++k) {
        mix = mix * 1103515245u + 12345u;
        // The remainder runs from 0 to 22, so delays lie between 0 and 0.22 s. With 400 calls on
        // at most 23 different delays there must be many ties, and the one frame of 0.5 s below
        // makes every call due.
        const float delay = 0.01f * static_cast<float>((mix >> 16) % 23);
        Recorder* r = recorders[(mix >> 8) % recorders.size()];
        const char* op = (mix >> 4) % 2 ? "Ping" : "Pong";
        r->Invoke(op, delay);
        scheduled.push_back({delay, r->id + "." + op});
    }
    // The sort has to be stable: calls with equal delays keep the order they were scheduled in,
    // which is the very rule under test. Equal remainders give equal floats, so ties compare as
    // ties.
    std::stable_sort(scheduled.begin(), scheduled.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.delay < b.delay; });
    Strings expected;
    for (const Scheduled& s : scheduled) expected.push_back(s.entry);
    log.clear();
    world.Step(1, 0.5f);
    EXPECT_EQ(log, expected);
}

TEST_F(LogTest, ExecutionOrderBeatsCreationOrder) {
    Recorder* late = Make("late");
    late->logFrames = true;
    GameObject* go = world.Create("early");
    auto* e = go->AddComponent<Early>();
    e->id = "early";
    e->logFrames = true;
    world.Step();
    log.clear();
    // Two frames of 1/60 s make about 0.033 s, past the 0.02 s of a fixed step, so this second
    // frame has a Fixed pass.
    world.Step();
    EXPECT_EQ(log, (Strings{"early.Fixed", "late.Fixed", "early.Update", "late.Update", "early.Late",
                            "late.Late"}));
}

TEST_F(LogTest, EachPassKeepsCreationOrderAmongTheBehavioursThatTakePartInIt) {
    Make("a")->logFrames = true;
    world.Create("u")->AddComponent<UpdateOnly>()->id = "u";
    world.Create("ul")->AddComponent<UpdateAndLate>()->id = "ul";
    Make("b")->logFrames = true;
    world.Step();
    log.clear();
    world.Step(1, 0.02f);
    // The two update-only classes are absent from the fixed pass, and "u" from the late one,
    // without disturbing the order of the others. The entry "ul.Update" comes from the inherited
    // method.
    EXPECT_EQ(log, (Strings{"a.Fixed", "b.Fixed", "a.Update", "u.Update", "ul.Update", "b.Update", "a.Late",
                            "ul.Late", "b.Late"}));
}

TEST_F(LogTest, WhatAnUpdateChangesReachesTheRestOfThePassAtOnce) {
    auto* meddler = world.Create("m")->AddComponent<Meddler>();
    Recorder* b = Make("b");
    Recorder* c = Make("c");
    Make("d")->logFrames = true;
    b->logFrames = c->logFrames = true;
    world.Step();
    // Its Start has already run, so enabling it later logs OnEnable but no second Start.
    b->SetEnabled(false);
    world.Step();
    log.clear();
    meddler->act = [&] {
        b->SetEnabled(true);      // started before: updated in this pass, after the meddler
        c->SetEnabled(false);     // later in the pass: skipped
        Recorder* e = Make("e");  // born now: its first Update is next frame's
        e->logFrames = true;
        // Spawning from inside the pass runs Awake and OnEnable on the spot, which is why they
        // come before "b.Update" in the list.
        world.Spawn(&e->gameObject());
    };
    world.Step(1, 0.0f);  // no fixed step in these frames
    EXPECT_EQ(log, (Strings{"m.Update", "b.OnEnable", "c.OnDisable", "e.Awake", "e.OnEnable", "b.Update",
                            "d.Update", "b.Late", "d.Late"}));
    log.clear();
    world.Step(1, 0.0f);
    // The Start of the newborn opens the frame, ahead of any Update. It was created last, so it
    // comes last in both passes.
    EXPECT_EQ(log, (Strings{"e.Start", "m.Update", "b.Update", "d.Update", "e.Update", "b.Late", "d.Late",
                            "e.Late"}));
}

TEST_F(LogTest, ASceneReplacedFromInsideItsUpdateCallsNoMoreOfItsBehaviours) {
    auto* meddler = world.Create("m")->AddComponent<Meddler>();
    Make("b")->logFrames = true;
    world.Step();
    log.clear();
    meddler->act = [&] { world.engine().SetScene(std::make_unique<Scene>(world.engine(), "next")); };
    world.Step(1, 0.0f);
    // Behaviour b stands after the meddler and would have been updated next; it is disabled and
    // destroyed instead, and no Update or Late entry of it follows.
    EXPECT_EQ(log, (Strings{"m.Update", "b.OnDisable", "b.OnDestroy"}));
    world.Step(1, 0.0f);
    EXPECT_EQ(world.scene().name(), "next");
}

TEST_F(LogTest, RepeatingCallsComeRoundUntilCancelledAndFreedSlotsServeNewCalls) {
    Recorder* r = Make("a");
    world.Step();
    // The first call is due after 0.1 s and then one every 0.1 s, so each of the two frames below
    // brings one Ping.
    r->InvokeRepeating("Ping", 0.1f, 0.1f);
    log.clear();
    world.Step(1, 0.1f);
    world.Step(1, 0.1f);
    EXPECT_EQ(log, (Strings{"a.Ping", "a.Ping"}));
    EXPECT_TRUE(r->IsInvoking("Ping"));
    r->CancelInvoke("Ping");
    EXPECT_FALSE(r->IsInvoking("Ping"));
    // New calls made after the cancellation. The first is due in the first 0.1 s frame and the
    // second, at 0.25 s, in the third; a Ping in the list would mean that the cancelled call still
    // came round.
    r->Invoke("Pong", 0.1f);
    r->Invoke("Pong", 0.25f);
    log.clear();
    world.Step(1, 0.1f);
    world.Step(1, 0.1f);
    world.Step(1, 0.1f);
    EXPECT_EQ(log, (Strings{"a.Pong", "a.Pong"}));
    EXPECT_FALSE(r->IsInvoking("Pong"));
}

TEST_F(LogTest, ARoutineStartedByARoutineRunsFromTheNextFrame) {
    Recorder* r = Make("a");
    world.Step();
    int outerRuns = 0, innerRuns = 0;
    // A routine is called once a frame and goes on for as long as it returns true. The outer one
    // returns false on its third run, the inner one on its second.
    world.scene().StartRoutine(*r, [&] {
        if (++outerRuns == 1) world.scene().StartRoutine(*r, [&] { return ++innerRuns < 2; });
        return outerRuns < 3;
    });
    world.Step();
    EXPECT_EQ(outerRuns, 1);
    EXPECT_EQ(innerRuns, 0);
    // Of these four frames the first two finish both routines; the other two show that a finished
    // routine is not called again.
    world.Step(4);
    EXPECT_EQ(outerRuns, 3);
    EXPECT_EQ(innerRuns, 2);
}

TEST_F(LogTest, DelayedCallsFreezeAtTimeScaleZero) {
    Recorder* r = Make("a");
    world.Step();
    r->Invoke("Ping", 0.1f);
    world.engine().SetTimeScale(0.0f);
    // A hundred frames would be about 1.7 s at normal speed, far more than the 0.1 s delay, but at
    // scale zero no game time passes.
    world.Step(100);
    // The list still holds the entries from creation, so only its last one is looked at.
    EXPECT_TRUE(log.empty() || log.back() != "a.Ping");
    EXPECT_TRUE(r->IsInvoking("Ping"));
    world.engine().SetTimeScale(1.0f);
    // Seven frames of 1/60 s make about 0.117 s, which clears the 0.1 s delay with some margin.
    world.Step(7);
    EXPECT_EQ(log.back(), "a.Ping");
}

TEST_F(LogTest, DelayedCallsGoOnWhileDisabledAndDieWithTheBehaviour) {
    Recorder* a = Make("a");
    Recorder* b = Make("b");
    world.Step();
    a->Invoke("Ping", 0.05f);
    b->Invoke("Ping", 0.05f);
    a->SetEnabled(false);
    world.scene().Destroy(&b->gameObject());
    // Comes after "a.OnDisable", which was logged at once, and before the entries of b, whose
    // destruction waits for the end of the next frame. That frame ends after about 0.017 s, so b
    // is gone before its call is due at 0.05 s.
    log.clear();
    world.Step(10);
    EXPECT_EQ(log, (Strings{"b.OnDisable", "b.OnDestroy", "a.Ping"}));
}

TEST_F(LogTest, CancelInvokeDropsPendingCalls) {
    Recorder* a = Make("a");
    world.Step();
    a->Invoke("Ping", 0.05f);
    a->Invoke("Pong", 0.05f);
    // Cancelling goes by name: the Pong of the same behaviour, due at the same time, must still
    // run.
    a->CancelInvoke("Ping");
    EXPECT_FALSE(a->IsInvoking("Ping"));
    log.clear();
    world.Step(10);
    EXPECT_EQ(log, (Strings{"a.Pong"}));
}

TEST_F(LogTest, InactiveObjectAwakensOnFirstActivation) {
    GameObject* go = world.Create("hidden");
    // Made inactive before its first frame, so three steps pass without even an Awake.
    go->SetActive(false);
    go->AddComponent<Recorder>()->id = "h";
    world.Step(3);
    EXPECT_TRUE(log.empty());
    // Activation runs Awake and OnEnable inside this call, with no step needed, whereas Start
    // waits for the next frame.
    go->SetActive(true);
    EXPECT_EQ(log, (Strings{"h.Awake", "h.OnEnable"}));
    world.Step();
    EXPECT_EQ(log.back(), "h.Start");
    go->SetActive(false);
    EXPECT_EQ(log.back(), "h.OnDisable");
}

TEST_F(LogTest, DisabledBehaviourAwakesButStartsOnlyWhenEnabled) {
    GameObject* go = world.Create("x");
    auto* r = go->AddComponent<Recorder>();
    r->id = "x";
    // A disabled behaviour on an active object is not like an inactive object: Awake still runs,
    // and just OnEnable and Start are held back.
    r->SetEnabled(false);
    world.Step(2);
    EXPECT_EQ(log, (Strings{"x.Awake"}));
    r->SetEnabled(true);
    world.Step();
    EXPECT_EQ(log, (Strings{"x.Awake", "x.OnEnable", "x.Start"}));
}

TEST_F(LogTest, DestroyTakesEffectAtFrameEndAndChildrenGoToo) {
    Recorder* parent = Make("p");
    Recorder* child = Make("c", &parent->gameObject());
    world.Step();
    // Refs can still be asked once their targets are destroyed, which the raw pointers cannot.
    Ref<GameObject> childRef(&child->gameObject());
    Ref<Recorder> parentRef(parent);
    EXPECT_FALSE(child->IsDestroying());
    world.scene().Destroy(&parent->gameObject());
    EXPECT_TRUE(childRef);  // still there until the frame ends
    // ...and says so at once, below the object asked for too.
    EXPECT_TRUE(parent->IsDestroying());
    EXPECT_TRUE(child->IsDestroying());
    EXPECT_TRUE(child->gameObject().IsDestroying());
    world.Step();
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(parentRef);
    EXPECT_EQ(world.scene().Find("c"), nullptr);
}

TEST_F(LogTest, DelayedDestroyWaitsForGameTime) {
    Recorder* r = Make("a");
    world.Step();
    Ref<GameObject> ref(&r->gameObject());
    world.scene().Destroy(&r->gameObject(), 0.5f);
    // Falls short of the 0.5 s delay; the further 0.1 s below brings the total to 0.55 s and past
    // it.
    world.StepSeconds(0.45f);
    EXPECT_TRUE(ref);
    EXPECT_FALSE(r->IsDestroying());  // not due yet
    world.StepSeconds(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(LogTest, ObjectsInstantiatedDuringAFrameStartNextFrame) {
    // The template holds a function that builds the object in the scene it is given and returns
    // its root.
    auto templ = MakeTemplate("spawned", [](Scene& s) {
        GameObject* go = s.CreateObject("spawned");
        go->AddComponent<Recorder>()->id = "s";
        return go;
    });
    Make("a");
    world.Step();
    log.clear();
    GameObject* go = world.scene().Instantiate(templ, {3, 4, 0}, {}, nullptr);
    // The entries carry the id set in the builder, so the object is complete before its Awake is
    // called. Both callbacks have run by the time Instantiate returns.
    EXPECT_EQ(log, (Strings{"s.Awake", "s.OnEnable"}));
    EXPECT_EQ(go->transform().position(), (Vec3{3, 4, 0}));
    world.Step();
    EXPECT_EQ(log.back(), "s.Start");
}

TEST_F(LogTest, InstantiateAsChildTakesWorldPosition) {
    auto templ = MakeTemplate("t", [](Scene& s) { return s.CreateObject("t"); });
    GameObject* parent = world.Create("parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalScale({-1, 1, 1});
    world.Step();
    // The position given is in world space and the local one is worked out from it. With the
    // parent at x = 10 and scaled by -1, x = 12 becomes (12 - 10) / -1 = -2, and y stays 5.
    GameObject* go = world.scene().Instantiate(templ, {12, 5, 0}, {}, parent);
    EXPECT_EQ(go->parent(), parent);
    EXPECT_EQ(go->transform().position(), (Vec3{12, 5, 0}));
    EXPECT_EQ(go->transform().localPosition(), (Vec3{-2, 5, 0}));
}

TEST(SceneLookup, TagsNamesAndPaths) {
    TestWorld world;
    GameObject* canvas = world.Create("Canvas");
    GameObject* lvl = world.Create("LvlText", canvas);
    GameObject* e1 = world.Create("Knight");
    GameObject* e2 = world.Create("Knight");
    e1->SetTag("Enemy");
    e2->SetTag("Enemy");
    world.Step();
    EXPECT_EQ(world.scene().Find("Canvas/LvlText"), lvl);
    // A bare name finds a child as well as a root, and a leading slash is accepted before a path.
    EXPECT_EQ(world.scene().Find("LvlText"), lvl);
    EXPECT_EQ(world.scene().Find("/Canvas/LvlText"), lvl);
    EXPECT_EQ(world.scene().Find("/Knight"), e1);
    EXPECT_EQ(world.scene().FindWithTag("Enemy"), e1);
    EXPECT_EQ(world.scene().FindGameObjectsWithTag("Enemy").size(), 2u);
    e1->SetActive(false);  // inactive objects are not found
    EXPECT_EQ(world.scene().FindWithTag("Enemy"), e2);
    e2->SetTag("Untagged");
    EXPECT_EQ(world.scene().FindWithTag("Enemy"), nullptr);
    EXPECT_TRUE(world.scene().FindGameObjectsWithTag("Nothing").empty());
    canvas->SetActive(false);
    EXPECT_EQ(world.scene().Find("Canvas/LvlText"), nullptr);
    // Asking the parent for a child ignores activity, unlike the scene's Find, which gives null
    // while the canvas is inactive.
    EXPECT_EQ(canvas->FindChild("LvlText"), lvl);
    world.scene().Destroy(e2);
    world.Step();
    // One Knight is destroyed and the other is still inactive, so the name finds nothing.
    EXPECT_EQ(world.scene().Find("Knight"), nullptr);
}

TEST(SceneLookup, ANameFindsTheFirstOfItsObjectsStillActiveThroughEveryChange) {
    TestWorld world;
    GameObject* a = world.Create("SceneLookup Knight");
    GameObject* b = world.Create("SceneLookup Knight");
    world.Step();
    Scene& scene = world.scene();
    const char* knight = "SceneLookup Knight";
    EXPECT_EQ(scene.Find(knight), a);
    a->SetActive(false);
    EXPECT_EQ(scene.Find(knight), b);
    a->SetActive(true);  // active again: listed after the one that stayed
    EXPECT_EQ(scene.Find(knight), b);
    // A rename counts at once for both names: the old one falls back to the object that still has
    // it, and the new one finds this object without a step.
    b->SetName("SceneLookup Rook");
    EXPECT_EQ(scene.Find(knight), a);
    EXPECT_EQ(scene.Find("SceneLookup Rook"), b);
    b->SetActive(false);
    EXPECT_EQ(scene.Find("SceneLookup Rook"), nullptr);
    scene.Destroy(a);
    world.Step();
    EXPECT_EQ(scene.Find(knight), nullptr);
    b->SetName("SceneLookup Knight");  // renamed while inactive: found once active
    EXPECT_EQ(scene.Find(knight), nullptr);
    b->SetActive(true);
    EXPECT_EQ(scene.Find(knight), b);
}

TEST(SceneLookup, ANameOrTagAskedForBeforeAnyObjectHadItIsFoundOnceOneHasIt) {
    TestWorld world;
    for (int frame = 0; frame < 3; ++frame) {  // asked from the same place every frame
        // Repeated misses invite remembering that the text is unknown; such a memory has to give
        // way as soon as an object takes the name or tag.
        EXPECT_EQ(world.scene().FindWithTag("SceneLookup Mark"), nullptr);
        EXPECT_EQ(world.scene().Find("SceneLookup Boss"), nullptr);
        EXPECT_TRUE(world.scene().FindGameObjectsWithTag("SceneLookup Mark").empty());
        world.Step();
    }
    GameObject* boss = world.Create("SceneLookup Boss");
    boss->SetTag("SceneLookup Mark");
    world.Step();
    EXPECT_EQ(world.scene().FindWithTag("SceneLookup Mark"), boss);
    EXPECT_EQ(world.scene().Find("SceneLookup Boss"), boss);
    EXPECT_EQ(world.scene().FindGameObjectsWithTag("SceneLookup Mark").size(), 1u);
}

TEST(SceneLookup, LongNamesNamesWithASlashAndRenames) {
    TestWorld world;
    GameObject* jump = world.Create("JumpTriggerObstacle");
    // Its own name contains a slash and equals the path to the child made below, so the two
    // readings of the text compete.
    GameObject* odd = world.Create("Odd/Name");
    GameObject* root = world.Create("Odd");
    GameObject* child = world.Create("Name", root);
    world.Step();
    EXPECT_EQ(jump->name(), "JumpTriggerObstacle");
    EXPECT_EQ(world.scene().Find("JumpTriggerObstacle"), jump);
    // Text with a slash is a path, whether or not some object is called that.
    EXPECT_EQ(world.scene().Find("Odd/Name"), child);
    EXPECT_EQ(odd->name(), "Odd/Name");
    EXPECT_EQ(world.scene().Find("SceneLookup never named"), nullptr);
    // The same buffer, asked with a name, then renamed text, then the other name.
    std::string asked = "JumpTriggerObstacle";
    EXPECT_EQ(world.scene().Find(asked), jump);
    jump->SetName("AttackWhenControlled");
    EXPECT_EQ(world.scene().Find(asked), nullptr);
    // The string may keep its buffer while the text in it changes, so an answer remembered by
    // address alone would be wrong.
    asked = "AttackWhenControlled";
    EXPECT_EQ(world.scene().Find(asked), jump);
    jump->SetTag("ControlledAttackers");
    EXPECT_EQ(world.scene().FindWithTag("ControlledAttackers"), jump);
    EXPECT_EQ(jump->tag(), "ControlledAttackers");
    EXPECT_TRUE(jump->CompareTag("ControlledAttackers"));
}

TEST(SceneLookup, ComponentInParentAndReferencesAfterDestroy) {
    TestWorld world;
    GameObject* root = world.Create("root");
    GameObject* leaf = world.Create("leaf", world.Create("mid", root));
    auto* r = root->AddComponent<Recorder>();
    world.Step();
    // Climbs from the leaf past mid, which has no Recorder, up to the root. GetComponent below
    // looks at the leaf alone and gives null.
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), r);
    EXPECT_EQ(leaf->GetComponent<Recorder>(), nullptr);
    Ref<Recorder> ref(r);
    // Destroys the component and not its object, so the root can still be asked afterwards.
    world.scene().Destroy(r);
    world.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
}

TEST(TimeScale, SurvivesSceneChange) {
    TestWorld world;
    world.engine().SetTimeScale(0.0f);
    world.engine().SetScene(std::make_unique<Scene>(world.engine(), "next"));
    // The scale is kept by the engine and not by the scene, so a game paused at zero stays paused
    // in the next scene.
    EXPECT_EQ(world.engine().timeScale(), 0.0f);
}

}  // namespace

ES_REGISTER(Recorder)
ES_REGISTER(Meddler)
ES_REGISTER(Early)

// A scene that is gone leaves its index lists to the next one (a battle loaded
// again indexes its objects in the room the last one had): whatever room a list
// is moved into, the next scene finds every object of a name or tag, in the
// order the objects were made.
TEST(SceneLookup, AfterAnotherSceneIsGoneEveryObjectOfANameOrTagIsFoundInCreationOrder) {
    // Makes the knights first and the bats after them, and tags every third object by its index,
    // then steps once so that the scene has them all before it is searched.
    auto crowd = [](TestWorld& world, int knights, int bats) {
        std::vector<GameObject*> made;
        for (int i = 0; i < knights + bats; ++i) {
            GameObject* go = world.Create(i < knights ? "SceneIndex Knight" : "SceneIndex Bat");
            go->SetTag(i % 3 == 0 ? "SceneIndex Mark" : "Untagged");
            made.push_back(go);
        }
        world.Step();
        return made;
    };
    auto expectFound = [](TestWorld& world, const std::vector<GameObject*>& made) {
        std::vector<GameObject*> marked;
        // Follows the same every-third rule as crowd, so the two must change together: 45 objects
        // give 15 marked ones and 100 give 34. The vectors are compared whole, which checks the
        // order as well as the count.
        for (size_t i = 0; i < made.size(); i += 3) marked.push_back(made[i]);
        EXPECT_EQ(world.scene().FindGameObjectsWithTag("SceneIndex Mark"), marked);
        EXPECT_EQ(world.scene().Find("SceneIndex Knight"), made.front());
    };
    {
        // Lives in a block of its own, so this world is destroyed before the second is made.
        TestWorld first;
        expectFound(first, crowd(first, 40, 5));
    }
    // More of each than before, and a name the first scene never had.
    TestWorld second;
    std::vector<GameObject*> made = crowd(second, 70, 30);
    GameObject* pouch = second.Create("SceneIndex Pouch");
    second.Step();
    expectFound(second, made);
    EXPECT_EQ(second.scene().Find("SceneIndex Pouch"), pouch);
    // The first 70 objects are knights, so index 70 is the first bat.
    EXPECT_EQ(second.scene().Find("SceneIndex Bat"), made[70]);
}
