// 2D physics for one scene: bodies, colliders, contacts and queries, on Box2D.
//
// The game works in its own units (levels are about 900 units wide, gravity
// scales of 30, forces of 10 000). Box2D caps a body's travel at 2 of its
// metres per step, so the world runs at kMetersPerUnit metres per game unit:
// a body can cover 2 / kMetersPerUnit = 32 game units per 0.02 s step
// (1 600 units/s) before Box2D clips it. Game code never sees metres.
//
// One Step (called by the scene once per fixed step):
//   1. bodies follow their transforms where game code moved them (teleport),
//      authored body settings, velocities and forces are pushed down, and
//      colliders whose shape, offset, scale or trigger flag changed are rebuilt;
//   2. one Box2D step, which first updates contacts from where the bodies are
//      now (so a step's contacts match the positions FixedUpdate saw), then moves
//      the bodies;
//   3. bodies that moved write their positions back to their transforms;
//   4. the step's contacts go to the behaviours: exits first, then trigger
//      enters, then collision enters, each group in collider creation order.
//
// Contact rules the behaviours rely on:
//   - a contact is reported to the live behaviours of the object that owns each
//     of the two colliders, each told the other collider;
//   - an object already overlapping a collider when either is enabled (or
//     teleported there) enters it in the next step; a body that moves into a
//     collider enters it in the step after the one that moved it;
//   - disabling a collider, deactivating or destroying its object, or removing
//     its body ends its trigger contacts with an exit at once, delivered to the
//     behaviours that are still live on both sides;
//   - two colliders on one body never touch; two colliders without a
//     Rigidbody2D (fixed colliders) touch only once game code has moved one of
//     them (a moved fixed collider is simulated like a kinematic body);
//   - layers filter contacts through the collision matrix (PhysicsLayers).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace es::platform {

class Scene;
class GameObject;
class Collider2D;
class Rigidbody2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0.0f;
    explicit operator bool() const { return collider != nullptr; }
};

class PhysicsWorld {
  public:
    /// Box2D metres per game unit (a power of two, so conversions are exact).
    static constexpr float kMetersPerUnit = 1.0f / 16.0f;
    /// Gravity in game units/s² before a body's gravity scale.
    static constexpr float kGravity = -9.81f;
    static constexpr int kAllLayers = -1;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One fixed step of `dt` seconds, then the step's contact callbacks.
    void Step(float dt);
    /// An object moved to another layer: its colliders are filtered again
    /// (new contacts begin and ended ones exit at the next step).
    void OnLayerChanged(GameObject& object);

    // ---- queries (against the bodies as of the last step) ------------------------
    /// Every live collider overlapping the circle whose object's layer is in
    /// `layerMask` (bit n = layer n), in collider creation order.
    std::vector<Collider2D*> OverlapCircle(Vec2 center, float radius, int layerMask = kAllLayers,
                                           bool includeTriggers = true);
    /// The same into `out` (cleared first), without allocating once `out` has room.
    /// Returns the number found.
    int OverlapCircle(Vec2 center, float radius, int layerMask, bool includeTriggers,
                      std::vector<Collider2D*>& out);
    /// Whether OverlapCircle would list a collider on an object other than
    /// `except` (null: any collider at all) and not attached to `exceptBody`
    /// (null: to any body). A ground probe asks only this of every body every
    /// step: it stops at the first such collider, and gathers and sorts nothing.
    bool AnyOverlapCircle(Vec2 center, float radius, int layerMask, bool includeTriggers,
                          const GameObject* except, const Rigidbody2D* exceptBody = nullptr);
    /// The first collider the ray meets within `distance` game units.
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask = kAllLayers,
                         bool includeTriggers = true);

    /// Live bodies and colliders known to the world (for tests and tools).
    int bodyCount() const;
    int colliderCount() const;
    /// Colliders rebuilt because their shape, offset, scale or trigger flag changed.
    int shapeRebuilds() const;

    struct Impl;

  private:
    friend class Collider2D;
    friend class Rigidbody2D;
    // Called by the components as they become live or stop being live.
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    static Rigidbody2D* AttachedRigidbody(const Collider2D& collider);

    Scene& scene_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace es::platform
