// The yardstick for the engine's own cost: the same battle driven by a plain
// loop instead of the engine's frame.
//
// It takes over a running Battle: the same behaviour objects (their
// FixedUpdate, Update and LateUpdate called straight from a flat list, in
// execution order), and a Box2D world of its own holding the same bodies and
// fixtures, stepped directly, with velocities copied in and positions copied
// out in one pass and Box2D's contacts handed straight to the behaviours. The
// delayed calls the behaviours schedule (their attack and jump pulses) run from
// the scene's queue, and switching a collider still goes through the collider
// component, because that is how the behaviours express their logic.
//
// What the plain loop leaves out is what the comparison is about: the scene's
// frame (passes, start queue, liveness checks, routines, destroys, services'
// hooks, the store's clock) and the physics wrapper's step (syncing every body
// and shape, contact records, ordering and dispatch).
#pragma once

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BattleBench.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Time.h"

namespace es::bench {

class PlainLoop : public b2ContactListener {
  public:
    explicit PlainLoop(Battle& battle)
        : battle_(battle), world_(b2Vec2(0.0f, PhysicsWorld::kGravity * kScale)) {
        world_.SetAllowSleeping(false);
        world_.SetContinuousPhysics(true);
        world_.SetContactListener(this);
        for (GameObject* root : battle.scene().roots()) Collect(*root);
        std::stable_sort(behaviours_.begin(), behaviours_.end(), [](Behaviour* a, Behaviour* b) {
            return a->Type().executionOrder < b->Type().executionOrder;
        });
        for (Mirror& m : colliders_) Sync(m);
    }

    ~PlainLoop() override { world_.SetContactListener(nullptr); }

    size_t behaviourCount() const { return behaviours_.size(); }
    size_t bodyCount() const { return bodies_.size(); }

    __attribute__((noinline)) void Frame() {
        // The engine's clock, advanced the way Engine::RunFrame does it (the
        // behaviours read it through time() and deltaTime()).
        Time& t = const_cast<Time&>(battle_.engine().time());
        t.unscaledDeltaTime = kFrameSeconds;
        t.deltaTime = kFrameSeconds * t.timeScale;
        t.time += t.deltaTime;
        t.unscaledTime += kFrameSeconds;
        ++t.frameCount;

        accumulator_ += t.deltaTime;
        const float frameDelta = t.deltaTime;
        while (accumulator_ >= Time::kFixedDeltaTime - 1e-7) {
            accumulator_ -= Time::kFixedDeltaTime;
            t.deltaTime = Time::kFixedDeltaTime;
            t.inFixedStep = true;
            for (Behaviour* b : behaviours_)
                if (b->IsLive()) b->FixedUpdate();
            Step();
            t.inFixedStep = false;
            t.deltaTime = frameDelta;
        }
        for (Behaviour* b : behaviours_)
            if (b->IsLive()) b->Update();
        battle_.scene().RunDelayedCalls(t);
        for (Behaviour* b : behaviours_)
            if (b->IsLive()) b->LateUpdate();
    }

  private:
    static constexpr float kScale = PhysicsWorld::kMetersPerUnit;
    static constexpr float kDegToRad = 3.14159265358979f / 180.0f;

    struct Body {
        Rigidbody2D* rb = nullptr;  // null: a fixed body
        GameObject* object = nullptr;
        b2Body* body = nullptr;
        Vec2 synced;
    };
    struct Mirror {
        Collider2D* collider = nullptr;
        size_t body = 0;
        b2Fixture* fixture = nullptr;
    };
    struct Touch {
        size_t a, b;
        bool begin;
        bool trigger;
    };

    static b2Vec2 ToB2(Vec2 v) { return {v.x * kScale, v.y * kScale}; }

    void Collect(GameObject& go) {
        for (const auto& c : go.components()) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsLive() && b->HasStarted())
                behaviours_.push_back(b);
            if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->IsSimulated()) AddBody(go, rb);
        }
        for (const auto& c : go.components())
            if (auto* col = dynamic_cast<Collider2D*>(c.get())) AddCollider(*col);
        for (GameObject* child : go.children()) Collect(*child);
    }

    size_t AddBody(GameObject& go, Rigidbody2D* rb) {
        b2BodyDef def;
        def.type = rb && rb->bodyType != BodyType2D::Static ? b2_dynamicBody : b2_staticBody;
        Vec3 p = go.transform().position();
        def.position = ToB2(p.xy());
        def.angle = go.transform().rotation().z * kDegToRad;
        def.allowSleep = false;
        if (rb) {
            def.gravityScale = rb->gravityScale;
            def.fixedRotation = rb->HasConstraint(RigidbodyConstraints2D::FreezeRotation);
            def.linearVelocity = ToB2(rb->velocity);
        }
        bodies_.push_back({rb, &go, world_.CreateBody(&def), p.xy()});
        return bodies_.size() - 1;
    }

    /// The body a collider moves with: its nearest ancestor's Rigidbody2D, else one of its own.
    size_t BodyFor(Collider2D& c) {
        for (GameObject* go = &c.gameObject(); go; go = go->parent())
            if (auto* rb = go->GetComponent<Rigidbody2D>())
                for (size_t i = 0; i < bodies_.size(); ++i)
                    if (bodies_[i].rb == rb) return i;
        return AddBody(c.gameObject(), nullptr);
    }

    void AddCollider(Collider2D& c) { colliders_.push_back({&c, BodyFor(c), nullptr}); }

    /// Makes the fixture follow the collider component: there while it is simulated.
    void Sync(Mirror& m) {
        bool want = m.collider->IsSimulated();
        if (want == (m.fixture != nullptr)) return;
        Body& body = bodies_[m.body];
        if (!want) {
            body.body->DestroyFixture(m.fixture);
            m.fixture = nullptr;
            return;
        }
        const Transform& ct = m.collider->gameObject().transform();
        const Transform& bt = body.object->transform();
        ColliderFrame frame;
        Vec3 s = ct.lossyScale();
        frame.scale = {s.x, s.y};
        if (&m.collider->gameObject() != body.object) {
            Vec3 rel = ct.position() - bt.position();
            frame.origin = rel.xy();
            frame.angle = (ct.rotation().z - bt.rotation().z) * kDegToRad;
        }
        ColliderShape shape;
        if (!m.collider->BuildShape(frame, shape)) return;
        b2PolygonShape poly;
        b2CircleShape circle;
        b2FixtureDef fd;
        switch (shape.kind) {
            case ColliderShape::Kind::Circle:
                circle.m_p = ToB2(shape.center);
                circle.m_radius = shape.radius * kScale;
                fd.shape = &circle;
                break;
            case ColliderShape::Kind::Box:
            case ColliderShape::Kind::Capsule:
                poly.SetAsBox(std::max(shape.halfSize.x * kScale - b2_polygonRadius, b2_linearSlop),
                              std::max(shape.halfSize.y * kScale - b2_polygonRadius, b2_linearSlop),
                              ToB2(shape.center), shape.angle);
                fd.shape = &poly;
                break;
            case ColliderShape::Kind::Polygon: {
                b2Vec2 pts[b2_maxPolygonVertices];
                int n = std::min(shape.count, static_cast<int>(b2_maxPolygonVertices));
                for (int i = 0; i < n; ++i) pts[i] = ToB2(shape.points[i]);
                poly.Set(pts, n);
                fd.shape = &poly;
                break;
            }
            case ColliderShape::Kind::None:
                return;
        }
        int layer = m.collider->gameObject().layer();
        fd.isSensor = m.collider->isTrigger;
        fd.density = m.collider->isTrigger ? 0.0f : 1.0f;
        fd.friction = std::max(m.collider->friction, 0.0f);
        fd.filter.categoryBits = static_cast<uint16_t>(1u << (layer & 15));
        fd.filter.maskBits = static_cast<uint16_t>(PhysicsLayers::CollisionMask(layer));
        fd.userData.pointer = static_cast<uintptr_t>(&m - colliders_.data());
        m.fixture = body.body->CreateFixture(&fd);
        if (body.rb && body.body->GetType() == b2_dynamicBody) {
            b2MassData md;
            body.body->GetMassData(&md);
            md.mass = std::max(body.rb->mass, 1.0e-4f);
            body.body->SetMassData(&md);
        }
    }

    void Step() {
        for (Mirror& m : colliders_) Sync(m);
        for (Body& b : bodies_) {
            Vec3 p = b.object->transform().position();
            if (p.x != b.synced.x || p.y != b.synced.y) {
                b.body->SetTransform(ToB2(p.xy()), b.body->GetAngle());
                b.synced = p.xy();
            }
            if (!b.rb) continue;
            b.body->SetGravityScale(b.rb->gravityScale);
            b2Vec2 v = ToB2(b.rb->velocity);
            if (b.rb->HasConstraint(RigidbodyConstraints2D::FreezePositionY)) v.y = 0.0f;
            b.body->SetLinearVelocity(v);
            Vec2 f = b.rb->pendingForce();
            if (f.x != 0.0f || f.y != 0.0f) {
                b.body->ApplyForceToCenter(ToB2(f), true);
                b.rb->AddForce({-f.x, -f.y});  // used up by this step
            }
        }
        world_.Step(Time::kFixedDeltaTime, 8, 3);
        for (Body& b : bodies_) {
            if (!b.rb || b.body->GetType() != b2_dynamicBody) continue;
            b2Vec2 pos = b.body->GetPosition();
            b2Vec2 v = b.body->GetLinearVelocity();
            Transform& t = b.object->transform();
            Vec3 was = t.position();
            Vec2 now{pos.x / kScale, pos.y / kScale};
            if (b.rb->HasConstraint(RigidbodyConstraints2D::FreezePositionY)) {
                now.y = was.y;
                v.y = 0.0f;
            }
            if (now.x != was.x || now.y != was.y) t.SetPosition({now.x, now.y, was.z});
            b.synced = now;
            b.rb->velocity = {v.x / kScale, v.y / kScale};
        }
        Deliver();
    }

    void BeginContact(b2Contact* c) override { Note(c, true); }
    void EndContact(b2Contact* c) override { Note(c, false); }
    void Note(b2Contact* c, bool begin) {
        b2Fixture* a = c->GetFixtureA();
        b2Fixture* b = c->GetFixtureB();
        touches_.push_back(
            {a->GetUserData().pointer, b->GetUserData().pointer, begin, a->IsSensor() || b->IsSensor()});
    }

    void Deliver() {
        for (size_t i = 0; i < touches_.size(); ++i) {
            Touch t = touches_[i];
            Collider2D* a = colliders_[t.a].collider;
            Collider2D* b = colliders_[t.b].collider;
            Tell(*a, *b, t);
            Tell(*b, *a, t);
        }
        touches_.clear();
    }

    static void Tell(Collider2D& self, Collider2D& other, const Touch& t) {
        GameObject& go = self.gameObject();
        for (const auto& c : go.components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b || !b->IsLive()) continue;
            if (!t.trigger) {
                if (t.begin) b->OnCollisionEnter2D({&other, &self, &other.gameObject(), {}, {}});
            } else if (t.begin) {
                b->OnTriggerEnter2D(other);
            } else {
                b->OnTriggerExit2D(other);
            }
        }
    }

    Battle& battle_;
    b2World world_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Body> bodies_;
    std::vector<Mirror> colliders_;
    std::vector<Touch> touches_;
    double accumulator_ = 0.0;
};

}  // namespace es::bench
