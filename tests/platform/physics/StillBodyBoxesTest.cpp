// After each step Box2D brings every moved body's broad-phase boxes up to date.
// A body that was put in place before the step and did not move in it (most
// walking enemies) already has them, and is passed over; one that moved in the
// step from there has the boxes of its start already, and one without fixtures
// has none to bring up to date. That must be exact:
// the same scenes, stepped with every body synchronized, end with every body,
// every fixture's box, the broad-phase tree and every contact the same, bit for
// bit, while bodies walk, stand, fall, get and lose fixtures and are switched
// off and on.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Scene {
    std::unique_ptr<b2World> world;
    std::vector<b2Body*> bodies;
    b2Fixture* pulse = nullptr;  // a strike region switched on and off
};

b2Body* AddBox(b2World& w, b2BodyType type, b2Vec2 at, b2Vec2 half) {
    b2BodyDef def;
    def.type = type;
    def.position = at;
    def.fixedRotation = type == b2_dynamicBody;
    b2Body* b = w.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 1.0f;
    fd.friction = 0.3f;
    b->CreateFixture(&fd);
    return b;
}

Scene Build(bool keepStillBoxes, bool allowSleep) {
    Scene s;
    s.world = std::make_unique<b2World>(b2Vec2(0.0f, -18.0f));
    b2World& w = *s.world;
    w.SetAllowSleeping(allowSleep);
    w.SetKeepStillBoxes(keepStillBoxes);
    AddBox(w, b2_staticBody, {0.0f, -1.0f}, {40.0f, 1.0f});
    AddBox(w, b2_staticBody, {12.0f, 5.0f}, {1.0f, 6.0f});
    for (int i = 0; i < 16; ++i)  // walkers on the floor, some starting in the air
        s.bodies.push_back(
            AddBox(w, b2_dynamicBody, {-8.0f + 1.1f * i, i % 5 == 0 ? 3.0f : 0.6f}, {0.4f, 0.6f}));
    b2BodyDef def;  // a turning box that lands on the crowd
    def.type = b2_dynamicBody;
    def.position = {0.0f, 6.0f};
    def.angularVelocity = 3.0f;
    b2Body* tumbler = w.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(0.7f, 0.3f);
    tumbler->CreateFixture(&box, 1.0f);
    s.bodies.push_back(tumbler);
    def.position = {4.0f, 8.0f};  // a body without fixtures (all its colliders regions), falling
    def.angularVelocity = 0.0f;
    s.bodies.push_back(w.CreateBody(&def));
    return s;
}

void Step(Scene& s, int step) {
    b2World& w = *s.world;
    for (size_t i = 0; i < 16; ++i) {
        b2Body* b = s.bodies[i];
        // Each walker walks for a while and stands for a while; some are put
        // again where they stand, one is put back and forth.
        const bool walking = (step / (7 + static_cast<int>(i))) % 2 == 0;
        if (walking)
            b->SetTransform(b->GetPosition() + b2Vec2(0.015f + 0.002f * static_cast<float>(i), 0.0f), 0.0f);
        else if (i % 3 == 0)
            b->SetTransform(b->GetPosition(), b->GetAngle());
        else if (i == 4)
            b->SetTransform(b->GetPosition() + b2Vec2(step % 2 ? 0.3f : -0.3f, 0.0f), 0.0f);
    }
    b2Body* striker = s.bodies[2];
    if (step % 12 == 3) {  // a strike region comes and goes on a walker
        b2PolygonShape region;
        region.SetAsBox(0.6f, 0.3f, {0.8f, 0.0f}, 0.0f);
        b2FixtureDef fd;
        fd.shape = &region;
        fd.isSensor = true;
        s.pulse = striker->CreateFixture(&fd);
    } else if (step % 12 == 6 && s.pulse) {
        striker->DestroyFixture(s.pulse);
        s.pulse = nullptr;
    }
    if (step % 40 == 20) s.bodies[9]->SetEnabled(false);
    if (step % 40 == 30) s.bodies[9]->SetEnabled(true);
    if (step == 150) s.bodies[11]->ApplyLinearImpulseToCenter({0.0f, 6.0f}, true);  // a hop
    // The body without fixtures is put in place, gets a box and loses it again.
    b2Body* bare = s.bodies[17];
    if (step == 10 || step == 40) bare->SetTransform(bare->GetPosition() + b2Vec2(0.5f, 0.0f), 0.0f);
    if (step == 120) bare->SetTransform({4.0f, 3.0f}, 0.0f);
    if (step == 20 || step == 130) {
        b2PolygonShape shell;
        shell.SetAsBox(0.3f, 0.3f);
        bare->CreateFixture(&shell, 1.0f);
    } else if ((step == 100 || step == 200) && bare->GetFixtureList()) {
        bare->DestroyFixture(bare->GetFixtureList());
    }
    w.Step(1.0f / 60.0f, 8, 3);
}

bool SameBits(const void* a, const void* b, size_t n) {
    return std::memcmp(a, b, n) == 0;
}

struct FoundCallback : b2QueryCallback {
    std::vector<const b2Fixture*> order;
    bool ReportFixture(b2Fixture* f) override {
        order.push_back(f);
        return true;
    }
};

// Fixtures as their body's place in the scene and their own in the body.
std::vector<int> Names(const Scene& s, const std::vector<const b2Fixture*>& fixtures) {
    std::vector<int> names;
    for (const b2Fixture* f : fixtures) {
        int body = -1, index = 0;
        for (size_t i = 0; i < s.bodies.size(); ++i)
            if (s.bodies[i] == f->GetBody()) body = static_cast<int>(i);
        for (const b2Fixture* g = f->GetBody()->GetFixtureList(); g != f; g = g->GetNext()) ++index;
        names.push_back(body * 8 + index);
    }
    return names;
}

void ExpectSame(const Scene& a, const Scene& b, int step) {
    for (size_t i = 0; i < a.bodies.size(); ++i) {
        const b2Body* x = a.bodies[i];
        const b2Body* y = b.bodies[i];
        const b2Vec2 vx = x->GetLinearVelocity(), vy = y->GetLinearVelocity();
        ASSERT_TRUE(SameBits(&x->GetTransform(), &y->GetTransform(), sizeof(b2Transform)) &&
                    SameBits(&vx, &vy, sizeof vx))
            << "body " << i << " parts at step " << step;
        ASSERT_EQ(x->IsEnabled(), y->IsEnabled());
        if (!x->IsEnabled()) continue;  // no boxes
        for (const b2Fixture *f = x->GetFixtureList(), *g = y->GetFixtureList(); f;
             f = f->GetNext(), g = g->GetNext())
            ASSERT_TRUE(g && SameBits(&f->GetAABB(0), &g->GetAABB(0), sizeof(b2AABB)))
                << "a box of body " << i << " parts at step " << step;
    }
    // The tree: its shape and every fat box (through its quality, a sum of
    // them), and the order a query meets the fixtures in.
    const float qa = a.world->GetTreeQuality(), qb = b.world->GetTreeQuality();
    ASSERT_TRUE(SameBits(&qa, &qb, sizeof qa) && a.world->GetTreeHeight() == b.world->GetTreeHeight())
        << "the tree parts at step " << step;
    b2AABB all{{-100.0f, -100.0f}, {100.0f, 100.0f}};
    FoundCallback fa, fb;
    a.world->QueryAABB(&fa, all);
    b.world->QueryAABB(&fb, all);
    ASSERT_EQ(Names(a, fa.order), Names(b, fb.order)) << "step " << step;
    // The contacts, in the order the solver meets them.
    std::vector<const b2Fixture*> ca, cb;
    for (const b2Contact* c = a.world->GetContactList(); c; c = c->GetNext()) {
        ca.push_back(c->GetFixtureA());
        ca.push_back(c->GetFixtureB());
    }
    for (const b2Contact* c = b.world->GetContactList(); c; c = c->GetNext()) {
        cb.push_back(c->GetFixtureA());
        cb.push_back(c->GetFixtureB());
    }
    ASSERT_EQ(Names(a, ca), Names(b, cb)) << "contacts part at step " << step;
}

TEST(StillBodyBoxesTest, PassingOverStillBodiesLeavesBodiesBoxesTreeAndContactsAsSynchronizingAllBitForBit) {
    for (bool allowSleep : {false, true}) {
        SCOPED_TRACE(allowSleep ? "sleep allowed" : "no sleep");
        Scene all = Build(false, allowSleep);
        Scene kept = Build(true, allowSleep);
        for (int step = 0; step < 300; ++step) {
            Step(all, step);
            Step(kept, step);
            ExpectSame(all, kept, step);
            if (HasFatalFailure()) return;
        }
        // The scene did something: walkers reached the wall, the tumbler came down.
        EXPECT_GT(all.bodies[15]->GetPosition().x, 9.0f);
        EXPECT_LT(all.bodies[16]->GetPosition().y, 3.0f);
    }
}

}  // namespace
