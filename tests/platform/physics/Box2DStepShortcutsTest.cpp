// Box2D's step passes over work whose result is known (the continuous sweep of
// a step with no bullet in the world, an entry made and destroyed in the broad
// phase where that leaves its tree as it was, the solve calls and what they are
// given for a listener that hears no solves) and takes shorter paths to the
// same numbers (a lone body in the air integrated without the island solve). Each shortcut has a switch,
// and each must be exact: the same busy scene stepped with the shortcut on and
// off ends every step with every body, every manifold and every impulse the
// listener is told of the same, bit for bit. The scene has what the battle has
// and more: a floor, a stack at rest, walkers put in place every step, bodies in
// the air with and without gravity, a thin wall, and projectiles fast enough to
// pass through it unless swept, made bullets and plain bodies again, created
// and destroyed.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "support/Box2DSameSteps.h"

namespace {

using es::test::AddBody;
using es::test::SolvedContact;

struct Listener : b2ContactListener {
    std::vector<SolvedContact> solved;
    std::vector<std::array<const b2Body*, 2>> touches;  // contacts begun, and ended (nullptr after)
    bool hears = true;                                  // what HearsSolves answers
    int preSolves = 0;
    void BeginContact(b2Contact* c) override { Touch(c, true); }
    void EndContact(b2Contact* c) override { Touch(c, false); }
    void Touch(const b2Contact* c, bool begun) {
        touches.push_back({c->GetFixtureA()->GetBody(), c->GetFixtureB()->GetBody()});
        if (!begun) touches.push_back({nullptr, nullptr});
    }
    void PreSolve(b2Contact*, const b2Manifold*) override { ++preSolves; }
    void PostSolve(b2Contact* c, const b2ContactImpulse* impulse) override {
        solved.push_back({c, *impulse});
    }
    bool HearsSolves() const override { return hears; }
};

struct Scene {
    std::unique_ptr<b2World> world;
    std::unique_ptr<Listener> listener;
    std::vector<b2Body*> bodies;       // a destroyed body's place holds nullptr
    bool passThroughUnchanged = true;  // g_b2SkipUnchangedPassThrough while this scene steps
};

constexpr float kWallX = 10.0f;

Scene Build(const std::function<void(Scene&)>& configure) {
    Scene s;
    s.world = std::make_unique<b2World>(b2Vec2(0.0f, -18.0f));
    s.listener = std::make_unique<Listener>();
    s.world->SetContinuousForBulletsOnly(true);  // as the game runs it
    s.world->SetContactListener(s.listener.get());
    configure(s);
    b2PolygonShape floor, box, tall, wall;
    floor.SetAsBox(30.0f, 1.0f);
    box.SetAsBox(0.5f, 0.5f);
    tall.SetAsBox(0.4f, 0.6f);
    wall.SetAsBox(0.05f, 3.0f);
    AddBody(s, b2_staticBody, {0.0f, -1.0f}, floor);                                         // 0
    AddBody(s, b2_staticBody, {kWallX, 3.0f}, wall);                                         // 1
    for (int i = 0; i < 3; ++i) AddBody(s, b2_dynamicBody, {-8.0f, 0.5f + 1.02f * i}, box);  // 2-4: a stack
    for (int i = 0; i < 3; ++i)
        AddBody(s, b2_dynamicBody, {-3.0f + 3.0f * i, 0.6f}, tall, true);  // 5-7: walkers
    b2Body* bat = AddBody(s, b2_dynamicBody, {2.0f, 5.0f}, box, true);     // 8: hovers
    bat->SetGravityScale(0.0f);
    AddBody(s, b2_dynamicBody, {5.0f, 8.0f}, box);  // 9: falls
    return s;
}

b2Body* Launch(Scene& s, b2Vec2 from, bool bullet) {
    b2CircleShape shot;
    shot.m_radius = 0.1f;
    b2Body* b = AddBody(s, b2_dynamicBody, from, shot, false, bullet);
    b->SetGravityScale(0.0f);
    b->SetLinearVelocity({240.0f, 0.0f});  // 4 m a step: through the wall unless swept
    return b;
}

void Step(Scene& s, int step) {
    std::vector<b2Body*>& b = s.bodies;
    for (int i = 5; i <= 7; ++i)  // walkers, put in place every step (blocked ones where they are)
        b[i]->SetTransform(b[i]->GetPosition() + b2Vec2(i == 6 ? 0.0f : 0.02f, 0.0f), 0.0f);
    if (step % 50 == 10) b[8]->SetTransform(b[8]->GetPosition() + b2Vec2(0.1f, 0.0f), 0.0f);
    if (step == 20) Launch(s, {0.0f, 2.0f}, true);  // 10: a bullet from the start
    if (step == 40) b[10]->SetBullet(true);         // already one
    if (step == 41) b[10]->SetBullet(false);
    if (step == 42) b[10]->SetBullet(true);
    if (step == 60) {
        s.world->DestroyBody(b[10]);
        b[10] = nullptr;
    }
    if (step == 80) Launch(s, {0.0f, 3.0f}, false);  // 11: not yet a bullet
    if (step == 81) b[11]->SetLinearVelocity({0.0f, 0.0f});
    if (step == 90) b[11]->SetBullet(false);  // already none
    if (step == 100) {
        b[11]->SetTransform({0.0f, 3.0f}, 0.0f);
        b[11]->SetLinearVelocity({240.0f, 0.0f});
        b[11]->SetBullet(true);
    }
    if (step == 130) b[11]->SetBullet(false);
    if (step == 150) b[9]->ApplyLinearImpulseToCenter({0.0f, 30.0f}, true);
    // As the physics wrapper asks for new pairs after putting bodies in place:
    // an entry of a small box at the origin in and out of the broad phase.
    g_b2SkipUnchangedPassThrough = s.passThroughUnchanged;
    const_cast<b2ContactManager&>(s.world->GetContactManager())
        .m_broadPhase.PassProxyThrough(b2AABB{{-0.1f, -0.1f}, {0.1f, 0.1f}});
    g_b2SkipUnchangedPassThrough = true;
    s.world->Step(1.0f / 50.0f, 8, 3);
}

// The contacts begun and ended, as their bodies' places in the scene.
std::vector<std::array<int, 2>> Touches(const Scene& s) {
    std::vector<std::array<int, 2>> named;
    for (const auto& [a, b] : s.listener->touches)
        named.push_back({es::test::BodyIndex(s.bodies, a), es::test::BodyIndex(s.bodies, b)});
    return named;
}

void ExpectSameSteps(Scene& on, Scene& off) {
    const std::vector<SolvedContact> unheard;
    for (int step = 0; step < 240; ++step) {
        Step(on, step);
        Step(off, step);
        // What is solved is compared where both listeners hear it.
        const bool hear = on.listener->hears && off.listener->hears;
        es::test::ExpectSameStep(*on.world, on.bodies, hear ? on.listener->solved : unheard, *off.world,
                                 off.bodies, hear ? off.listener->solved : unheard, step);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_EQ(Touches(on), Touches(off)) << "step " << step;
        for (const Scene* s : {&on, &off})
            if (!s->listener->hears) {
                ASSERT_TRUE(s->listener->solved.empty() && s->listener->preSolves == 0);
            }
        on.listener->solved.clear();
        off.listener->solved.clear();
        on.listener->touches.clear();
        off.listener->touches.clear();
        if (step == 59) {  // the first shot was swept against the wall, not through it
            EXPECT_LT(on.bodies[10]->GetPosition().x, kWallX);
        }
    }
    // The second shot, a bullet when it flew, stopped at the wall too.
    EXPECT_LT(on.bodies[11]->GetPosition().x, kWallX);
}

struct Shortcut {
    const char* name;
    std::function<void(Scene&, bool)> set;
};

TEST(Box2DStepShortcutsTest, EachShortcutLeavesBodiesBoxesManifoldsAndImpulsesAsWithoutItBitForBit) {
    const Shortcut shortcuts[] = {
        {"no sweep without bullets", [](Scene& s, bool on) { s.world->SetSkipSweepsWithoutBullets(on); }},
        {"lone bodies apart", [](Scene& s, bool on) { s.world->SetSolveLoneBodiesApart(on); }},
        {"entries passed through unchanged", [](Scene& s, bool on) { s.passThroughUnchanged = on; }},
        {"a listener that hears no solves",
         [](Scene& s, bool on) {
             s.listener->hears = !on;  // asked when the listener is set
             s.world->SetContactListener(s.listener.get());
         }},
    };
    for (const Shortcut& shortcut : shortcuts) {
        SCOPED_TRACE(shortcut.name);
        Scene on = Build([&](Scene& s) { shortcut.set(s, true); });
        Scene off = Build([&](Scene& s) { shortcut.set(s, false); });
        ExpectSameSteps(on, off);
    }
}

}  // namespace
