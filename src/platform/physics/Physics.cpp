#include "platform/physics/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Scene.h"

namespace es::platform {

namespace {

constexpr float kScale = PhysicsWorld::kMetersPerUnit;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// A kinematic body is simulated as a very heavy dynamic one (Box2D reports no
// contacts between kinematic and static bodies) and put back on its own path
// after every step, so nothing it meets can push it.
constexpr float kKinematicMass = 1.0e6f;
constexpr float kMinMass = 1.0e-4f;

b2Vec2 ToB2(Vec2 v) {
    return {v.x * kScale, v.y * kScale};
}
Vec2 FromB2(const b2Vec2& v) {
    return {v.x / kScale, v.y / kScale};
}

Vec2 Rotate(Vec2 v, float radians) {
    if (radians == 0.0f) return v;
    float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Queries keep one tree of fixtures per layer, so that a query on a layer mask
// never walks past the fixtures of other layers (a crowd's own bodies and
// regions under every enemy's feet). Objects on layers outside 0..31 share one
// more tree, seen only by queries on every layer.
constexpr int kLayerTrees = 33;

int TreeIndex(int layer) {
    return layer >= 0 && layer < 32 ? layer : 32;
}

/// The layer as the fixture's filter carries it for the contact filter (-1: collides with nothing).
int16_t FilterLayer(int layer) {
    return static_cast<int16_t>(layer >= 0 && layer < 32 ? layer : -1);
}

}  // namespace

namespace detail {

struct PhysicsShape;

struct PhysicsBody {
    b2Body* body = nullptr;
    GameObject* object = nullptr;  // the object whose transform the body follows
    Rigidbody2D* rb = nullptr;     // null: the fixed body of a lone collider
    Collider2D* owner = nullptr;   // the lone collider that owns a fixed body
    // A fixed body that game code has moved: from then on simulated like a
    // kinematic one (Box2D lets static bodies meet nothing but dynamic ones).
    bool moving = false;
    std::vector<PhysicsShape*> shapes;
    // The transform as last matched with the body (game units, degrees).
    Vec2 syncedPos;
    float syncedAngle = 0.0f;
    // Rigidbody settings as last pushed to Box2D.
    BodyType2D appliedType = BodyType2D::Dynamic;
    float appliedMass = -1.0f;
    Vec2 appliedVelocity;
    float appliedAngularVelocity = 0.0f;
    // Per-step scratch.
    b2Vec2 prePos;
    float preAngle = 0.0f;
    b2Vec2 preVelocity;
    float preAngularVelocity = 0.0f;
    float preZ = 0.0f;
    Rotation preRotation;
};

struct PhysicsShape {
    // Read by every step's change check, so kept together at the front.
    Collider2D* collider = nullptr;
    PhysicsBody* body = nullptr;
    bool built = false;  // shape/trigger/friction are meaningful
    bool trigger = false;
    float friction = 0.0f;
    // What the fixture was built from.
    ColliderShape shape;
    b2Fixture* fixture = nullptr;
    uint64_t serial = 0;
    int layer = 0;
    std::vector<uint64_t> contacts;
    bool reconcile = false;
    // The fixture's place in the query tree of its layer.
    int tree = -1;
    int proxy = -1;
    size_t treeSlot = 0;  // in the tree's member list
};

}  // namespace detail

using detail::PhysicsBody;
using detail::PhysicsShape;

// ---- the world ---------------------------------------------------------------------------

struct PhysicsWorld::Impl : public b2ContactListener, public b2ContactFilter {
    enum class Kind { Exit = 0, Enter = 1, Collision = 2 };

    // Contacts live in a pool of slots (no allocation once warm); an id is the
    // slot and its generation, so an id of an ended contact finds nothing.
    struct Contact {
        PhysicsShape* a = nullptr;  // lower serial
        PhysicsShape* b = nullptr;
        bool trigger = false;
        bool delivered = false;  // the enter went out, so an exit is owed
        bool confirmed = true;   // seen by Box2D since the last rebuild
        bool alive = false;
        uint32_t generation = 0;
    };

    struct Event {
        Kind kind;
        uint64_t contact;
        Ref<Collider2D> a;
        Ref<Collider2D> b;
        uint64_t serialA;
        uint64_t serialB;
        uint32_t order;  // keeps report order among equals when sorting
        Vec2 point;
        Vec2 relativeVelocity;  // of b relative to a
    };

    struct Raw {
        bool begin;
        PhysicsShape* a;
        PhysicsShape* b;
        bool trigger;
        Vec2 point;
        Vec2 relativeVelocity;  // of b relative to a
    };

    explicit Impl(Scene& s) : scene(s), world(b2Vec2(0.0f, kGravity * kScale)) {
        world.SetAllowSleeping(false);  // a sleeping body is invisible to fixed triggers
        world.SetContinuousPhysics(true);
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
    }

    ~Impl() override {
        // Components are gone by now (the scene clears itself first); only our records remain.
        for (auto& b : bodies) {
            for (PhysicsShape* s : b->shapes) delete s;
        }
        for (PhysicsShape* s : detached) delete s;
        for (PhysicsShape* s : spareShapes) delete s;
    }

    // ---- Box2D callbacks: record only, never call game code from here --------------
    // Asked for every pair of overlapping fixtures in a crowd: reads only the
    // fixtures themselves (each carries its layer in its filter, -1 for none)
    // and the step's copy of the collision matrix.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        int a = fa->GetFilterData().groupIndex;
        int b = fb->GetFilterData().groupIndex;
        if (a < 0 || b < 0) return false;
        return (layerMasks[static_cast<size_t>(a)] >> b) & 1u;
    }

    /// Box2D asks the contact filter only inside a step: one copy per step sees any new table.
    void ReadCollisionMatrix() {
        for (int i = 0; i < PhysicsLayers::kMaxLayers; ++i)
            layerMasks[static_cast<size_t>(i)] = PhysicsLayers::CollisionMask(i);
    }

    void BeginContact(b2Contact* contact) override { Record(contact, true); }
    void EndContact(b2Contact* contact) override { Record(contact, false); }

    void Record(b2Contact* contact, bool begin) {
        if (!stepping) return;  // fixtures we destroy ourselves: their contacts are handled by us
        PhysicsShape* a = ShapeOf(contact->GetFixtureA());
        PhysicsShape* b = ShapeOf(contact->GetFixtureB());
        if (!a || !b) return;
        Raw raw{begin, a, b, contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor(),
                {},    {}};
        if (begin && !raw.trigger) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            b2Body* ba = contact->GetFixtureA()->GetBody();
            b2Body* bb = contact->GetFixtureB()->GetBody();
            // A solid contact begins with at least one point; the centre is a fallback only.
            b2Vec2 p = contact->GetManifold()->pointCount > 0 ? wm.points[0] : ba->GetWorldCenter();
            raw.point = FromB2(p);
            raw.relativeVelocity =
                FromB2(bb->GetLinearVelocityFromWorldPoint(p) - ba->GetLinearVelocityFromWorldPoint(p));
        }
        if (a->serial > b->serial) {
            std::swap(raw.a, raw.b);
            raw.relativeVelocity = raw.relativeVelocity * -1.0f;
        }
        raws.push_back(raw);
    }

    static PhysicsShape* ShapeOf(b2Fixture* f) {
        return reinterpret_cast<PhysicsShape*>(f->GetUserData().pointer);
    }

    // ---- bodies --------------------------------------------------------------------
    static b2BodyType InternalType(BodyType2D type) {
        return type == BodyType2D::Static ? b2_staticBody : b2_dynamicBody;
    }

    PhysicsBody* CreateBody(GameObject& object, Rigidbody2D* rb, Collider2D* owner) {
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

    void DestroyBody(PhysicsBody* pb) {
        world.DestroyBody(pb->body);
        auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& p) { return p.get() == pb; });
        if (it != bodies.end()) bodies.erase(it);
    }

    /// The body of the nearest live Rigidbody2D on the collider's object or above.
    static PhysicsBody* NearestBody(const Collider2D& c) {
        for (const GameObject* go = &c.gameObject(); go; go = go->parent()) {
            for (const auto& comp : go->components()) {
                auto* rb = ComponentAs<Rigidbody2D>(comp.get());
                if (rb && rb->body_ && !rb->IsDestroying()) return rb->body_;
            }
        }
        return nullptr;
    }

    /// Pushes the Rigidbody2D's fields to Box2D where they changed.
    void ApplySettings(PhysicsBody& pb, bool fresh) {
        Rigidbody2D& rb = *pb.rb;
        b2Body* b = pb.body;
        bool massDirty = fresh || rb.mass != pb.appliedMass || rb.bodyType != pb.appliedType;
        b2BodyType want = InternalType(rb.bodyType);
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
    void RefreshMass(PhysicsBody& pb) {
        b2Body* b = pb.body;
        if (b->GetType() != b2_dynamicBody) {
            if (pb.rb) pb.appliedMass = pb.rb->mass;
            return;
        }
        float mass = kKinematicMass;  // a moving fixed collider
        if (pb.rb) {
            float authored = Finite(pb.rb->mass) ? pb.rb->mass : 1.0f;
            mass = pb.rb->bodyType == BodyType2D::Kinematic ? kKinematicMass : std::max(authored, kMinMass);
            pb.appliedMass = pb.rb->mass;
        }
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

    // ---- shapes ----------------------------------------------------------------------
    /// The collider's local space in its body's frame.
    /// The collider's local space in its body's frame. Built from the local
    /// transforms between the two objects, never from world positions, so that it
    /// does not drift with rounding as the body travels (a drifting frame would
    /// rebuild the shape again and again).
    static ColliderFrame FrameFor(const Collider2D& c, const PhysicsBody& pb) {
        ColliderFrame f;
        float degrees = 0.0f;
        Compose(c.gameObject(), *pb.object, f, degrees);
        f.angle = degrees * kDegToRad;
        return f;
    }

    // Follows Transform's own composition: a child sits at parent position +
    // rotate(parent rotation, parent lossy scale * local position).
    static void Compose(const GameObject& go, const GameObject& bodyObject, ColliderFrame& f,
                        float& degrees) {
        if (&go == &bodyObject || !go.parent()) {
            Vec3 s = go.transform().lossyScale();
            f.origin = {};
            f.scale = {s.x, s.y};
            degrees = 0.0f;
            return;
        }
        Compose(*go.parent(), bodyObject, f, degrees);
        const Transform& t = go.transform();
        Vec3 lp = t.localPosition();
        Vec3 ls = t.localScale();
        f.origin = f.origin + Rotate({f.scale.x * lp.x, f.scale.y * lp.y}, degrees * kDegToRad);
        degrees += t.localRotation().z;
        f.scale = {f.scale.x * ls.x, f.scale.y * ls.y};
    }

    static bool ValidPolygon(const b2Vec2* p, int n) {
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
    static bool MakeShape(const ColliderShape& s, b2CircleShape& circle, b2PolygonShape& poly,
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
                poly.SetAsBox(std::max(hx - rounding, minCore), std::max(hy - rounding, minCore),
                              ToB2(s.center), s.angle);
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

    /// Builds the shape's fixture on its body from the collider's current fields.
    void BuildFixture(PhysicsShape& s) {
        Collider2D& c = *s.collider;
        PhysicsBody& pb = *s.body;
        s.built = true;
        s.trigger = c.isTrigger;
        s.friction = c.friction;
        s.shape = {};
        bool ok = c.BuildShape(FrameFor(c, pb), s.shape);
        if (!ok) s.shape.kind = ColliderShape::Kind::None;
        b2CircleShape circle;
        b2PolygonShape poly;
        b2Shape* shape = nullptr;
        if (!ok || !MakeShape(s.shape, circle, poly, shape)) return;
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
        InsertProxy(s);
    }

    void DestroyFixture(PhysicsShape& s) {
        if (!s.fixture) return;
        RemoveProxy(s);
        s.body->body->DestroyFixture(s.fixture);
        s.fixture = nullptr;
    }

    // ---- query trees -------------------------------------------------------------------
    // Entries follow their fixtures lazily: a tree is brought up to date (new
    // fixtures entered, moved ones refreshed) by the first query that reads it
    // after a change, so layers nobody asks about (most of a crowd's, with their
    // regions pulsing on and off) cost nothing per step.
    struct QueryTree {
        b2DynamicTree tree;
        std::vector<PhysicsShape*> members;
        bool stale = false;
    };

    QueryTree& Tree(int index) {
        auto& tree = trees[static_cast<size_t>(index)];
        if (!tree) tree = std::make_unique<QueryTree>();
        return *tree;
    }

    /// Makes the fixture a member of its layer's tree; its entry is made when the tree is next read.
    void InsertProxy(PhysicsShape& s) {
        if (!s.fixture) return;
        s.tree = TreeIndex(s.layer);
        QueryTree& t = Tree(s.tree);
        s.proxy = -1;
        s.treeSlot = t.members.size();
        t.members.push_back(&s);
        t.stale = true;
    }

    void RemoveProxy(PhysicsShape& s) {
        if (s.tree < 0) return;
        QueryTree& t = Tree(s.tree);
        if (s.proxy >= 0) t.tree.DestroyProxy(s.proxy);
        PhysicsShape* last = t.members.back();
        t.members[s.treeSlot] = last;
        last->treeSlot = s.treeSlot;
        t.members.pop_back();
        s.proxy = -1;
        s.tree = -1;
    }

    void MarkQueryTreesStale() {
        for (auto& t : trees)
            if (t) t->stale = true;
    }

    /// The tree of `index` as of the last step, or null when no fixture ever used it.
    const b2DynamicTree* QueryTreeFor(int index) {
        QueryTree* t = trees[static_cast<size_t>(index)].get();
        if (!t) return nullptr;
        if (t->stale) {
            for (PhysicsShape* s : t->members) {
                const b2AABB& now = s->fixture->GetAABB(0);
                if (s->proxy < 0)
                    s->proxy = t->tree.CreateProxy(now, s);
                else if (!t->tree.GetFatAABB(s->proxy).Contains(now))  // most are still inside their margin
                    t->tree.MoveProxy(s->proxy, now, b2Vec2(0.0f, 0.0f));
            }
            t->stale = false;
        }
        return &t->tree;
    }

    /// Moves a shape to `target` or rebuilds it in place, keeping its contacts
    /// until the next step says which of them still touch.
    void Rebuild(PhysicsShape& s, PhysicsBody* target) {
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
    void Recycle(PhysicsShape* s) {
        std::vector<uint64_t> contactRoom = std::move(s->contacts);
        contactRoom.clear();
        *s = PhysicsShape{};
        s->contacts = std::move(contactRoom);
        spareShapes.push_back(s);
    }

    void MarkReconcile(PhysicsShape& s) {
        for (uint64_t id : s.contacts)
            if (Contact* c = GetContact(id)) c->confirmed = false;
        if (!s.reconcile) {
            s.reconcile = true;
            reconciling.push_back(&s);
        }
    }

    /// Makes Box2D look for new contacts at the start of the next step (a
    /// teleported or refiltered fixture is otherwise found a step late).
    void Kick() {
        b2CircleShape c;
        c.m_radius = 0.1f;
        b2FixtureDef fd;
        fd.shape = &c;
        fd.isSensor = true;
        fd.density = 0.0f;
        fd.filter.groupIndex = -1;  // meets nothing
        b2Fixture* f = kicker->CreateFixture(&fd);
        kicker->DestroyFixture(f);
        kickNeeded = false;
    }

    // ---- contacts --------------------------------------------------------------------
    Contact* GetContact(uint64_t id) {
        uint32_t slot = static_cast<uint32_t>(id);
        uint32_t generation = static_cast<uint32_t>(id >> 32);
        if (slot >= contacts.size()) return nullptr;
        Contact& c = contacts[slot];
        return c.alive && c.generation == generation ? &c : nullptr;
    }

    Contact* FindContact(PhysicsShape* a, PhysicsShape* b, uint64_t* idOut = nullptr) {
        for (uint64_t id : a->contacts) {
            Contact* c = GetContact(id);
            if (c && ((c->a == a && c->b == b) || (c->a == b && c->b == a))) {
                if (idOut) *idOut = id;
                return c;
            }
        }
        return nullptr;
    }

    uint64_t NewContact(PhysicsShape* a, PhysicsShape* b, bool trigger) {
        uint32_t slot;
        if (!freeContacts.empty()) {
            slot = freeContacts.back();
            freeContacts.pop_back();
        } else {
            slot = static_cast<uint32_t>(contacts.size());
            contacts.emplace_back();
        }
        Contact& c = contacts[slot];
        uint32_t generation = c.generation + 1;
        c = Contact{a, b, trigger, false, true, true, generation};
        uint64_t id = (static_cast<uint64_t>(generation) << 32) | slot;
        a->contacts.push_back(id);
        b->contacts.push_back(id);
        return id;
    }

    /// Forgets the contact; an exit goes to `out` when the enter was delivered.
    void EndContact(uint64_t id, std::vector<Event>& out) {
        Contact* live = GetContact(id);
        if (!live) return;
        Contact c = *live;
        live->alive = false;
        freeContacts.push_back(static_cast<uint32_t>(id));
        std::erase(c.a->contacts, id);
        std::erase(c.b->contacts, id);
        if (c.trigger && c.delivered)
            out.push_back({Kind::Exit,
                           id,
                           Ref<Collider2D>(c.a->collider),
                           Ref<Collider2D>(c.b->collider),
                           c.a->serial,
                           c.b->serial,
                           static_cast<uint32_t>(out.size()),
                           {},
                           {}});
    }

    void EndAllContacts(PhysicsShape& s) {
        for (size_t k = s.contacts.size(); k-- > 0;)
            if (k < s.contacts.size()) EndContact(s.contacts[k], queue);
        s.contacts.clear();
    }

    void ProcessStepContacts() {
        std::vector<Event>& batch = batchScratch;
        batch.clear();
        for (const Raw& raw : raws) {
            uint64_t id = 0;
            Contact* c = FindContact(raw.a, raw.b, &id);
            if (raw.begin) {
                if (c && c->trigger == raw.trigger) {
                    c->confirmed = true;
                    continue;
                }
                if (c) EndContact(id, batch);
                uint64_t nid = NewContact(raw.a, raw.b, raw.trigger);
                batch.push_back({raw.trigger ? Kind::Enter : Kind::Collision, nid,
                                 Ref<Collider2D>(raw.a->collider), Ref<Collider2D>(raw.b->collider),
                                 raw.a->serial, raw.b->serial, static_cast<uint32_t>(batch.size()), raw.point,
                                 raw.relativeVelocity});
            } else if (c) {
                EndContact(id, batch);
            }
        }
        raws.clear();
        for (PhysicsShape* s : reconciling) {
            s->reconcile = false;
            for (size_t k = s->contacts.size(); k-- > 0;) {
                if (k >= s->contacts.size()) continue;
                uint64_t id = s->contacts[k];
                Contact* c = GetContact(id);
                if (c && !c->confirmed) EndContact(id, batch);
            }
        }
        reconciling.clear();
        std::sort(batch.begin(), batch.end(), [](const Event& x, const Event& y) {
            if (x.kind != y.kind) return x.kind < y.kind;
            if (x.serialA != y.serialA) return x.serialA < y.serialA;
            if (x.serialB != y.serialB) return x.serialB < y.serialB;
            return x.order < y.order;
        });
        for (Event& e : batch) queue.push_back(std::move(e));
        batch.clear();
    }

    void Dispatch() {
        if (dispatching) return;
        dispatching = true;
        while (head < queue.size()) {
            Event e = std::move(queue[head++]);
            Deliver(e);
        }
        queue.clear();
        head = 0;
        dispatching = false;
    }

    void Deliver(const Event& e) {
        Collider2D* a = e.a.get();
        Collider2D* b = e.b.get();
        if (!a || !b) return;
        switch (e.kind) {
            case Kind::Enter: {
                Contact* c = GetContact(e.contact);
                if (!c) return;  // ended before anyone heard of it
                c->delivered = true;
                Side(e.a, e.b, e.kind, nullptr);
                Side(e.b, e.a, e.kind, nullptr);
                break;
            }
            case Kind::Exit:
                Side(e.a, e.b, e.kind, nullptr);
                Side(e.b, e.a, e.kind, nullptr);
                break;
            case Kind::Collision: {
                if (!GetContact(e.contact)) return;
                Collision2D toA{b, a, &b->gameObject(), e.relativeVelocity, e.point};
                Side(e.a, e.b, e.kind, &toA);
                if (Collider2D* a2 = e.a.get(); a2 && e.b.get()) {
                    Collision2D toB{a2, e.b.get(), &a2->gameObject(), e.relativeVelocity * -1.0f, e.point};
                    Side(e.b, e.a, e.kind, &toB);
                }
                break;
            }
        }
    }

    /// Tells the live behaviours on `self`'s object about `other`.
    static void Side(const Ref<Collider2D>& self, const Ref<Collider2D>& other, Kind kind,
                     const Collision2D* col) {
        for (size_t i = 0;; ++i) {
            Collider2D* me = self.get();
            Collider2D* them = other.get();
            if (!me || !them) return;
            GameObject& go = me->gameObject();
            if (!go.activeInHierarchy() || i >= go.components().size()) return;
            auto* behaviour = ComponentAs<Behaviour>(go.components()[i].get());
            if (!behaviour || !behaviour->IsLive()) continue;
            switch (kind) {
                case Kind::Enter:
                    behaviour->OnTriggerEnter2D(*them);
                    break;
                case Kind::Exit:
                    behaviour->OnTriggerExit2D(*them);
                    break;
                case Kind::Collision:
                    behaviour->OnCollisionEnter2D(*col);
                    break;
            }
        }
    }

    // ---- the step ------------------------------------------------------------------
    void PreStep() {
        const size_t count = bodies.size();
        for (size_t i = 0; i < count; ++i) {
            // The records are scattered over the heap: ask for the next bodies'
            // ahead of time, so that a crowd does not wait on each in turn.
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
            PhysicsBody& pb = *bodies[i];
            b2Body* b = pb.body;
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
                if (ShapeChanged(s)) Rebuild(s, &pb);
            }
            if (!pb.rb) {
                if (pb.moving) {
                    b->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
                    b->SetAngularVelocity(0.0f);
                    pb.prePos = b->GetPosition();
                    pb.preAngle = b->GetAngle();
                }
                continue;
            }
            Rigidbody2D& rb = *pb.rb;
            ApplySettings(pb, false);
            if (rb.bodyType == BodyType2D::Dynamic) {
                Vec2 force = rb.pendingForce_;
                if ((force.x != 0.0f || force.y != 0.0f) && Finite(force))
                    b->ApplyForceToCenter(ToB2(force), true);
                b2Vec2 v = b->GetLinearVelocity();
                if (rb.HasConstraint(RigidbodyConstraints2D::FreezePositionX)) v.x = 0.0f;
                if (rb.HasConstraint(RigidbodyConstraints2D::FreezePositionY)) v.y = 0.0f;
                b->SetLinearVelocity(v);
            }
            rb.pendingForce_ = {};
            pb.prePos = b->GetPosition();
            pb.preAngle = b->GetAngle();
            pb.preVelocity = b->GetLinearVelocity();
            pb.preAngularVelocity = b->GetAngularVelocity();
        }
        if (kickNeeded) Kick();
    }

    void StartMoving(PhysicsBody& pb) {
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
    bool ShapeChanged(PhysicsShape& s) {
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
        ColliderShape now;
        if (!c.BuildShape(FrameFor(c, *s.body), now)) now.kind = ColliderShape::Kind::None;
        return !(now == s.shape);
    }

    void PostStep(float dt) {
        const size_t count = bodies.size();
        for (size_t i = 0; i < count; ++i) {
            // As in PreStep, but each body takes less time here: look further ahead.
            if (i + 12 < count) __builtin_prefetch(bodies[i + 12].get());
            if (i + 6 < count) {
                const PhysicsBody& next = *bodies[i + 6];
                __builtin_prefetch(next.body);
                __builtin_prefetch(next.rb);
                __builtin_prefetch(next.object);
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
            rb.angularVelocity =
                rb.HasConstraint(RigidbodyConstraints2D::FreezeRotation) ? 0.0f : w * kRadToDeg;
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

    Scene& scene;
    b2World world;
    b2Body* kicker = nullptr;
    std::vector<std::unique_ptr<PhysicsBody>> bodies;              // creation order
    std::vector<PhysicsShape*> detached;                           // shapes whose body went away first
    std::vector<PhysicsShape*> spareShapes;                        // records of colliders that left
    std::array<uint32_t, PhysicsLayers::kMaxLayers> layerMasks{};  // as of this step
    std::array<std::unique_ptr<QueryTree>, kLayerTrees> trees;     // by TreeIndex, made on first use
    std::vector<Contact> contacts;
    std::vector<uint32_t> freeContacts;
    std::vector<std::pair<uint64_t, Collider2D*>> overlapScratch;
    std::vector<PhysicsShape*> reconciling;
    std::vector<Raw> raws;
    std::vector<Event> queue;
    std::vector<Event> batchScratch;
    size_t head = 0;
    bool dispatching = false;
    bool stepping = false;
    bool kickNeeded = false;
    int rebuilds = 0;
};

// ---- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    w.PreStep();
    w.ReadCollisionMatrix();
    w.stepping = true;
    w.world.Step(dt, kVelocityIterations, kPositionIterations);
    w.stepping = false;
    w.PostStep(dt);
    w.MarkQueryTreesStale();
    w.ProcessStepContacts();
    w.Dispatch();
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
    std::vector<GameObject*> stack{&rb.gameObject()};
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
    std::vector<PhysicsShape*> shapes = pb->shapes;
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
        s->contacts.reserve(8);  // room for a crowd without growing in play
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

// ---- queries -----------------------------------------------------------------------------

namespace {

/// Whether a circle (world centre, radius in metres) overlaps the shape placed at
/// `xf`, as Box2D's general overlap test decides (the same tolerance), without its
/// iterative distance search: a ground check asks this of every enemy every step.
bool CircleOverlaps(const b2Vec2& center, float radius, const b2Shape* shape, const b2Transform& xf) {
    const float tolerance = 10.0f * b2_epsilon;
    if (shape->GetType() == b2Shape::e_circle) {
        const auto* other = static_cast<const b2CircleShape*>(shape);
        float reach = radius + other->m_radius + tolerance;
        return b2DistanceSquared(center, b2Mul(xf, other->m_p)) < reach * reach;
    }
    if (shape->GetType() != b2Shape::e_polygon) {
        b2CircleShape circle;
        circle.m_radius = radius;
        b2Transform at;
        at.Set(center, 0.0f);
        return b2TestOverlap(&circle, 0, shape, 0, at, xf);
    }
    const auto* poly = static_cast<const b2PolygonShape*>(shape);
    const b2Vec2 c = b2MulT(xf, center);
    const float reach = radius + poly->m_radius + tolerance;
    // The edge the centre lies farthest out from: no point of the polygon is nearer than that.
    int edge = 0;
    float separation = -b2_maxFloat;
    for (int i = 0; i < poly->m_count; ++i) {
        float d = b2Dot(poly->m_normals[i], c - poly->m_vertices[i]);
        if (d > separation) {
            separation = d;
            edge = i;
        }
    }
    if (separation >= reach) return false;
    if (separation <= 0.0f) return true;  // the centre is inside
    const b2Vec2 v1 = poly->m_vertices[edge];
    const b2Vec2 v2 = poly->m_vertices[edge + 1 < poly->m_count ? edge + 1 : 0];
    if (b2Dot(c - v1, v2 - v1) <= 0.0f) return b2DistanceSquared(c, v1) < reach * reach;
    if (b2Dot(c - v2, v1 - v2) <= 0.0f) return b2DistanceSquared(c, v2) < reach * reach;
    return true;  // beside the edge, nearer than the reach
}

/// Calls `visit(tree)` for every query tree the mask selects.
template <typename F>
void ForEachTree(int mask, F&& visit) {
    if (mask == PhysicsWorld::kAllLayers) {
        for (int i = 0; i < kLayerTrees; ++i) visit(i);
        return;
    }
    for (uint32_t bits = static_cast<uint32_t>(mask); bits != 0; bits &= bits - 1)
        visit(std::countr_zero(bits));
}

struct OverlapQuery {
    const b2DynamicTree* tree = nullptr;
    b2Vec2 center;
    float radius = 0.0f;  // metres
    bool triggers = true;
    std::vector<std::pair<uint64_t, Collider2D*>>* found = nullptr;

    bool QueryCallback(int32 proxy) {
        auto* s = static_cast<PhysicsShape*>(tree->GetUserData(proxy));
        b2Fixture* f = s->fixture;
        if (f->IsSensor() && !triggers) return true;
        if (!CircleOverlaps(center, radius, f->GetShape(), f->GetBody()->GetTransform())) return true;
        found->emplace_back(s->serial, s->collider);
        return true;
    }
};

struct RayQuery {
    const b2DynamicTree* tree = nullptr;
    bool triggers = true;
    PhysicsShape* hit = nullptr;
    float fraction = 1.0f;
    b2Vec2 point, normal;

    float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
        auto* s = static_cast<PhysicsShape*>(tree->GetUserData(proxy));
        b2Fixture* f = s->fixture;
        if (f->IsSensor() && !triggers) return input.maxFraction;
        b2RayCastOutput out;
        if (!f->RayCast(&out, input, 0)) return input.maxFraction;
        if (hit && !(out.fraction < fraction)) return input.maxFraction;
        hit = s;
        fraction = out.fraction;
        point = (1.0f - out.fraction) * input.p1 + out.fraction * input.p2;
        normal = out.normal;
        return out.fraction;  // only nearer hits from here on
    }
};

}  // namespace

int PhysicsWorld::OverlapCircle(Vec2 center, float radius, int layerMask, bool includeTriggers,
                                std::vector<Collider2D*>& out) {
    out.clear();
    if (!Finite(center) || !Finite(radius)) return 0;
    Impl& w = *impl_;
    OverlapQuery q;
    q.radius = std::max(radius, 0.0f) * kScale;
    q.center = ToB2(center);
    q.triggers = includeTriggers;
    q.found = &w.overlapScratch;
    q.found->clear();
    b2AABB box;
    box.lowerBound = q.center - b2Vec2(q.radius, q.radius);
    box.upperBound = q.center + b2Vec2(q.radius, q.radius);
    ForEachTree(layerMask, [&](int index) {
        if (const b2DynamicTree* tree = w.QueryTreeFor(index)) {
            q.tree = tree;
            tree->Query(&q, box);
        }
    });
    std::sort(q.found->begin(), q.found->end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [serial, c] : *q.found) out.push_back(c);
    return static_cast<int>(out.size());
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircle(Vec2 center, float radius, int layerMask,
                                                     bool includeTriggers) {
    std::vector<Collider2D*> out;
    OverlapCircle(center, radius, layerMask, includeTriggers, out);
    return out;
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask,
                                   bool includeTriggers) {
    float len = direction.Length();
    if (!Finite(origin) || !Finite(len) || !Finite(distance) || !(len > 0.0f) || !(distance > 0.0f))
        return {};
    Vec2 dir = direction * (1.0f / len);
    b2Vec2 p1 = ToB2(origin);
    b2Vec2 p2 = ToB2(origin + dir * distance);
    if (!((p2 - p1).LengthSquared() > 0.0f) || !Finite(FromB2(p2))) return {};
    Impl& w = *impl_;
    RayQuery q;
    q.triggers = includeTriggers;
    ForEachTree(layerMask, [&](int index) {
        if (const b2DynamicTree* tree = w.QueryTreeFor(index)) {
            b2RayCastInput input;
            input.p1 = p1;
            input.p2 = p2;
            input.maxFraction = q.hit ? q.fraction : 1.0f;  // each layer only looks nearer
            q.tree = tree;
            tree->RayCast(&q, input);
        }
    });
    if (!q.hit) return {};
    RaycastHit2D hit;
    hit.collider = q.hit->collider;
    hit.point = FromB2(q.point);
    hit.normal = {q.normal.x, q.normal.y};
    hit.distance = q.fraction * distance;
    return hit;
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

}  // namespace es::platform
