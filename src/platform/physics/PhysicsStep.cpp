// The step: the world's set-up, bodies brought in line with their transforms
// and settings, one Box2D step, positions written back, then the step's contacts
// delivered.
#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"

namespace es::platform {

// ---- the world ---------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(Scene& s) : scene(s), world(b2Vec2(0.0f, kGravity * kScale)) {
    world.SetAllowSleeping(false);  // a sleeping body is invisible to fixed triggers
    world.SetContinuousPhysics(true);
    world.SetContinuousForBulletsOnly(true);  // the bodies fast enough are marked each step
    world.SetContactListener(this);
    world.SetContactFilter(this);
    b2BodyDef def;
    def.type = b2_staticBody;
    kicker = world.CreateBody(&def);
    // Room for a crowded battle's contacts, so that play does not grow them a step at a time.
    contacts.reserve(4096);
    freeContacts.reserve(4096);
    raws.reserve(1024);
    queue.reserve(1024);
    batchScratch.reserve(1024);
    bodies.reserve(1024);
    regions.reserve(1024);
    spareShapes.reserve(256);
    detached.reserve(64);
    reconciling.reserve(64);
    overlapScratch.reserve(256);
}

PhysicsWorld::Impl::~Impl() {
    // Components are gone by now (the scene clears itself first); only our records remain.
    // The query trees go to the thread's next world, emptied: an empty tree
    // answers as a new one does, and keeps the room its nodes had.
    std::vector<std::unique_ptr<QueryTree>>& spare = SpareTrees();
    for (auto& t : trees) {
        if (!t) continue;
        for (PhysicsShape* s : t->members)
            if (s->proxy >= 0) t->tree.DestroyProxy(s->proxy);
        t->members.clear();
        t->listed.clear();
        t->listedStale = true;
        if (spare.size() < 2 * kLayerTrees) spare.push_back(std::move(t));
    }
    for (auto& b : bodies) {
        for (PhysicsShape* s : b->shapes) delete s;
    }
    for (PhysicsShape* s : detached) delete s;
    for (PhysicsShape* s : spareShapes) delete s;
}

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    w.PreStep(dt);
    w.ReadCollisionMatrix();
    w.SenseRegions();
    w.stepping = true;
    w.world.Step(dt, kVelocityIterations, kPositionIterations);
    w.stepping = false;
    ++w.pose;
    w.PostStep(dt);
    w.MarkQueryTreesStale();
    w.ProcessStepContacts();
    w.Dispatch();
}

// ---- the step ----------------------------------------------------------------------------

namespace {

/// The records are scattered over the heap: a crowd's steps ask for the next
/// bodies' ahead of time, so as not to wait on each in turn. A battle's few
/// dozen bodies stay in the caches from one step to the next, and asking would
/// only cost the time of asking.
constexpr size_t kPrefetchBodies = 128;

/// Both transforms the lone fixed collider's pose was taken from still hold
/// it bit for bit: what PoseOf would read now is SamePose as `pb.lastPose`.
/// Most steps neither transform was written to since: their counts of changes
/// tell at once (a body whose pose is known is one PoseOf accepts, and stays
/// one, as only its transforms can change what it accepted). Otherwise the
/// values are compared where they lie, and when they are the same again the
/// counts are taken up, so that the next step tells at once again.
bool KeptPose(PhysicsBody& pb) {
    const GameObject& go = *pb.object;
    const GameObject* parent = go.parent();
    PhysicsBody::Pose& last = pb.lastPose;
    if (parent && parent == last.parent && go.transform().changes() == last.changes &&
        parent->transform().changes() == last.parentChanges)
        return true;
    if (pb.rb || pb.moving || pb.shapes.size() != 1) return false;
    if (!parent || parent != last.parent || parent->parent() || &pb.shapes[0]->collider->gameObject() != &go)
        return false;
    const Transform& t = go.transform();
    const Transform& pt = parent->transform();
    const Vec3 position = t.localPosition(), parentPosition = pt.localPosition();
    const Rotation rotation = t.localRotation(), parentRotation = pt.localRotation();
    const Vec3 scale = t.localScale(), parentScale = pt.localScale();
    const bool same = std::memcmp(&position, &last.position, sizeof(Vec3)) == 0 &&
                      std::memcmp(&parentPosition, &last.parentPosition, sizeof(Vec3)) == 0 &&
                      std::memcmp(&rotation, &last.rotation, sizeof(Rotation)) == 0 &&
                      std::memcmp(&parentRotation, &last.parentRotation, sizeof(Rotation)) == 0 &&
                      std::memcmp(&scale, &last.scale, sizeof(Vec3)) == 0 &&
                      std::memcmp(&parentScale, &last.parentScale, sizeof(Vec3)) == 0;
    if (same) {
        last.changes = t.changes();
        last.parentChanges = pt.changes();
    }
    return same;
}

/// What ShapeChanged finds without a call for a collider whose trigger flag,
/// friction and outline fields are as last built (nearly every one, nearly
/// every step): the shape stays. False sends the shape to ShapeChanged, which
/// looks at everything again.
bool KeptFields(PhysicsShape& s) {
    const Collider2D& c = *s.collider;
    if (!s.built || c.isTrigger != s.trigger || c.friction != s.friction || !s.fieldsKnown) return false;
    s.friction = c.friction;  // as ShapeChanged keeps it (a zero's sign may differ)
    return PhysicsWorld::Impl::SameOutlineFields(c, s.fields);
}

/// KeptFields, and the collider's frame is the one its outline was last found in.
bool KeptShape(PhysicsShape& s) {
    return KeptFields(s) &&
           PhysicsWorld::Impl::SameFrame(PhysicsWorld::Impl::FrameFor(*s.collider, *s.body), s.frame);
}

}  // namespace

void PhysicsWorld::Impl::PreStep(float dt) {
    const size_t count = bodies.size();
    const bool crowd = count >= kPrefetchBodies;
    for (size_t i = 0; i < count; ++i) {
        if (crowd) {
            if (i + 4 < count) __builtin_prefetch(bodies[i + 4].get());
            if (i + 2 < count) {
                const PhysicsBody& next = *bodies[i + 2];
                __builtin_prefetch(next.object);
                __builtin_prefetch(next.body);
                for (const PhysicsShape* s : next.shapes) {
                    __builtin_prefetch(s);
                    __builtin_prefetch(s->collider);
                    __builtin_prefetch(s->fixture);
                }
            }
        }
        PhysicsBody& pb = *bodies[i];
        b2Body* b = pb.body;
        if (pb.poseKnown) {
            // A lone fixed collider whose objects kept their transforms is where the
            // last step left it (it did not move then, or it would be moving now),
            // in the frame its outline was last found in: only its fields can differ.
            if (KeptPose(pb)) {
                PhysicsShape& s = *pb.shapes[0];
                if (!KeptFields(s) && ShapeChanged(s, true)) {
                    Rebuild(s, &pb);
                    pb.poseKnown = PoseOf(pb, pb.lastPose);
                }
                continue;
            }
            pb.poseKnown = false;
        }
        const Transform& t = pb.object->transform();
        Vec3 p = t.position();
        Rotation r = t.rotation();
        bool moved = p.x != pb.syncedPos.x || p.y != pb.syncedPos.y || r.z != pb.syncedAngle;
        if (moved && Finite(p.xy()) && Finite(r.z)) {
            b->SetTransform(ToB2(p.xy()), r.z * kDegToRad);
            pb.syncedPos = p.xy();
            pb.syncedAngle = r.z;
            kickNeeded = true;
            if (!pb.rb && !pb.moving) StartMoving(pb);
        }
        pb.preZ = p.z;
        pb.preRotation = r;
        for (size_t k = 0; k < pb.shapes.size(); ++k) {
            PhysicsShape& s = *pb.shapes[k];
            if (!KeptShape(s) && ShapeChanged(s)) Rebuild(s, &pb);
        }
        if (!pb.rb) {
            if (pb.moving) {
                b->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
                b->SetAngularVelocity(0.0f);
                pb.prePos = b->GetPosition();
                pb.preAngle = b->GetAngle();
            } else {
                pb.poseKnown = PoseOf(pb, pb.lastPose);
            }
            continue;
        }
        Rigidbody2D& rb = *pb.rb;
        if (!Settled(pb)) ApplySettings(pb, false);
        b2Vec2 after = b->GetLinearVelocity();  // what the step may reach, for the sweep decision
        if (rb.bodyType == BodyType2D::Dynamic) {
            Vec2 force = rb.pendingForce_;
            b2Vec2 push(0.0f, 0.0f);
            if ((force.x != 0.0f || force.y != 0.0f) && Finite(force)) {
                b->ApplyForceToCenter(ToB2(force), true);
                push = ToB2(force);
            }
            b2Vec2 v = b->GetLinearVelocity();
            if (rb.HasConstraint(RigidbodyConstraints2D::FreezePositionX)) v.x = 0.0f;
            if (rb.HasConstraint(RigidbodyConstraints2D::FreezePositionY)) v.y = 0.0f;
            b->SetLinearVelocity(v);
            const float invMass = b->GetMass() > 0.0f ? 1.0f / b->GetMass() : 0.0f;
            after = v + dt * (b->GetGravityScale() * world.GetGravity() + invMass * push);
        }
        rb.pendingForce_ = {};
        pb.prePos = b->GetPosition();
        pb.preAngle = b->GetAngle();
        pb.preVelocity = b->GetLinearVelocity();
        pb.preAngularVelocity = b->GetAngularVelocity();
        if (rb.bodyType != BodyType2D::Static) UpdateContinuous(pb, after, dt);
    }
    if (kickNeeded) Kick();
}

void PhysicsWorld::Impl::StartMoving(PhysicsBody& pb) {
    pb.moving = true;
    b2Body* b = pb.body;
    b->SetType(b2_dynamicBody);
    b->SetGravityScale(0.0f);
    b->SetFixedRotation(true);
    for (PhysicsShape* s : pb.shapes) MarkReconcile(*s);
    RefreshMass(pb);
    kickNeeded = true;
}

/// True when the fixture must be rebuilt; friction is updated in place.
bool PhysicsWorld::Impl::ShapeChanged(PhysicsShape& s, bool sameFrame) {
    Collider2D& c = *s.collider;
    if (!s.built) return true;
    if (c.isTrigger != s.trigger) return true;
    if (c.friction != s.friction && s.fixture) {
        s.fixture->SetFriction(std::max(c.friction, 0.0f));
        // Contacts mix the friction when they begin; refresh the running ones.
        for (b2ContactEdge* e = s.body->body->GetContactList(); e; e = e->next)
            if (e->contact->GetFixtureA() == s.fixture || e->contact->GetFixtureB() == s.fixture)
                e->contact->ResetFriction();
    }
    s.friction = c.friction;
    if (sameFrame && s.fieldsKnown && SameOutlineFields(c, s.fields)) return false;
    const ColliderFrame frame = FrameFor(c, *s.body);
    if (s.fieldsKnown && SameFrame(frame, s.frame) && SameOutlineFields(c, s.fields)) return false;
    ColliderShape now;
    if (!c.BuildShape(frame, now)) now.kind = ColliderShape::Kind::None;
    if (!(now == s.shape)) return true;
    s.frame = frame;
    s.fieldsKnown = c.OutlineFields(s.fields);
    return false;
}

void PhysicsWorld::Impl::PostStep(float dt) {
    const size_t count = bodies.size();
    const bool crowd = count >= kPrefetchBodies;
    for (size_t i = 0; i < count; ++i) {
        // As in PreStep, but each body takes less time here: look further ahead.
        if (crowd) {
            if (i + 12 < count) __builtin_prefetch(bodies[i + 12].get());
            if (i + 6 < count) {
                const PhysicsBody& next = *bodies[i + 6];
                __builtin_prefetch(next.body);
                __builtin_prefetch(next.rb);
                __builtin_prefetch(next.object);
            }
        }
        PhysicsBody& pb = *bodies[i];
        if (!pb.rb) {
            // A moving fixed collider goes only where game code puts it.
            b2Body* b = pb.body;
            if (pb.moving && (b->GetPosition() != pb.prePos || b->GetAngle() != pb.preAngle)) {
                b->SetTransform(pb.prePos, pb.preAngle);
                kickNeeded = true;
            }
            continue;
        }
        Rigidbody2D& rb = *pb.rb;
        b2Body* b = pb.body;
        if (rb.bodyType == BodyType2D::Static) continue;
        b2Vec2 pos = b->GetPosition();
        float angle = b->GetAngle();
        b2Vec2 v = b->GetLinearVelocity();
        float w = b->GetAngularVelocity();
        bool reset = false;
        if (rb.bodyType == BodyType2D::Kinematic) {
            v = pb.preVelocity;
            w = pb.preAngularVelocity;
            pos = pb.prePos + dt * v;
            angle = pb.preAngle + dt * w;
            reset = true;
        }
        if (rb.HasConstraint(RigidbodyConstraints2D::FreezePositionX)) {
            pos.x = pb.prePos.x;
            v.x = 0.0f;
            reset = true;
        }
        if (rb.HasConstraint(RigidbodyConstraints2D::FreezePositionY)) {
            pos.y = pb.prePos.y;
            v.y = 0.0f;
            reset = true;
        }
        if (reset) {
            if (pos != b->GetPosition() || angle != b->GetAngle()) {
                b->SetTransform(pos, angle);
                kickNeeded = true;
            }
            b->SetLinearVelocity(v);
            b->SetAngularVelocity(w);
        }
        rb.velocity = FromB2(v);
        rb.angularVelocity = rb.HasConstraint(RigidbodyConstraints2D::FreezeRotation) ? 0.0f : w * kRadToDeg;
        pb.appliedVelocity = rb.velocity;
        pb.appliedAngularVelocity = rb.angularVelocity;
        if (pos == pb.prePos && angle == pb.preAngle) continue;
        // Only bodies that moved write back: a resting child body keeps following its parent.
        Transform& t = pb.object->transform();
        Vec2 p = FromB2(pos);
        t.SetPosition({p.x, p.y, pb.preZ});
        if (angle != pb.preAngle) t.SetRotation({pb.preRotation.x, pb.preRotation.y, angle * kRadToDeg});
        pb.syncedPos = t.position().xy();
        pb.syncedAngle = t.rotation().z;
    }
}

}  // namespace es::platform
