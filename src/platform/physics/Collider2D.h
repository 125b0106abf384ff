// Colliders: the shapes physics sees. A collider belongs to the body of the
// nearest live Rigidbody2D on its object or an ancestor, or, when there is
// none, to a fixed body of its own that follows its object's transform.
//
// Sizes and offsets are in the object's local space: they follow the object's
// scale (a negative x scale mirrors the offset) and rotation. Changing a field
// takes effect at the next physics step; enabling and disabling the component
// switches the collider on and off at once.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"  // FindComponentOn, for Ref<...> fields of this type

namespace es::platform {

class Rigidbody2D;

namespace detail {
struct PhysicsShape;
}

/// A collider's outline in its body's frame, in game units. Physics builds
/// the simulated shape from it and rebuilds it whenever it changes.
struct ColliderShape {
    static constexpr int kMaxPoints = 8;
    enum class Kind { None, Circle, Box, Capsule, Polygon };
    Kind kind = Kind::None;
    Vec2 center;
    Vec2 halfSize;         ///< Box, Capsule
    float angle = 0.0f;    ///< radians, Box and Capsule
    float radius = 0.0f;   ///< Circle
    bool vertical = true;  ///< Capsule
    int count = 0;         ///< Polygon
    Vec2 points[kMaxPoints];
    bool operator==(const ColliderShape& o) const;
};

/// Maps a collider's local point p to its body's frame: origin + R(angle)(scale * p).
struct ColliderFrame {
    Vec2 origin;
    float angle = 0.0f;  ///< radians
    Vec2 scale{1.0f, 1.0f};
    Vec2 Map(Vec2 p) const;
};

/// The fields besides its frame that a collider's outline is built from: while
/// they and the frame stay as they were, the outline is known to stay too.
struct ColliderFields {
    /// Which collider filled them in, so that the step's check can call its
    /// HasOutlineFields directly rather than through the virtual table.
    enum class Kind : uint8_t { Other, Box, Circle, Capsule };
    Kind kind = Kind::Other;
    Vec3 offset;
    Vec3 size;
    float radius = 0.0f;
    int direction = 0;
    bool operator==(const ColliderFields&) const = default;
};

class Collider2D : public Component {
    ES_COMPONENT(Collider2D)
    Collider2D();
    ~Collider2D() override;
    static void Describe(TypeBuilder& t);

    /// A trigger reports enter and exit and does not push; a solid collider pushes
    /// and reports collision enter.
    bool isTrigger = false;
    /// Centre of the shape in the object's local space (x, y).
    Vec3 offset;
    /// Sliding friction against other solid colliders (0 = ice). Bodies that game
    /// code walks by setting their velocity usually want 0, or contact with the
    /// ground eats part of every step's speed.
    float friction = 0.4f;

    /// The body this collider moves with (null for a fixed collider or while not live).
    Rigidbody2D* attachedRigidbody() const;
    /// Creation order; contacts are reported in this order.
    uint64_t serial() const { return serial_; }
    /// True while the collider is part of the physics world.
    bool IsSimulated() const { return shape_ != nullptr; }

    /// The outline in the frame given (false when the collider has no usable shape).
    virtual bool BuildShape(const ColliderFrame& frame, ColliderShape& out) const = 0;
    /// The fields BuildShape reads, or false when they do not fit ColliderFields
    /// (the outline is then built every step to tell whether it changed).
    virtual bool OutlineFields(ColliderFields& /*out*/) const { return false; }
    /// True when the fields BuildShape reads are `f` (as OutlineFields gave them).
    virtual bool HasOutlineFields(const ColliderFields& /*f*/) const { return false; }

  protected:
    void OnLiveChanged(bool live) override;

  private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    uint64_t serial_;
    detail::PhysicsShape* shape_ = nullptr;
};

class BoxCollider2D : public Collider2D {
    ES_COMPONENT(BoxCollider2D)
    static void Describe(TypeBuilder& t);
    /// Width and height (x, y) in local units.
    Vec3 size{1.0f, 1.0f, 0.0f};
    bool BuildShape(const ColliderFrame& frame, ColliderShape& out) const override;
    bool OutlineFields(ColliderFields& out) const override {
        out.kind = ColliderFields::Kind::Box;
        out.offset = offset;
        out.size = size;
        return true;
    }
    bool HasOutlineFields(const ColliderFields& f) const override {
        return offset == f.offset && size == f.size;
    }
};

class CircleCollider2D : public Collider2D {
    ES_COMPONENT(CircleCollider2D)
    static void Describe(TypeBuilder& t);
    /// Scaled by the larger of the object's |x| and |y| scale.
    float radius = 0.5f;
    bool BuildShape(const ColliderFrame& frame, ColliderShape& out) const override;
    bool OutlineFields(ColliderFields& out) const override {
        out.kind = ColliderFields::Kind::Circle;
        out.offset = offset;
        out.radius = radius;
        return true;
    }
    bool HasOutlineFields(const ColliderFields& f) const override {
        return offset == f.offset && radius == f.radius;
    }
};

enum class CapsuleDirection2D { Vertical, Horizontal };

class CapsuleCollider2D : public Collider2D {
    ES_COMPONENT(CapsuleCollider2D)
    static void Describe(TypeBuilder& t);
    /// Full width and height; the rounded ends sit on the long axis given by `direction`.
    Vec3 size{0.5f, 1.0f, 0.0f};
    CapsuleDirection2D direction = CapsuleDirection2D::Vertical;
    bool BuildShape(const ColliderFrame& frame, ColliderShape& out) const override;
    bool OutlineFields(ColliderFields& out) const override {
        out.kind = ColliderFields::Kind::Capsule;
        out.offset = offset;
        out.size = size;
        out.direction = static_cast<int>(direction);
        return true;
    }
    bool HasOutlineFields(const ColliderFields& f) const override {
        return offset == f.offset && size == f.size && static_cast<int>(direction) == f.direction;
    }
};

/// A convex outline of 3 to 8 points (authored as [x0, y0, x1, y1, ...]).
class PolygonCollider2D : public Collider2D {
    ES_COMPONENT(PolygonCollider2D)
    static void Describe(TypeBuilder& t);
    std::vector<float> points;
    bool BuildShape(const ColliderFrame& frame, ColliderShape& out) const override;
};

}  // namespace es::platform
