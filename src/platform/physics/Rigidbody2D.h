// A rigid body: the object (and the colliders on it and its children that have
// no nearer body) moves under gravity, forces and contacts.
//
// The public fields are the body's state as game code sees it. They are read
// by the physics world before each fixed step and written back after it, so
// setting `velocity`, `gravityScale`, `mass` or `constraints` takes effect at
// the next step; `velocity` holds the simulated velocity after every step.
#pragma once

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"  // FindComponentOn, for Ref<...> fields of this type
#include "platform/physics/Physics.h"

namespace es::platform {

enum class BodyType2D {
    Dynamic,    ///< moved by gravity, forces and contacts
    Kinematic,  ///< moved only by its velocity and by game code; pushes dynamic bodies
    Static,     ///< never moves by itself
};

/// Bits of Rigidbody2D::constraints.
namespace RigidbodyConstraints2D {
constexpr int None = 0;
constexpr int FreezePositionX = 1;
constexpr int FreezePositionY = 2;
constexpr int FreezeRotation = 4;
constexpr int FreezePosition = FreezePositionX | FreezePositionY;
constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints2D

namespace detail {
struct PhysicsBody;
}

class Rigidbody2D : public Component {
    ES_COMPONENT(Rigidbody2D)
    static void Describe(TypeBuilder& t);

    Rigidbody2D();
    ~Rigidbody2D() override;

    BodyType2D bodyType = BodyType2D::Dynamic;
    /// Multiplies the world gravity (PhysicsWorld::kGravity units/s²).
    float gravityScale = 1.0f;
    /// Mass in game mass units; forces and impulses divide by it.
    float mass = 1.0f;
    /// RigidbodyConstraints2D bits.
    int constraints = RigidbodyConstraints2D::None;
    /// Units per second.
    Vec2 velocity;
    /// Degrees per second, counter-clockwise.
    float angularVelocity = 0.0f;
    /// Velocity damping per second (0 = none).
    float linearDrag = 0.0f;
    float angularDrag = 0.05f;

    /// A force that acts during the next physics step only: that step changes
    /// the velocity by force × step ÷ mass. Ignored by kinematic and static bodies.
    void AddForce(Vec2 force);
    /// Changes the velocity at once by impulse ÷ mass. Ignored by kinematic and static bodies.
    void AddImpulse(Vec2 impulse);
    /// The force gathered for the next step.
    Vec2 pendingForce() const { return pendingForce_; }

    bool IsDynamic() const { return bodyType == BodyType2D::Dynamic; }
    bool HasConstraint(int bit) const { return (constraints & bit) != 0; }
    /// The body's world position (its object's position).
    Vec2 position() const;
    /// True while the body exists in the physics world.
    bool IsSimulated() const { return body_ != nullptr; }

    /// Parses "None", "FreezePositionX", "FreezePositionY", "FreezePosition",
    /// "FreezeRotation", "FreezeAll", combinations joined by '|' or ',' and
    /// "FreezePositionYAndRotation"-style names. Returns false for anything else.
    static bool ParseConstraints(std::string_view text, int& out);
    static bool ParseBodyType(std::string_view text, BodyType2D& out);

  protected:
    void OnLiveChanged(bool live) override;

  private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    Vec2 pendingForce_;
    detail::PhysicsBody* body_ = nullptr;
};

}  // namespace es::platform
