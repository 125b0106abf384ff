// Bodies and shapes: the Box2D body behind each Rigidbody2D (or lone
// collider), its authored settings and mass, and the fixtures built from the
// colliders' outlines.
#include <algorithm>
#include <new>

#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/scene/Scene.h"

namespace es::platform {

// ---- bodies ------------------------------------------------------------------------------

PhysicsBody* PhysicsWorld::Impl::CreateBody(GameObject& object, Rigidbody2D* rb, Collider2D* owner) {
    auto record = std::make_unique<PhysicsBody>();
    PhysicsBody* pb = record.get();
    pb->object = &object;
    pb->rb = rb;
    pb->owner = owner;
    Vec3 p = object.transform().position();
    float angle = object.transform().rotation().z;
    if (!Finite(p.xy())) p = {};
    if (!Finite(angle)) angle = 0.0f;
    b2BodyDef def;
    def.type = rb ? InternalType(rb->bodyType) : b2_staticBody;
    def.position = ToB2(p.xy());
    def.angle = angle * kDegToRad;
    def.allowSleep = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(pb);
    pb->body = world.CreateBody(&def);
    pb->syncedPos = p.xy();
    pb->syncedAngle = angle;
    if (rb) ApplySettings(*pb, true);
    bodies.push_back(std::move(record));
    return pb;
}

void PhysicsWorld::Impl::DestroyBody(PhysicsBody* pb) {
    world.DestroyBody(pb->body);
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& p) { return p.get() == pb; });
    if (it != bodies.end()) bodies.erase(it);
}

/// The body of the nearest live Rigidbody2D on the collider's object or above.
PhysicsBody* PhysicsWorld::Impl::NearestBody(const Collider2D& c) {
    for (const GameObject* go = &c.gameObject(); go; go = go->parent()) {
        for (const auto& comp : go->components()) {
            auto* rb = ComponentAs<Rigidbody2D>(comp.get());
            if (rb && rb->body_ && !rb->IsDestroying()) return rb->body_;
        }
    }
    return nullptr;
}

/// Pushes the Rigidbody2D's fields to Box2D where they changed.
void PhysicsWorld::Impl::ApplySettings(PhysicsBody& pb, bool fresh) {
    if (!fresh && Settled(pb)) return;
    Rigidbody2D& rb = *pb.rb;
    b2Body* b = pb.body;
    b2BodyType want = InternalType(rb.bodyType);
    pb.settled = true;
    pb.settledGravityScale = rb.gravityScale;
    pb.settledConstraints = rb.constraints;
    pb.settledLinearDrag = rb.linearDrag;
    pb.settledAngularDrag = rb.angularDrag;
    bool massDirty = fresh || rb.mass != pb.appliedMass || rb.bodyType != pb.appliedType;
    if (b->GetType() != want) {
        b->SetType(want);
        // SetType drops the body's contacts and finds them again only a step later:
        // keep ours and let the next step confirm them.
        for (PhysicsShape* s : pb.shapes) MarkReconcile(*s);
        kickNeeded = true;
        massDirty = true;
    }
    pb.appliedType = rb.bodyType;
    bool dynamic = rb.bodyType == BodyType2D::Dynamic;
    // Box2D asserts on non-finite input: such values from game code are ignored.
    float gravity = dynamic && Finite(rb.gravityScale) ? rb.gravityScale : 0.0f;
    if (b->GetGravityScale() != gravity) b->SetGravityScale(gravity);
    bool fixedRotation = rb.HasConstraint(RigidbodyConstraints2D::FreezeRotation);
    if (b->IsFixedRotation() != fixedRotation) {
        b->SetFixedRotation(fixedRotation);
        massDirty = true;
    }
    float linearDamping = dynamic && Finite(rb.linearDrag) ? std::max(rb.linearDrag, 0.0f) : 0.0f;
    if (b->GetLinearDamping() != linearDamping) b->SetLinearDamping(linearDamping);
    float angularDamping = dynamic && Finite(rb.angularDrag) ? std::max(rb.angularDrag, 0.0f) : 0.0f;
    if (b->GetAngularDamping() != angularDamping) b->SetAngularDamping(angularDamping);
    if (massDirty) RefreshMass(pb);
    if (rb.bodyType == BodyType2D::Static) {
        pb.appliedVelocity = rb.velocity;
        pb.appliedAngularVelocity = rb.angularVelocity;
        return;
    }
    if (!Finite(rb.velocity)) rb.velocity = FromB2(b->GetLinearVelocity());
    if (!Finite(rb.angularVelocity)) rb.angularVelocity = b->GetAngularVelocity() * kRadToDeg;
    if (fresh || rb.velocity != pb.appliedVelocity) b->SetLinearVelocity(ToB2(rb.velocity));
    if (fresh || rb.angularVelocity != pb.appliedAngularVelocity)
        b->SetAngularVelocity(fixedRotation ? 0.0f : rb.angularVelocity * kDegToRad);
    pb.appliedVelocity = rb.velocity;
    pb.appliedAngularVelocity = rb.angularVelocity;
}

/// Box2D recomputes mass from the fixtures on every fixture or type change;
/// the game's mass is authored, so put it back, keeping the fixtures' centre.
void PhysicsWorld::Impl::RefreshMass(PhysicsBody& pb) {
    b2Body* b = pb.body;
    if (!pb.measured) {
        pb.minHalfExtent = b2_maxFloat;
        pb.maxHalfExtent = 0.0f;
        b2Transform identity;
        identity.SetIdentity();
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, identity, 0);
            const b2Vec2 half = 0.5f * (box.upperBound - box.lowerBound);
            pb.minHalfExtent = std::min(pb.minHalfExtent, std::min(half.x, half.y));
            pb.maxHalfExtent =
                std::max(pb.maxHalfExtent, b2Max(b2Abs(box.lowerBound), b2Abs(box.upperBound)).Length());
        }
        pb.measured = true;
        pb.massMeasured = false;
    }
    if (b->GetType() != b2_dynamicBody) {
        if (pb.rb) pb.appliedMass = pb.rb->mass;
        return;
    }
    if (!pb.massMeasured) {
        float total = 0.0f, inertia = 0.0f;
        b2Vec2 center(0.0f, 0.0f);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor()) continue;
            b2MassData md;
            f->GetShape()->ComputeMass(&md, 1.0f);
            total += md.mass;
            center += md.mass * md.center;
            inertia += md.I;
        }
        pb.measuredMass = total;
        pb.measuredCenter = center;
        pb.measuredInertia = inertia;
        pb.massMeasured = true;
    }
    float mass = kKinematicMass;  // a moving fixed collider
    if (pb.rb) {
        float authored = Finite(pb.rb->mass) ? pb.rb->mass : 1.0f;
        mass = pb.rb->bodyType == BodyType2D::Kinematic ? kKinematicMass : std::max(authored, kMinMass);
        pb.appliedMass = pb.rb->mass;
    }
    const float total = pb.measuredMass, inertia = pb.measuredInertia;
    b2Vec2 center = pb.measuredCenter;
    b2MassData out;
    out.mass = mass;
    out.center.SetZero();
    float aboutCenter = mass * 0.01f;
    if (total > 0.0f) {
        center *= 1.0f / total;
        out.center = center;
        aboutCenter = (inertia - total * b2Dot(center, center)) * (mass / total);
    }
    // Box2D takes the inertia about the origin and subtracts the centre term
    // again, asserting that what is left is positive: keep enough of it to
    // survive the rounding when the centre lies far from the origin.
    float centreTerm = mass * b2Dot(out.center, out.center);
    aboutCenter = std::max(aboutCenter, 1.0e-4f * centreTerm + 1.0e-8f * mass);
    out.I = aboutCenter + centreTerm;
    b->SetMassData(&out);
}

void PhysicsWorld::OnLayerChanged(GameObject& object) {
    Impl& w = *impl_;
    for (const auto& comp : object.components()) {
        auto* c = dynamic_cast<Collider2D*>(comp.get());
        if (!c || !c->shape_) continue;
        PhysicsShape& s = *c->shape_;
        s.layer = object.layer();
        if (s.fixture) {
            // Contacts that no longer pass end at the next step; new pairs begin in it.
            b2Filter filter = s.fixture->GetFilterData();
            filter.groupIndex = FilterLayer(s.layer);
            s.fixture->SetFilterData(filter);  // refilters
            w.RemoveProxy(s);
            w.InsertProxy(s);
            w.kickNeeded = true;
        } else if (s.region) {
            // The next step's region pass sees the new layer's pairs and ends the old ones.
            w.RemoveProxy(s);
            w.InsertProxy(s);
        }
    }
    if (w.kickNeeded) w.Kick();
}

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
    Impl& w = *impl_;
    if (rb.body_) return;
    PhysicsBody* pb = w.CreateBody(rb.gameObject(), &rb, nullptr);
    rb.body_ = pb;
    // Colliders below that now have this body as their nearest move onto it.
    ChildList stack{&rb.gameObject()};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        for (const auto& comp : go->components()) {
            auto* c = dynamic_cast<Collider2D*>(comp.get());
            if (!c || !c->shape_ || c->shape_->body == pb) continue;
            if (Impl::NearestBody(*c) == pb) {
                if (c->shape_->body) {
                    w.Rebuild(*c->shape_, pb);
                } else {
                    std::erase(w.detached, c->shape_);
                    c->shape_->body = pb;
                    pb->shapes.push_back(c->shape_);
                    w.BuildFixture(*c->shape_);
                }
            }
        }
        for (GameObject* child : go->children()) stack.push_back(child);
    }
    w.RefreshMass(*pb);
    w.Dispatch();
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
    Impl& w = *impl_;
    PhysicsBody* pb = rb.body_;
    if (!pb) return;
    rb.body_ = nullptr;
    auto shapes = pb->shapes;
    for (PhysicsShape* s : shapes) {
        Collider2D& c = *s->collider;
        if (c.IsLive() && c.gameObject().activeInHierarchy() && !c.IsDestroying()) {
            // The collider stays: it moves to the next body up, or a fixed one of its own.
            PhysicsBody* target = Impl::NearestBody(c);
            if (!target) target = w.CreateBody(c.gameObject(), nullptr, &c);
            w.Rebuild(*s, target);
        } else {
            // The collider is going too (its object is being switched off or destroyed).
            w.EndAllContacts(*s);
            w.DestroyFixture(*s);
            std::erase(pb->shapes, s);
            s->body = nullptr;
            w.detached.push_back(s);
        }
    }
    w.DestroyBody(pb);
    w.Dispatch();
}

void PhysicsWorld::AddCollider(Collider2D& c) {
    Impl& w = *impl_;
    if (c.shape_) return;
    // Regions that pulse on and off reuse the records of switched-off colliders.
    PhysicsShape* s = nullptr;
    if (!w.spareShapes.empty()) {
        s = w.spareShapes.back();
        w.spareShapes.pop_back();
    } else {
        s = new PhysicsShape;
    }
    s->collider = &c;
    s->serial = c.serial_;
    s->layer = c.gameObject().layer();
    c.shape_ = s;
    PhysicsBody* pb = Impl::NearestBody(c);
    if (!pb) pb = w.CreateBody(c.gameObject(), nullptr, &c);
    s->body = pb;
    pb->shapes.push_back(s);
    w.BuildFixture(*s);
    w.RefreshMass(*pb);
}

void PhysicsWorld::RemoveCollider(Collider2D& c) {
    Impl& w = *impl_;
    PhysicsShape* s = c.shape_;
    if (!s) return;
    w.EndAllContacts(*s);
    std::erase(w.reconciling, s);
    if (PhysicsBody* pb = s->body) {
        w.DestroyFixture(*s);
        std::erase(pb->shapes, s);
        if (pb->owner == &c)
            w.DestroyBody(pb);
        else
            w.RefreshMass(*pb);
    } else {
        std::erase(w.detached, s);
    }
    c.shape_ = nullptr;
    w.Recycle(s);
    w.Dispatch();
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}

int PhysicsWorld::colliderCount() const {
    size_t n = impl_->detached.size();
    for (const auto& b : impl_->bodies) n += b->shapes.size();
    return static_cast<int>(n);
}

int PhysicsWorld::shapeRebuilds() const {
    return impl_->rebuilds;
}

Rigidbody2D* PhysicsWorld::AttachedRigidbody(const Collider2D& c) {
    if (!c.shape_ || !c.shape_->body) return nullptr;
    return c.shape_->body->rb;
}

// ---- shapes ------------------------------------------------------------------------------

// Follows Transform's own composition: a child sits at parent position +
// rotate(parent rotation, parent lossy scale * local position).
void PhysicsWorld::Impl::Compose(const GameObject& go, const GameObject& bodyObject, ColliderFrame& f,
                                 float& degrees) {
    if (&go == &bodyObject || !go.parent()) {
        ComposeTop(go, f, degrees);
        return;
    }
    Compose(*go.parent(), bodyObject, f, degrees);
    ComposeChild(go, f, degrees);
}

bool PhysicsWorld::Impl::ValidPolygon(const b2Vec2* p, int n) {
    if (n < 3 || n > b2_maxPolygonVertices) return false;
    const float minEdge = b2_linearSlop;
    float sign = 0.0f;
    for (int i = 0; i < n; ++i) {
        b2Vec2 e1 = p[(i + 1) % n] - p[i];
        b2Vec2 e2 = p[(i + 2) % n] - p[(i + 1) % n];
        if (e1.Length() < minEdge) return false;
        float cross = b2Cross(e1, e2);
        if (std::fabs(cross) < b2_epsilon) return false;
        if (sign == 0.0f)
            sign = cross;
        else if ((cross > 0.0f) != (sign > 0.0f))
            return false;
    }
    float area = 0.0f;
    for (int i = 1; i + 1 < n; ++i) area += 0.5f * b2Cross(p[i] - p[0], p[i + 1] - p[0]);
    return std::fabs(area) > 16.0f * b2_epsilon;
}

/// Fills the Box2D shape for `s`; false when it has no usable outline.
/// Polygons carry a skin of b2_polygonRadius: their cores are shrunk by it
/// so that the outer surface is where the game authored it.
bool PhysicsWorld::Impl::MakeShape(const ColliderShape& s, b2CircleShape& circle, b2PolygonShape& poly,
                                   b2Shape*& out) {
    const float skin = b2_polygonRadius;
    // The smallest core half-size; keeps every polygon's area clear of Box2D's
    // degenerate-shape assertion.
    const float minCore = 0.25f * b2_linearSlop;
    if (!Finite(s.center) || !Finite(s.halfSize) || !Finite(s.angle) || !Finite(s.radius)) return false;
    for (int i = 0; i < s.count && i < ColliderShape::kMaxPoints; ++i)
        if (!Finite(s.points[i])) return false;
    switch (s.kind) {
        case ColliderShape::Kind::None:
            return false;
        case ColliderShape::Kind::Circle: {
            if (!(s.radius > 0.0f)) return false;
            circle.m_p = ToB2(s.center);
            circle.m_radius = s.radius * kScale;
            out = &circle;
            return true;
        }
        case ColliderShape::Kind::Box: {
            float hx = s.halfSize.x * kScale, hy = s.halfSize.y * kScale;
            if (!(hx > 0.0f) || !(hy > 0.0f)) return false;
            // Small boxes get a thinner skin rather than growing past their outline.
            float rounding = std::min(skin, std::max(std::min(hx, hy) - minCore, 0.0f));
            poly.SetAsBox(std::max(hx - rounding, minCore), std::max(hy - rounding, minCore), ToB2(s.center),
                          s.angle);
            poly.m_radius = rounding;
            out = &poly;
            return true;
        }
        case ColliderShape::Kind::Capsule: {
            float hx = s.halfSize.x * kScale, hy = s.halfSize.y * kScale;
            if (!(hx > 0.0f) || !(hy > 0.0f)) return false;
            float halfWidth = s.vertical ? hx : hy;   // across the long axis
            float halfLength = s.vertical ? hy : hx;  // along it
            if (halfWidth < 4.0f * minCore) {         // too thin to round: a plain box
                poly.SetAsBox(std::max(hx, minCore), std::max(hy, minCore), ToB2(s.center), s.angle);
                poly.m_radius = 0.0f;
                out = &poly;
                return true;
            }
            if (halfLength <= halfWidth + minCore) {
                circle.m_p = ToB2(s.center);
                circle.m_radius = halfWidth;
                out = &circle;
                return true;
            }
            // A thin core rounded by the capsule's radius.
            float core = minCore;
            float rounding = halfWidth - core;
            float coreLength = halfLength - rounding;
            if (s.vertical)
                poly.SetAsBox(core, coreLength, ToB2(s.center), s.angle);
            else
                poly.SetAsBox(coreLength, core, ToB2(s.center), s.angle);
            poly.m_radius = rounding;
            out = &poly;
            return true;
        }
        case ColliderShape::Kind::Polygon: {
            b2Vec2 pts[b2_maxPolygonVertices];
            int n = std::min(s.count, static_cast<int>(b2_maxPolygonVertices));
            for (int i = 0; i < n; ++i) pts[i] = ToB2(s.points[i]);
            if (!ValidPolygon(pts, n)) return false;
            poly.Set(pts, n);
            out = &poly;
            return true;
        }
    }
    return false;
}

/// Builds the shape's fixture (or, for a trigger, its region) on its body from
/// the collider's current fields.
void PhysicsWorld::Impl::BuildFixture(PhysicsShape& s) {
    Collider2D& c = *s.collider;
    PhysicsBody& pb = *s.body;
    pb.poseKnown = false;  // the outline's frame is read afresh below
    s.built = true;
    s.trigger = c.isTrigger;
    s.friction = c.friction;
    s.shape = {};
    s.frame = FrameFor(c, pb);
    s.fieldsKnown = c.OutlineFields(s.fields);
    bool ok = c.BuildShape(s.frame, s.shape);
    if (!ok) s.shape.kind = ColliderShape::Kind::None;
    b2CircleShape circle;
    b2PolygonShape poly;
    b2Shape* shape = nullptr;
    if (!ok) return;
    if (c.isTrigger) {
        // A region: the shape is kept for the step's overlap pass, no fixture is made.
        if (!MakeShape(s.shape, s.regionCircle, s.regionPolygon, s.region)) {
            s.region = nullptr;
            return;
        }
        s.regionPose = 0;
        AddRegion(s);
        InsertProxy(s);
        return;
    }
    if (!MakeShape(s.shape, circle, poly, shape)) return;
    b2FixtureDef fd;
    fd.shape = shape;
    fd.isSensor = c.isTrigger;
    // Box2D never derives mass from a zero-density fixture (its own derivation
    // asserts on shapes far from the body's origin); RefreshMass sets it.
    fd.density = 0.0f;
    fd.friction = std::max(c.friction, 0.0f);
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&s);
    // Our contact filter reads the layer from here; Box2D's own group rules are not used.
    fd.filter.groupIndex = FilterLayer(s.layer);
    s.fixture = pb.body->CreateFixture(&fd);
    pb.measured = false;
    InsertProxy(s);
}

void PhysicsWorld::Impl::DestroyFixture(PhysicsShape& s) {
    if (s.region) {
        RemoveProxy(s);
        RemoveRegion(s);
        s.region = nullptr;
        return;
    }
    if (!s.fixture) return;
    RemoveProxy(s);
    s.body->body->DestroyFixture(s.fixture);
    s.body->measured = false;
    s.fixture = nullptr;
}

/// Moves a shape to `target` or rebuilds it in place, keeping its contacts
/// until the next step says which of them still touch.
void PhysicsWorld::Impl::Rebuild(PhysicsShape& s, PhysicsBody* target) {
    ++rebuilds;
    PhysicsBody* old = s.body;
    DestroyFixture(s);
    if (target != old) {
        std::erase(old->shapes, &s);
        if (old->owner == s.collider)
            DestroyBody(old);
        else
            RefreshMass(*old);
        s.body = target;
        target->shapes.push_back(&s);
    }
    BuildFixture(s);
    RefreshMass(*s.body);
    MarkReconcile(s);
}

/// Keeps a record that left the world for the next collider that joins it.
void PhysicsWorld::Impl::Recycle(PhysicsShape* s) {
    // Made afresh in place (Box2D's shapes are not meant to be copied half-filled).
    s->~PhysicsShape();
    new (s) PhysicsShape;
    spareShapes.push_back(s);
}

void PhysicsWorld::Impl::MarkReconcile(PhysicsShape& s) {
    for (uint32_t k = s.firstContact; k != kNoContact;) {
        Contact& c = contacts[k];
        c.confirmed = false;
        k = c.next[c.SideOf(&s)];
    }
    if (!s.reconcile) {
        s.reconcile = true;
        reconciling.push_back(&s);
    }
}

/// Makes Box2D look for new contacts at the start of the next step (a
/// teleported or refiltered fixture is otherwise found a step late).
///
/// What a sensor fixture of radius 0.1 made on the kicker and destroyed at
/// once would leave behind, without the fixture: its entry put in the broad
/// phase's tree and taken out again (which leaves the tree as that does), and
/// the world told that new contacts are to be looked for (a body put where it
/// already is tells it so, and the kicker has nothing else to move). Play
/// depends on the tree's shape, so the entry still comes and goes wherever
/// its way in or out would turn part of the tree; elsewhere Box2D tells from
/// the tree that it would leave it as it is, and nothing is made.
void PhysicsWorld::Impl::Kick() {
    b2CircleShape c;
    c.m_radius = 0.1f;
    b2AABB box;
    c.ComputeAABB(&box, kicker->GetTransform(), 0);
    // Box2D lends its broad phase out read-only; the world is ours to change.
    b2BroadPhase& broadPhase = const_cast<b2ContactManager&>(world.GetContactManager()).m_broadPhase;
    broadPhase.PassProxyThrough(box);
    kicker->SetTransform(kicker->GetPosition(), kicker->GetAngle());
    kickNeeded = false;
}

}  // namespace es::platform
