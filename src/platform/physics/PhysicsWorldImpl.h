// The physics world's own records and the engine-side half of the world,
// shared by the files that implement it: bodies and shapes
// (PhysicsBodies.cpp), the per-layer query trees and the queries answered from
// them (PhysicsQueryTrees.cpp), contact records and their delivery
// (PhysicsContacts.cpp), and the step (PhysicsStep.cpp). Only those files
// include this header; everything else sees Physics.h.
#pragma once

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/GameObject.h"

namespace es::platform {

namespace detail {

inline constexpr float kScale = PhysicsWorld::kMetersPerUnit;
inline constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
inline constexpr int kVelocityIterations = 8;
inline constexpr int kPositionIterations = 3;
// A kinematic body is simulated as a very heavy dynamic one (Box2D reports no
// contacts between kinematic and static bodies) and put back on its own path
// after every step, so nothing it meets can push it.
inline constexpr float kKinematicMass = 1.0e6f;
inline constexpr float kMinMass = 1.0e-4f;

inline b2Vec2 ToB2(Vec2 v) {
    return {v.x * kScale, v.y * kScale};
}
inline Vec2 FromB2(const b2Vec2& v) {
    return {v.x / kScale, v.y / kScale};
}

inline Vec2 Rotate(Vec2 v, float radians) {
    if (radians == 0.0f) return v;
    float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

inline bool Finite(float v) {
    return std::isfinite(v);
}
inline bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Queries keep one tree of fixtures per layer, so that a query on a layer mask
// never walks past the fixtures of other layers (a crowd's own bodies and
// regions under every enemy's feet). Objects on layers outside 0..31 share one
// more tree, seen only by queries on every layer.
inline constexpr int kLayerTrees = 33;

/// Queries look through a layer of at most this many shapes one by one rather
/// than descend its tree.
inline constexpr size_t kListedShapes = 32;

inline int TreeIndex(int layer) {
    return layer >= 0 && layer < 32 ? layer : 32;
}

/// The layer as the fixture's filter carries it for the contact filter (-1: collides with nothing).
inline int16_t FilterLayer(int layer) {
    return static_cast<int16_t>(layer >= 0 && layer < 32 ? layer : -1);
}

/// The box within which a shape read from a plain list (not its layer's tree)
/// is given the exact test: far nearer than the trees' margins, far wider than
/// the overlap tests' tolerance and rounding at the box's coordinates.
inline b2AABB NearBox(const b2AABB& box) {
    const float reach =
        1.0e-3f + 1.0e-4f * std::max({std::fabs(box.lowerBound.x), std::fabs(box.lowerBound.y),
                                      std::fabs(box.upperBound.x), std::fabs(box.upperBound.y)});
    b2AABB near;
    near.lowerBound = box.lowerBound - b2Vec2(reach, reach);
    near.upperBound = box.upperBound + b2Vec2(reach, reach);
    return near;
}

inline bool FiniteBox(const b2AABB& b) {
    return std::isfinite(b.lowerBound.x) && std::isfinite(b.lowerBound.y) && std::isfinite(b.upperBound.x) &&
           std::isfinite(b.upperBound.y);
}

struct PhysicsShape;

/// "No contact" in the contact lists (slots of the world's contact pool).
inline constexpr uint32_t kNoContact = UINT32_MAX;

/// A body's record; pooled, as bodies come and go with the enemies.
struct PhysicsBody : PoolAllocated {
    b2Body* body = nullptr;
    GameObject* object = nullptr;  // the object whose transform the body follows
    Rigidbody2D* rb = nullptr;     // null: the fixed body of a lone collider
    Collider2D* owner = nullptr;   // the lone collider that owns a fixed body
    // A fixed body that game code has moved: from then on simulated like a
    // kinematic one (Box2D lets static bodies meet nothing but dynamic ones).
    bool moving = false;
    std::vector<PhysicsShape*, PoolAllocator<PhysicsShape*>> shapes;
    // The transform as last matched with the body (game units, degrees).
    Vec2 syncedPos;
    float syncedAngle = 0.0f;
    // Rigidbody settings as last pushed to Box2D.
    BodyType2D appliedType = BodyType2D::Dynamic;
    float appliedMass = -1.0f;
    Vec2 appliedVelocity;
    float appliedAngularVelocity = 0.0f;
    // The rest of the Rigidbody2D's fields as of the last ApplySettings (valid
    // once `settled`): when none has changed since, there is nothing to push.
    bool settled = false;
    float settledGravityScale = 0.0f;
    float settledLinearDrag = 0.0f;
    float settledAngularDrag = 0.0f;
    int settledConstraints = 0;
    // Per-step scratch.
    b2Vec2 prePos;
    float preAngle = 0.0f;
    b2Vec2 preVelocity;
    float preAngularVelocity = 0.0f;
    float preZ = 0.0f;
    Rotation preRotation;
    // The smallest and largest half-width of the body's solid shapes (metres),
    // for telling whether a step can carry it through something.
    float minHalfExtent = b2_maxFloat;
    float maxHalfExtent = 0.0f;
    // A lone fixed collider on a child of an object at the top of the scene
    // (a level's walls, platforms and zones): the local transforms of both
    // objects as the last step found them (valid while `poseKnown`). The same
    // again put the collider at the same place, with the same outline frame, so
    // the step need not compose its world position and frame again to tell.
    struct Pose {
        const GameObject* parent = nullptr;
        Vec3 position, parentPosition;
        Rotation rotation, parentRotation;
        Vec3 scale, parentScale;
        uint32_t changes = 0, parentChanges = 0;  // the transforms' counts of changes (Transform::changes)
    };
    bool poseKnown = false;
    Pose lastPose;
    // What RefreshMass last derived from the body's fixtures: the half-widths
    // above (valid while `measured`) and the fixtures' own mass, centre and
    // inertia (while `massMeasured` too). Only making or destroying a fixture
    // changes them, so a region switched on or off (it has no fixture) or a
    // type change puts the mass back without measuring every fixture again.
    bool measured = false;
    bool massMeasured = false;
    float measuredMass = 0.0f;
    float measuredInertia = 0.0f;
    b2Vec2 measuredCenter{0.0f, 0.0f};
};

struct PhysicsShape : PoolAllocated {
    // Read by every step's change check, so kept together at the front.
    Collider2D* collider = nullptr;
    PhysicsBody* body = nullptr;
    bool built = false;  // shape/trigger/friction are meaningful
    bool trigger = false;
    float friction = 0.0f;
    // What the fixture was built from.
    ColliderShape shape;
    // What the outline was last built from, or found unchanged from (valid
    // while `fieldsKnown`): the same again builds the same outline.
    bool fieldsKnown = false;
    ColliderFrame frame;
    ColliderFields fields;
    b2Fixture* fixture = nullptr;
    uint64_t serial = 0;
    int layer = 0;
    // The shape's contacts, oldest first: a list threaded through the world's
    // contact pool, so that a crowd gathering on one floor grows nothing.
    uint32_t firstContact = kNoContact;
    uint32_t lastContact = kNoContact;
    uint32_t contactCount = 0;
    bool reconcile = false;
    // The fixture's place in the query tree of its layer.
    int tree = -1;
    int proxy = -1;
    size_t treeSlot = 0;  // in the tree's member list
    // A trigger is a region: it has no Box2D fixture (Box2D would pair it
    // against every fixture of the crowd it moves through, and rebuild those
    // pairs each time a pulsing region switches on); the step finds what it
    // overlaps by querying the trees of the layers it meets.
    b2Shape* region = nullptr;  // one of the two below while the region is built
    b2CircleShape regionCircle;
    b2PolygonShape regionPolygon;
    size_t regionSlot = 0;    // in the world's region list
    b2AABB regionBox;         // where the region is, as of regionPose
    uint32_t regionPose = 0;  // 0: not placed since it was built
    b2Transform regionAt;     // the body's transform the box was computed at
    b2AABB regionNear;        // NearBox(regionBox), made with it
    bool regionNearFinite = false;

    /// The Box2D shape that is simulated or sensed, or null when none is built.
    const b2Shape* Geometry() const { return fixture ? fixture->GetShape() : region; }
};

}  // namespace detail

using namespace detail;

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
        uint32_t sensed = 0;  // the region pass that last found the pair overlapping
        // Neighbours in the contact lists of a (index 0) and of b (index 1).
        uint32_t next[2] = {kNoContact, kNoContact};
        uint32_t prev[2] = {kNoContact, kNoContact};
        int SideOf(const PhysicsShape* s) const { return s == a ? 0 : 1; }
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

    explicit Impl(Scene& s);

    ~Impl() override;

    // ---- Box2D callbacks: record only, never call game code from here --------------
    // Asked for every pair of overlapping fixtures in a crowd: reads only the
    // fixtures themselves (each carries its layer in its filter, -1 for none)
    // and the step's copy of the collision matrix.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;

    /// Box2D asks the contact filter only inside a step: one copy per step sees any new table.
    void ReadCollisionMatrix() { layerMasks = PhysicsLayers::CollisionMasks(); }

    void BeginContact(b2Contact* contact) override { Record(contact, true); }
    void EndContact(b2Contact* contact) override { Record(contact, false); }
    /// Contacts are heard as they begin and end; nothing here hears a solve (an
    /// override of PreSolve or PostSolve goes with true here).
    bool HearsSolves() const override { return false; }

    void Record(b2Contact* contact, bool begin);

    static PhysicsShape* ShapeOf(b2Fixture* f) {
        return reinterpret_cast<PhysicsShape*>(f->GetUserData().pointer);
    }

    // ---- bodies --------------------------------------------------------------------
    static b2BodyType InternalType(BodyType2D type) {
        return type == BodyType2D::Static ? b2_staticBody : b2_dynamicBody;
    }

    PhysicsBody* CreateBody(GameObject& object, Rigidbody2D* rb, Collider2D* owner);

    void DestroyBody(PhysicsBody* pb);

    /// The body of the nearest live Rigidbody2D on the collider's object or above.
    static PhysicsBody* NearestBody(const Collider2D& c);

    /// Pushes the Rigidbody2D's fields to Box2D where they changed.
    void ApplySettings(PhysicsBody& pb, bool fresh);

    /// True when ApplySettings would push nothing. Most bodies change nothing
    /// from one step to the next but their velocity, and most of them not even
    /// that. Only ApplySettings sets a Rigidbody2D's body's type, gravity,
    /// rotation lock and damping, so with the fields as they were, every check
    /// it makes would find nothing to do.
    static bool Settled(const PhysicsBody& pb) {
        const Rigidbody2D& rb = *pb.rb;
        return pb.settled && rb.bodyType == pb.appliedType && rb.mass == pb.appliedMass &&
               pb.body->GetType() == InternalType(rb.bodyType) && rb.gravityScale == pb.settledGravityScale &&
               rb.constraints == pb.settledConstraints && rb.linearDrag == pb.settledLinearDrag &&
               rb.angularDrag == pb.settledAngularDrag && rb.velocity == pb.appliedVelocity &&
               rb.angularVelocity == pb.appliedAngularVelocity;
    }

    /// Box2D recomputes mass from the fixtures on every fixture or type change;
    /// the game's mass is authored, so put it back, keeping the fixtures' centre.
    void RefreshMass(PhysicsBody& pb);

    // ---- shapes ----------------------------------------------------------------------
    /// The collider's local space in its body's frame. Built from the local
    /// transforms between the two objects, never from world positions, so that it
    /// does not drift with rounding as the body travels (a drifting frame would
    /// rebuild the shape again and again).
    /// Asked of every collider every step: a collider on its body's own object,
    /// or on a child of it, is answered here; deeper ones walk up in Compose.
    static ColliderFrame FrameFor(const Collider2D& c, const PhysicsBody& pb) {
        ColliderFrame f;
        float degrees = 0.0f;
        const GameObject& go = c.gameObject();
        const GameObject* parent = go.parent();
        if (&go == pb.object || !parent) {
            ComposeTop(go, f, degrees);
        } else if (parent == pb.object || !parent->parent()) {
            ComposeTop(*parent, f, degrees);
            ComposeChild(go, f, degrees);
        } else {
            Compose(go, *pb.object, f, degrees);
        }
        f.angle = degrees * kDegToRad;
        return f;
    }
    /// c.HasOutlineFields(f), called without the virtual table for the kinds of
    /// collider the game uses.
    static bool SameOutlineFields(const Collider2D& c, const ColliderFields& f) {
        switch (f.kind) {
            case ColliderFields::Kind::Box:
                return static_cast<const BoxCollider2D&>(c).BoxCollider2D::HasOutlineFields(f);
            case ColliderFields::Kind::Circle:
                return static_cast<const CircleCollider2D&>(c).CircleCollider2D::HasOutlineFields(f);
            case ColliderFields::Kind::Capsule:
                return static_cast<const CapsuleCollider2D&>(c).CapsuleCollider2D::HasOutlineFields(f);
            case ColliderFields::Kind::Other:
                break;
        }
        return c.HasOutlineFields(f);
    }
    static bool SameFrame(const ColliderFrame& a, const ColliderFrame& b) {
        return a.origin == b.origin && a.angle == b.angle && a.scale == b.scale;
    }

    // Follows Transform's own composition: a child sits at parent position +
    // rotate(parent rotation, parent lossy scale * local position).
    static void Compose(const GameObject& go, const GameObject& bodyObject, ColliderFrame& f, float& degrees);
    /// Where the composition starts: the body's object (or the top of the scene).
    static void ComposeTop(const GameObject& go, ColliderFrame& f, float& degrees) {
        Vec3 s = go.transform().lossyScale();
        f.origin = {};
        f.scale = {s.x, s.y};
        degrees = 0.0f;
    }
    /// One object further down, from its parent's frame.
    static void ComposeChild(const GameObject& go, ColliderFrame& f, float& degrees) {
        const Transform& t = go.transform();
        Vec3 lp = t.localPosition();
        Vec3 ls = t.localScale();
        f.origin = f.origin + Rotate({f.scale.x * lp.x, f.scale.y * lp.y}, degrees * kDegToRad);
        degrees += t.localRotation().z;
        f.scale = {f.scale.x * ls.x, f.scale.y * ls.y};
    }

    static bool ValidPolygon(const b2Vec2* p, int n);

    /// Fills the Box2D shape for `s`; false when it has no usable outline.
    /// Polygons carry a skin of b2_polygonRadius: their cores are shrunk by it
    /// so that the outer surface is where the game authored it.
    static bool MakeShape(const ColliderShape& s, b2CircleShape& circle, b2PolygonShape& poly, b2Shape*& out);

    /// Builds the shape's fixture on its body from the collider's current fields.
    void BuildFixture(PhysicsShape& s);

    void DestroyFixture(PhysicsShape& s);

    // ---- query trees -------------------------------------------------------------------
    // Entries follow their fixtures lazily: a tree is brought up to date (new
    // fixtures entered, moved ones refreshed) by the first query that reads it
    // after a change, so layers nobody asks about (most of a crowd's, with their
    // regions pulsing on and off) cost nothing per step.
    /// A shape and its box, as a layer read without its tree lists them.
    struct Listed {
        b2AABB box;
        PhysicsShape* shape;
    };
    struct QueryTree {
        b2DynamicTree tree;
        std::vector<PhysicsShape*> members;
        // The world's treeEpoch when the tree was last brought up to date; 0 when
        // it never was or members were entered since.
        uint64_t freshAt = 0;
        // The members with their boxes side by side, for a layer of few shapes
        // that circle queries look through one by one (the floor under every
        // enemy's ground probe): made again once the members or their boxes
        // may have changed (valid while not `listedStale`).
        std::vector<Listed> listed;
        bool listedStale = true;
    };

    QueryTree& Tree(int index) {
        auto& tree = trees[static_cast<size_t>(index)];
        if (!tree) {
            std::vector<std::unique_ptr<QueryTree>>& spare = SpareTrees();
            if (!spare.empty()) {
                tree = std::move(spare.back());
                spare.pop_back();
            } else {
                tree = std::make_unique<QueryTree>();
                tree->members.reserve(512);           // a crowd's layer, from the start
                tree->listed.reserve(kListedShapes);  // and a floor's list of boxes
            }
            tree->freshAt = 0;
        }
        return *tree;
    }

    /// Emptied trees of worlds that are gone, kept with their room for the
    /// thread's next world: a battle loaded again grows no tree in play.
    static std::vector<std::unique_ptr<QueryTree>>& SpareTrees() {
        thread_local std::vector<std::unique_ptr<QueryTree>> spare;
        return spare;
    }

    /// Makes the fixture a member of its layer's tree; its entry is made when the tree is next read.
    void InsertProxy(PhysicsShape& s);

    void RemoveProxy(PhysicsShape& s);

    void MarkQueryTreesStale();

    /// The tree of `index` as of the last step, or null when it holds nothing.
    const QueryTree* FreshTree(int index) {
        QueryTree* t = trees[static_cast<size_t>(index)].get();
        if (!t) return nullptr;
        if (t->freshAt != treeEpoch) Refresh(*t);
        return t->members.empty() ? nullptr : t;
    }
    /// Enters new members in the tree and moves those that left their entries.
    void Refresh(QueryTree& t);
    /// The members of the fresh tree of `index` with their boxes where they are now.
    const std::vector<Listed>& ListedOf(int index) {
        QueryTree& t = *trees[static_cast<size_t>(index)];
        if (t.listedStale) {
            t.listed.clear();  // every tree starts with room for a small layer (Tree)
            for (PhysicsShape* s : t.members) t.listed.push_back({CurrentBox(*s), s});
            t.listedStale = false;
        }
        return t.listed;
    }
    const b2DynamicTree* QueryTreeFor(int index) {
        const QueryTree* t = FreshTree(index);
        return t ? &t->tree : nullptr;
    }
    /// The shape's box in world space as its tree should hold it.
    const b2AABB& CurrentBox(PhysicsShape& s) {
        if (s.fixture) return s.fixture->GetAABB(0);  // Box2D keeps it with the body
        if (s.regionPose != pose) PlaceRegion(s);
        return s.regionBox;
    }
    /// Computes a region's box where its body is now. A region whose body kept
    /// its transform to the bit (a level's zones, a crowd standing still) is in
    /// the box it was computed in: told here, in line with the region pass.
    void PlaceRegion(PhysicsShape& s) {
        const b2Transform& xf = s.body->body->GetTransform();
        if (s.regionPose == 0 || std::memcmp(&xf, &s.regionAt, sizeof(b2Transform)) != 0)
            ComputeRegionBox(s, xf);
        s.regionPose = pose;
    }
    void ComputeRegionBox(PhysicsShape& s, const b2Transform& xf);

    /// Moves a shape to `target` or rebuilds it in place, keeping its contacts
    /// until the next step says which of them still touch.
    void Rebuild(PhysicsShape& s, PhysicsBody* target);

    /// Keeps a record that left the world for the next collider that joins it.
    void Recycle(PhysicsShape* s);

    void MarkReconcile(PhysicsShape& s);

    /// Makes Box2D look for new contacts at the start of the next step (a
    /// teleported or refiltered fixture is otherwise found a step late).
    void Kick();

    // ---- contacts --------------------------------------------------------------------
    Contact* GetContact(uint64_t id) {
        uint32_t slot = static_cast<uint32_t>(id);
        uint32_t generation = static_cast<uint32_t>(id >> 32);
        if (slot >= contacts.size()) return nullptr;
        Contact& c = contacts[slot];
        return c.alive && c.generation == generation ? &c : nullptr;
    }

    Contact* FindContact(PhysicsShape* a, PhysicsShape* b, uint64_t* idOut = nullptr);
    uint64_t IdOf(uint32_t slot) const {
        return (static_cast<uint64_t>(contacts[slot].generation) << 32) | slot;
    }
    /// Appends the contact in `slot` to the shape's list, or takes it out.
    void Link(uint32_t slot, PhysicsShape& s);
    void Unlink(uint32_t slot, PhysicsShape& s);

    uint64_t NewContact(PhysicsShape* a, PhysicsShape* b, bool trigger);

    /// Forgets the contact; an exit goes to `out` when the enter was delivered.
    void EndContact(uint64_t id, std::vector<Event>& out);

    void EndAllContacts(PhysicsShape& s);

    /// Finds what every region overlaps where the bodies are now, and records the
    /// trigger contacts that begin and end as Box2D would have for a sensor.
    void SenseRegions();
    void AddRegion(PhysicsShape& s);
    void RemoveRegion(PhysicsShape& s);

    void ProcessStepContacts();

    void Dispatch();

    void Deliver(const Event& e);

    /// Tells the live behaviours on `self`'s object about `other`.
    static void Side(const Ref<Collider2D>& self, const Ref<Collider2D>& other, Kind kind,
                     const Collision2D* col);

    // ---- the step ------------------------------------------------------------------
    void PreStep(float dt);
    /// Sweeps the body in this step (Box2D's continuous collision) only if the
    /// step may carry it further than half its thinnest half-width: slower bodies
    /// cannot pass through anything, and sweeping them is most of the cost.
    /// Asked of every moving body every step: in line with the step's loop.
    static void UpdateContinuous(PhysicsBody& pb, b2Vec2 velocityAfter, float dt) {
        b2Body* b = pb.body;
        const float speed = std::max(b->GetLinearVelocity().Length(), velocityAfter.Length()) +
                            std::fabs(b->GetAngularVelocity()) * pb.maxHalfExtent;
        const bool sweep = speed * dt > 0.5f * pb.minHalfExtent;
        if (b->IsBullet() != sweep) b->SetBullet(sweep);
    }

    void StartMoving(PhysicsBody& pb);

    /// True when the fixture must be rebuilt; friction is updated in place.
    /// `sameFrame`: the collider's frame is known to be the one its outline was
    /// last built or found unchanged in.
    bool ShapeChanged(PhysicsShape& s, bool sameFrame = false);

    /// The pose of a lone fixed collider that the step can keep (see PhysicsBody::Pose),
    /// or false when its body is not one.
    static bool PoseOf(const PhysicsBody& pb, PhysicsBody::Pose& out) {
        if (pb.rb || pb.moving || pb.shapes.size() != 1) return false;
        const GameObject& go = *pb.object;
        const GameObject* parent = go.parent();
        if (!parent || parent->parent() || &pb.shapes[0]->collider->gameObject() != &go) return false;
        const Transform& t = go.transform();
        const Transform& pt = parent->transform();
        out.parent = parent;
        out.position = t.localPosition();
        out.rotation = t.localRotation();
        out.scale = t.localScale();
        out.parentPosition = pt.localPosition();
        out.parentRotation = pt.localRotation();
        out.parentScale = pt.localScale();
        out.changes = t.changes();
        out.parentChanges = pt.changes();
        return true;
    }
    /// Bit for bit the same pose (a zero that changed its sign counts as a change).
    static bool SamePose(const PhysicsBody::Pose& a, const PhysicsBody::Pose& b) {
        return a.parent == b.parent && std::memcmp(&a.position, &b.position, sizeof(Vec3)) == 0 &&
               std::memcmp(&a.parentPosition, &b.parentPosition, sizeof(Vec3)) == 0 &&
               std::memcmp(&a.rotation, &b.rotation, sizeof(Rotation)) == 0 &&
               std::memcmp(&a.parentRotation, &b.parentRotation, sizeof(Rotation)) == 0 &&
               std::memcmp(&a.scale, &b.scale, sizeof(Vec3)) == 0 &&
               std::memcmp(&a.parentScale, &b.parentScale, sizeof(Vec3)) == 0;
    }

    void PostStep(float dt);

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
    std::vector<PhysicsShape*> regions;  // every built region, in no particular order
    // The region pass's own list of a layer's shapes and their boxes, for a
    // layer it reads without its tree (see SenseRegions). The pass's scratch
    // lists are the thread's, not the world's (SenseScratch): they keep their
    // room from one battle to the next.
    struct SenseScratch {
        std::vector<PhysicsShape*> found;
        // By the layer listed: its shapes on simulated bodies, and those on fixed
        // ones (which a region on a fixed body never meets).
        std::array<std::vector<Listed>, kLayerTrees> listed;
        std::array<std::vector<Listed>, kLayerTrees> still;
        std::array<std::vector<Listed>, 32> seen;  // by the regions' layer: what they may meet
    };
    static SenseScratch& Scratch() {
        thread_local SenseScratch scratch;
        return scratch;
    }
    uint32_t pose = 1;  // bumped whenever bodies may have moved: region boxes are recomputed
    // Bumped whenever bodies may have moved: each tree is brought up to date when next read.
    uint64_t treeEpoch = 1;
    uint32_t senses = 0;  // region passes so far
    size_t head = 0;
    bool dispatching = false;
    bool stepping = false;
    bool kickNeeded = false;
    int rebuilds = 0;
};

}  // namespace es::platform
