// Comparing two Box2D worlds bit for bit, for the tests of the vendored Box2D's
// shortcuts: the same scene stepped with a shortcut and without it must end each
// step with every body, every broad-phase box, every manifold and every impulse
// the listener is told of the same, to the bit.
#pragma once

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace es::test {

inline bool SameBits(const void* a, const void* b, size_t n) {
    return std::memcmp(a, b, n) == 0;
}

/// The count, and where there are points the type, normal, point and every point's fields.
inline bool SameManifold(const b2Manifold& x, const b2Manifold& y) {
    if (x.pointCount != y.pointCount) return false;
    if (x.pointCount == 0) return true;
    if (x.type != y.type || !SameBits(&x.localNormal, &y.localNormal, sizeof(b2Vec2)) ||
        !SameBits(&x.localPoint, &y.localPoint, sizeof(b2Vec2)))
        return false;
    for (int i = 0; i < x.pointCount; ++i)
        if (!SameBits(&x.points[i], &y.points[i], sizeof(b2ManifoldPoint))) return false;
    return true;
}

/// A body of one fixture (density 1, friction 0.6) added to a scene of the
/// tests' shape (its `world`, and its `bodies` in the order they were made).
template <class Scene>
b2Body* AddBody(Scene& s, b2BodyType type, b2Vec2 at, const b2Shape& shape, bool fixedRotation = false,
                bool bullet = false) {
    b2BodyDef def;
    def.type = type;
    def.position = at;
    def.fixedRotation = fixedRotation;
    def.bullet = bullet;
    b2Body* b = s.world->CreateBody(&def);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1.0f;
    fd.friction = 0.6f;
    b->CreateFixture(&fd);
    s.bodies.push_back(b);
    return b;
}

/// What a listener heard from one contact's solve.
struct SolvedContact {
    const b2Contact* contact;
    b2ContactImpulse impulse;
};

/// A body's place in a scene's list of bodies, -1 when it is not there.
inline int BodyIndex(const std::vector<b2Body*>& bodies, const b2Body* b) {
    for (size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i] == b) return static_cast<int>(i);
    return -1;
}

/// The bodies of the fixtures a query over the whole scene meets, in the order
/// it meets them (the broad-phase tree's shape decides the order).
inline std::vector<int> QueryOrder(const b2World& w, const std::vector<b2Body*>& bodies) {
    struct Found : b2QueryCallback {
        const std::vector<b2Body*>* bodies;
        std::vector<int> order;
        bool ReportFixture(b2Fixture* f) override {
            order.push_back(BodyIndex(*bodies, f->GetBody()));
            return true;
        }
    } found;
    found.bodies = &bodies;
    w.QueryAABB(&found, b2AABB{{-1000.0f, -1000.0f}, {1000.0f, 1000.0f}});
    return found.order;
}

/// Both worlds after the same step: their bodies (a destroyed one's place
/// holding nullptr in both lists), the bodies' fixtures' boxes, the broad
/// phase's tree (its height, balance and quality, and the order a query meets
/// the fixtures in), the contacts in order with their bodies and manifolds,
/// and what the listeners heard solved since they were last cleared.
inline void ExpectSameStep(const b2World& a, const std::vector<b2Body*>& aBodies,
                           const std::vector<SolvedContact>& aSolved, const b2World& b,
                           const std::vector<b2Body*>& bBodies, const std::vector<SolvedContact>& bSolved,
                           int step) {
    ASSERT_EQ(aBodies.size(), bBodies.size());
    for (size_t i = 0; i < aBodies.size(); ++i) {
        const b2Body* x = aBodies[i];
        const b2Body* y = bBodies[i];
        if (!x || !y) {
            ASSERT_EQ(x, y);
            continue;
        }
        const b2Vec2 cx = x->GetWorldCenter(), cy = y->GetWorldCenter();
        const b2Vec2 vx = x->GetLinearVelocity(), vy = y->GetLinearVelocity();
        const float wx = x->GetAngularVelocity(), wy = y->GetAngularVelocity();
        ASSERT_TRUE(SameBits(&x->GetTransform(), &y->GetTransform(), sizeof(b2Transform)) &&
                    SameBits(&cx, &cy, sizeof cx) && SameBits(&vx, &vy, sizeof vx) &&
                    SameBits(&wx, &wy, sizeof wx) && x->IsAwake() == y->IsAwake())
            << "body " << i << " parts at step " << step;
        for (const b2Fixture *f = x->GetFixtureList(), *g = y->GetFixtureList(); f || g;
             f = f->GetNext(), g = g->GetNext()) {
            ASSERT_TRUE(f && g);
            const b2AABB bf = f->GetAABB(0), bg = g->GetAABB(0);
            ASSERT_TRUE(SameBits(&bf, &bg, sizeof bf)) << "body " << i << "'s box parts at step " << step;
        }
    }
    const float qa = a.GetTreeQuality(), qb = b.GetTreeQuality();
    ASSERT_TRUE(SameBits(&qa, &qb, sizeof qa) && a.GetTreeHeight() == b.GetTreeHeight() &&
                a.GetTreeBalance() == b.GetTreeBalance())
        << "the tree parts at step " << step;
    ASSERT_EQ(QueryOrder(a, aBodies), QueryOrder(b, bBodies)) << "the tree parts at step " << step;
    const b2Contact* c = a.GetContactList();
    const b2Contact* d = b.GetContactList();
    for (; c && d; c = c->GetNext(), d = d->GetNext()) {
        ASSERT_EQ(BodyIndex(aBodies, c->GetFixtureA()->GetBody()),
                  BodyIndex(bBodies, d->GetFixtureA()->GetBody()));
        ASSERT_EQ(BodyIndex(aBodies, c->GetFixtureB()->GetBody()),
                  BodyIndex(bBodies, d->GetFixtureB()->GetBody()));
        ASSERT_EQ(c->IsTouching(), d->IsTouching());
        ASSERT_TRUE(SameManifold(*c->GetManifold(), *d->GetManifold()))
            << "a manifold parts at step " << step;
    }
    ASSERT_TRUE(c == nullptr && d == nullptr) << "contacts part at step " << step;
    ASSERT_EQ(aSolved.size(), bSolved.size()) << "step " << step;
    for (size_t i = 0; i < aSolved.size(); ++i) {
        const b2ContactImpulse& p = aSolved[i].impulse;
        const b2ContactImpulse& q = bSolved[i].impulse;
        ASSERT_TRUE(
            p.count == q.count &&
            SameBits(p.normalImpulses, q.normalImpulses, sizeof(float) * static_cast<size_t>(p.count)) &&
            SameBits(p.tangentImpulses, q.tangentImpulses, sizeof(float) * static_cast<size_t>(p.count)))
            << "the impulses told part at step " << step;
        ASSERT_EQ(BodyIndex(aBodies, aSolved[i].contact->GetFixtureA()->GetBody()),
                  BodyIndex(bBodies, bSolved[i].contact->GetFixtureA()->GetBody()));
    }
}

}  // namespace es::test
