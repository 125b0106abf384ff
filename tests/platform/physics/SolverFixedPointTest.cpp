// The contact solver stops an island's velocity iterations once one of them
// changes nothing. That must be exact: the same scenes stepped with the full
// iteration count end with every body where it would have been, bit for bit.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Scene {
    std::unique_ptr<b2World> world;
    std::vector<b2Body*> bodies;
};

b2Body* AddBox(b2World& w, b2BodyType type, b2Vec2 at, b2Vec2 half, float angle, float friction) {
    b2BodyDef def;
    def.type = type;
    def.position = at;
    def.angle = angle;
    b2Body* b = w.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 1.0f;
    fd.friction = friction;
    b->CreateFixture(&fd);
    return b;
}

// A floor, a wall, a stack of boxes, a crowd of fixed-rotation walkers moved
// by their transforms every step (as the game moves its enemies), a sliding
// box and falling circles: resting, blocked, pushed and piled contacts.
Scene Build(bool stopAtFixedPoint) {
    Scene s;
    s.world = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f * 30.0f * 0.0625f));
    b2World& w = *s.world;
    w.SetAllowSleeping(false);
    w.SetStopAtFixedPoint(stopAtFixedPoint);
    AddBox(w, b2_staticBody, {0.0f, -1.0f}, {40.0f, 1.0f}, 0.0f, 0.4f);
    AddBox(w, b2_staticBody, {20.0f, 5.0f}, {1.0f, 6.0f}, 0.0f, 0.0f);
    for (int i = 0; i < 6; ++i)
        s.bodies.push_back(AddBox(w, b2_dynamicBody, {-10.0f, 0.5f + 1.01f * i}, {0.5f, 0.5f}, 0.0f, 0.6f));
    for (int i = 0; i < 12; ++i) {
        b2Body* walker = AddBox(w, b2_dynamicBody, {2.0f + 1.1f * i, 0.6f}, {0.4f, 0.6f}, 0.0f, 0.0f);
        walker->SetFixedRotation(true);
        s.bodies.push_back(walker);
    }
    b2Body* slider = AddBox(w, b2_dynamicBody, {-20.0f, 0.3f}, {0.8f, 0.3f}, 0.1f, 0.3f);
    slider->SetLinearVelocity({6.0f, 0.0f});
    s.bodies.push_back(slider);
    for (int i = 0; i < 5; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = {-5.0f + 0.3f * i, 4.0f + 1.5f * i};
        b2Body* ball = w.CreateBody(&def);
        b2CircleShape c;
        c.m_radius = 0.35f;
        b2FixtureDef fd;
        fd.shape = &c;
        fd.density = 2.0f;
        fd.friction = 0.5f;
        fd.restitution = 0.2f;
        ball->CreateFixture(&fd);
        s.bodies.push_back(ball);
    }
    return s;
}

void Step(Scene& s, int step) {
    // The walkers head for the wall and crowd against it and each other.
    for (size_t i = 6; i < 18; ++i) {
        b2Body* b = s.bodies[i];
        b->SetTransform(b->GetPosition() + b2Vec2(0.02f + 0.001f * static_cast<float>(i), 0.0f), 0.0f);
    }
    if (step == 90) s.bodies[5]->ApplyLinearImpulseToCenter({8.0f, 2.0f}, true);  // knock the top box off
    s.world->Step(1.0f / 50.0f, 8, 3);
}

bool SameBits(const b2Body* a, const b2Body* b) {
    const b2Transform& ta = a->GetTransform();
    const b2Transform& tb = b->GetTransform();
    const b2Vec2 va = a->GetLinearVelocity(), vb = b->GetLinearVelocity();
    const float wa = a->GetAngularVelocity(), wb = b->GetAngularVelocity();
    return std::memcmp(&ta, &tb, sizeof ta) == 0 && std::memcmp(&va, &vb, sizeof va) == 0 &&
           std::memcmp(&wa, &wb, sizeof wa) == 0;
}

TEST(SolverFixedPointTest, StoppingAtTheFixedPointGivesTheFullIterationsResultsBitForBit) {
    Scene full = Build(false);
    Scene early = Build(true);
    for (int step = 0; step < 400; ++step) {
        Step(full, step);
        Step(early, step);
        for (size_t i = 0; i < full.bodies.size(); ++i)
            ASSERT_TRUE(SameBits(full.bodies[i], early.bodies[i])) << "body " << i << " parts at step " << step;
    }
    // The scene did something: the walkers reached the wall, the knocked box left the stack.
    EXPECT_LT(full.bodies[17]->GetPosition().x, 19.0f);
    EXPECT_GT(full.bodies[17]->GetPosition().x, 15.0f);
    EXPECT_GT(full.bodies[5]->GetPosition().x, -9.0f);
}

}  // namespace
