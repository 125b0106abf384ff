// Box2D evaluates every contact of an awake body each step. A contact whose
// two bodies are where they were at its last evaluation (bodies at rest, the
// heroine standing, a walker that stopped) keeps its manifold instead. That
// must be exact: the same scenes, stepped evaluating every contact, end with
// every body, every manifold and impulse, and every begin, end and pre-solve
// the listener hears the same, bit for bit.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/Box2DSameSteps.h"

namespace {

struct Heard {
    char what;  // 'b'egin, 'e'nd, 'p're-solve
    const void* a;
    const void* b;
    b2Manifold old;  // what pre-solve was given
};

struct Listener : b2ContactListener {
    std::vector<Heard> heard;
    void BeginContact(b2Contact* c) override {
        heard.push_back({'b', c->GetFixtureA(), c->GetFixtureB(), {}});
    }
    void EndContact(b2Contact* c) override { heard.push_back({'e', c->GetFixtureA(), c->GetFixtureB(), {}}); }
    void PreSolve(b2Contact* c, const b2Manifold* old) override {
        heard.push_back({'p', c->GetFixtureA(), c->GetFixtureB(), *old});
    }
};

struct Scene {
    std::unique_ptr<b2World> world;
    std::unique_ptr<Listener> listener;
    std::vector<b2Body*> bodies;
    std::vector<const b2Fixture*> fixtures;  // to name what the listener heard
};

b2Fixture* Add(Scene& s, b2Body* body, const b2Shape& shape, float friction, bool sensor = false) {
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1.0f;
    fd.friction = friction;
    fd.isSensor = sensor;
    b2Fixture* f = body->CreateFixture(&fd);
    s.fixtures.push_back(f);
    return f;
}

b2Body* Body(Scene& s, b2BodyType type, b2Vec2 at, bool fixedRotation) {
    b2BodyDef def;
    def.type = type;
    def.position = at;
    def.fixedRotation = fixedRotation;
    b2Body* b = s.world->CreateBody(&def);
    s.bodies.push_back(b);
    return b;
}

// A box floor and a chain floor; boxes and circles coming to rest on them and
// on each other; a walker that walks and stops; a sensor box on a walker.
Scene Build(bool keepSameContacts) {
    g_b2KeepSameContacts = keepSameContacts;
    Scene s;
    s.world = std::make_unique<b2World>(b2Vec2(0.0f, -18.0f));
    s.listener = std::make_unique<Listener>();
    s.world->SetAllowSleeping(false);
    s.world->SetContactListener(s.listener.get());
    b2PolygonShape floor;
    floor.SetAsBox(20.0f, 1.0f);
    Add(s, Body(s, b2_staticBody, {0.0f, -1.0f}, false), floor, 0.5f);
    b2ChainShape chain;
    // Right to left: a chain collides on the right of its edges, here above them.
    const b2Vec2 ground[] = {{40.0f, 1.0f}, {34.0f, 1.0f}, {30.0f, 0.0f}, {22.0f, 0.0f}};
    chain.CreateChain(ground, 4, {46.0f, 1.0f}, {18.0f, 0.0f});
    Add(s, Body(s, b2_staticBody, {0.0f, 0.0f}, false), chain, 0.5f);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < 5; ++i)  // a stack
        Add(s, Body(s, b2_dynamicBody, {-6.0f, 0.5f + 1.02f * i}, false), box, 0.6f);
    for (int i = 0; i < 6; ++i)  // boxes dropped on both floors, some turned
        Add(s, Body(s, b2_dynamicBody, {-2.0f + 5.0f * i, 1.5f + 0.3f * i}, i % 2 == 0), box, 0.4f);
    b2CircleShape ball;
    ball.m_radius = 0.4f;
    for (int i = 0; i < 3; ++i)  // balls, one rolling down the chain's slope
        Add(s, Body(s, b2_dynamicBody, {8.0f + 12.0f * i, 2.0f}, false), ball, 0.3f);
    b2PolygonShape tall;
    tall.SetAsBox(0.4f, 0.6f);
    for (int i = 0; i < 4; ++i) {  // walkers
        b2Body* w = Body(s, b2_dynamicBody, {1.0f + 1.5f * i, 0.6f}, true);
        Add(s, w, tall, 0.0f);
    }
    b2PolygonShape reach;
    reach.SetAsBox(0.6f, 0.3f, {0.8f, 0.0f}, 0.0f);
    Add(s, s.bodies.back(), reach, 0.0f, true);
    return s;
}

void Step(Scene& s, int step) {
    for (size_t i = s.bodies.size() - 4; i < s.bodies.size(); ++i) {
        b2Body* b = s.bodies[i];
        const bool walking = (step / (20 + 5 * static_cast<int>(i % 4))) % 2 == 1;
        if (walking)
            b->SetTransform(b->GetPosition() + b2Vec2(0.02f, 0.0f), 0.0f);
        else if (step % 3 == 0)
            b->SetTransform(b->GetPosition(), 0.0f);  // put again where it stands
    }
    if (step == 200) s.bodies[6]->ApplyLinearImpulseToCenter({0.0f, 9.0f}, true);  // the stack's top hops
    if (step == 260) s.bodies[3]->SetTransform({-6.0f, 2.0f}, 0.0f);   // a box taken out of the stack
    if (step == 320) s.bodies[3]->SetTransform({-6.0f, 1.52f}, 0.0f);  // and put back
    s.world->Step(1.0f / 60.0f, 8, 3);
}

using es::test::SameBits;
using es::test::SameManifold;

int Name(const Scene& s, const void* fixture) {
    for (size_t i = 0; i < s.fixtures.size(); ++i)
        if (s.fixtures[i] == fixture) return static_cast<int>(i);
    return -1;
}

TEST(RestingContactsTest, PassingOverContactsOfBodiesThatDidNotMoveLeavesEverythingAsEvaluatingAllBitForBit) {
    Scene all = Build(false);
    Scene kept = Build(true);
    size_t touching = 0;  // pre-solves heard: touching contacts over the steps
    for (int step = 0; step < 400; ++step) {
        g_b2KeepSameContacts = false;
        Step(all, step);
        g_b2KeepSameContacts = true;
        Step(kept, step);
        for (size_t i = 0; i < all.bodies.size(); ++i) {
            const b2Body* x = all.bodies[i];
            const b2Body* y = kept.bodies[i];
            const b2Vec2 vx = x->GetLinearVelocity(), vy = y->GetLinearVelocity();
            const float wx = x->GetAngularVelocity(), wy = y->GetAngularVelocity();
            ASSERT_TRUE(SameBits(&x->GetTransform(), &y->GetTransform(), sizeof(b2Transform)) &&
                        SameBits(&vx, &vy, sizeof vx) && SameBits(&wx, &wy, sizeof wx))
                << "body " << i << " parts at step " << step;
        }
        const b2Contact* c = all.world->GetContactList();
        const b2Contact* d = kept.world->GetContactList();
        for (; c && d; c = c->GetNext(), d = d->GetNext()) {
            ASSERT_EQ(Name(all, c->GetFixtureA()), Name(kept, d->GetFixtureA())) << "step " << step;
            ASSERT_EQ(Name(all, c->GetFixtureB()), Name(kept, d->GetFixtureB())) << "step " << step;
            ASSERT_EQ(c->IsTouching(), d->IsTouching()) << "step " << step;
            ASSERT_TRUE(SameManifold(*const_cast<b2Contact*>(c)->GetManifold(),
                                     *const_cast<b2Contact*>(d)->GetManifold()))
                << "a manifold parts at step " << step;
        }
        ASSERT_TRUE(c == nullptr && d == nullptr) << "contacts part at step " << step;
        ASSERT_EQ(all.listener->heard.size(), kept.listener->heard.size()) << "step " << step;
        for (size_t i = 0; i < all.listener->heard.size(); ++i) {
            const Heard& h = all.listener->heard[i];
            const Heard& k = kept.listener->heard[i];
            ASSERT_TRUE(h.what == k.what && Name(all, h.a) == Name(kept, k.a) &&
                        Name(all, h.b) == Name(kept, k.b) && SameManifold(h.old, k.old))
                << "what the listener heard parts at step " << step;
            if (h.what == 'p') ++touching;
        }
        all.listener->heard.clear();
        kept.listener->heard.clear();
    }
    g_b2KeepSameContacts = true;
    // The scene did something: the walkers walked, a ball rolled down the slope.
    EXPECT_GT(all.bodies.back()->GetPosition().x, 6.0f);
    EXPECT_LT(all.bodies[15]->GetPosition().x, 31.0f);
    EXPECT_GT(touching, 2000u);
}

}  // namespace
