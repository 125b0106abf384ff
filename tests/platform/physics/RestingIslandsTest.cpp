// An island whose last solve changed no body and no impulse, bit for bit, and
// of which nothing has changed since (bodies at rest on the floor and on each
// other) is not solved again. That must be exact: the same scenes, solving
// every island, end with every body, every manifold and every impulse the
// listener is told of the same, bit for bit, while the resting bodies are
// pushed, put in place, turned lighter, sent to sleep and woken, while the
// floor moves, contacts change their friction, gravity and the step change.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/Box2DSameSteps.h"

namespace {

using es::test::AddBody;
using es::test::SolvedContact;

struct Listener : b2ContactListener {
    std::vector<SolvedContact> solved;
    const b2Body* slippery = nullptr;  // its contacts get another friction
    bool changeFriction = false;
    void PreSolve(b2Contact* c, const b2Manifold*) override {
        if (changeFriction &&
            (c->GetFixtureA()->GetBody() == slippery || c->GetFixtureB()->GetBody() == slippery))
            c->SetFriction(0.05f);
    }
    void PostSolve(b2Contact* c, const b2ContactImpulse* impulse) override {
        solved.push_back({c, *impulse});
    }
};

struct Scene {
    std::unique_ptr<b2World> world;
    std::unique_ptr<Listener> listener;
    std::vector<b2Body*> bodies;
    b2Fixture* extra = nullptr;
};

Scene Build(bool keepResting, bool allowSleep) {
    Scene s;
    s.world = std::make_unique<b2World>(b2Vec2(0.0f, -18.0f));
    s.listener = std::make_unique<Listener>();
    s.world->SetAllowSleeping(allowSleep);
    s.world->SetKeepRestingIslands(keepResting);
    s.world->SetContactListener(s.listener.get());
    b2PolygonShape floor, box, tall;
    floor.SetAsBox(20.0f, 1.0f);
    box.SetAsBox(0.5f, 0.5f);
    tall.SetAsBox(0.4f, 0.6f);
    AddBody(s, b2_staticBody, {0.0f, -1.0f}, floor);                                         // 0
    for (int i = 0; i < 4; ++i) AddBody(s, b2_dynamicBody, {-8.0f, 0.5f + 1.02f * i}, box);  // 1-4: a stack
    for (int i = 0; i < 6; ++i)
        AddBody(s, b2_dynamicBody, {-5.0f + 2.0f * i, 0.52f}, box, i % 2 == 0);  // 5-10
    b2CircleShape ball;
    ball.m_radius = 0.4f;
    AddBody(s, b2_dynamicBody, {9.0f, 0.4f}, ball);         // 11
    AddBody(s, b2_dynamicBody, {12.0f, 0.6f}, tall, true);  // 12: a walker
    s.listener->slippery = s.bodies[6];
    return s;
}

void Step(Scene& s, int step) {
    b2World& w = *s.world;
    b2Body* walker = s.bodies[12];
    if ((step / 30) % 2 == 1) walker->SetTransform(walker->GetPosition() + b2Vec2(0.02f, 0.0f), 0.0f);
    if (step == 100) s.bodies[5]->ApplyForceToCenter({600.0f, 0.0f}, true);
    if (step == 120) s.bodies[7]->SetLinearVelocity(s.bodies[7]->GetLinearVelocity());  // the same again
    if (step == 130) s.bodies[8]->SetTransform(s.bodies[8]->GetPosition(), s.bodies[8]->GetAngle());
    if (step == 150) s.bodies[9]->SetGravityScale(0.5f);
    if (step == 170) s.bodies[0]->SetTransform(s.bodies[0]->GetPosition(), 0.0f);  // the floor, where it is
    if (step == 200) s.bodies[0]->SetTransform({0.0f, -1.01f}, 0.0f);              // the floor drops a little
    if (step == 220) {  // a resting box gets heavier, and lighter again
        b2PolygonShape lump;
        lump.SetAsBox(0.2f, 0.2f, {0.2f, 0.0f}, 0.0f);
        s.extra = s.bodies[10]->CreateFixture(&lump, 3.0f);
    }
    if (step == 240) s.bodies[10]->DestroyFixture(s.extra);
    s.listener->changeFriction = step >= 250;
    if (step == 270) w.SetGravity({0.0f, -17.0f});
    if (step == 300) s.bodies[4]->SetAwake(false);  // the stack's top, and with it its island
    if (step == 320) s.bodies[4]->SetAwake(true);
    const float dt = step >= 330 && step < 340 ? 1.0f / 50.0f : 1.0f / 60.0f;
    w.Step(dt, 8, 3);
}

TEST(RestingIslandsTest, KeepingIslandsAtRestLeavesBodiesManifoldsAndImpulsesAsSolvingAllBitForBit) {
    for (bool allowSleep : {false, true}) {
        SCOPED_TRACE(allowSleep ? "sleep allowed" : "no sleep");
        Scene all = Build(false, allowSleep);
        Scene kept = Build(true, allowSleep);
        size_t solvedContacts = 0;
        for (int step = 0; step < 420; ++step) {
            Step(all, step);
            Step(kept, step);
            es::test::ExpectSameStep(*all.world, all.bodies, all.listener->solved, *kept.world, kept.bodies,
                                     kept.listener->solved, step);
            if (::testing::Test::HasFatalFailure()) return;
            solvedContacts += all.listener->solved.size();
            all.listener->solved.clear();
            kept.listener->solved.clear();
        }
        // The scene did something: the pushed box slid, the walker walked.
        EXPECT_GT(all.bodies[5]->GetPosition().x, -4.9f);
        EXPECT_GT(all.bodies[12]->GetPosition().x, 13.0f);
        EXPECT_GT(solvedContacts, 500u);
    }
}

}  // namespace
