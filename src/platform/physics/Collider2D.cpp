/*
 * Turns the authored fields of the collider components into outlines in their body's frame, which
 * physics makes its fixtures from. A collider that goes live registers with its scene's physics
 * world, which calls BuildShape with the frame between the collider's object and the body. Before
 * each step physics builds the outline again and compares it with the last one, so a changed field
 * or scale leads to a rebuild without any notice from game code. When BuildShape returns false the
 * collider stays registered but has no fixture.
 */
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace es::platform {

namespace {
// Grows by one for each collider constructed; physics sorts contact events and overlap results by
// it.
uint64_t gNextColliderSerial = 1;

Vec2 Rotate(Vec2 v, float radians) {
    // Returning v untouched keeps unrotated outlines exact, which the comparison of outlines
    // relies on.
    if (radians == 0.0f) return v;
    float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Sizes use the scale without its sign, so a mirrored object keeps positive extents; the sign
// still acts on positions through ColliderFrame::Map.
Vec2 AbsScale(const ColliderFrame& f) {
    return {std::fabs(f.scale.x), std::fabs(f.scale.y)};
}
}  // namespace

// Compares exactly, and only the fields the kind uses, so leftovers in the others never cause a
// rebuild.
bool ColliderShape::operator==(const ColliderShape& o) const {
    if (kind != o.kind || center != o.center) return false;
    switch (kind) {
        case Kind::None:
            return true;
        case Kind::Circle:
            return radius == o.radius;
        case Kind::Box:
            return halfSize == o.halfSize && angle == o.angle;
        case Kind::Capsule:
            return halfSize == o.halfSize && angle == o.angle && vertical == o.vertical;
        case Kind::Polygon:
            if (count != o.count) return false;
            for (int i = 0; i < count; ++i)
                if (points[i] != o.points[i]) return false;
            return true;
    }
    return false;
}

Vec2 ColliderFrame::Map(Vec2 p) const {
    // Scale first, then rotation, then origin: with origin (10, 0), scale (2, 1) and a quarter
    // turn, (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
    return origin + Rotate({scale.x * p.x, scale.y * p.y}, angle);
}

// ---- Collider2D ------------------------------------------------------------------------------

Collider2D::Collider2D() : serial_(gNextColliderSerial++) {}
Collider2D::~Collider2D() = default;

void Collider2D::Describe(TypeBuilder& t) {
    t.Field("isTrigger", &Collider2D::isTrigger);
    t.Field("offset", &Collider2D::offset);
    t.Field("friction", &Collider2D::friction);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return PhysicsWorld::AttachedRigidbody(*this);
}

// Removal ends the collider's contacts and may deliver trigger exits before it returns, so game
// code can run inside this call.
void Collider2D::OnLiveChanged(bool live) {
    if (live)
        scene().physics().AddCollider(*this);
    else
        scene().physics().RemoveCollider(*this);
}

// ---- shapes -----------------------------------------------------------------------------------

void BoxCollider2D::Describe(TypeBuilder& t) {
    Collider2D::Describe(t);
    t.Field("size", &BoxCollider2D::size);
}

bool BoxCollider2D::BuildShape(const ColliderFrame& frame, ColliderShape& out) const {
    Vec2 s = AbsScale(frame);
    out.kind = ColliderShape::Kind::Box;
    out.center = frame.Map(offset.xy());
    // A size of (2, 1) under a scale of (-3, 1) gives half sizes (3, 0.5).
    out.halfSize = {0.5f * std::fabs(size.x) * s.x, 0.5f * std::fabs(size.y) * s.y};
    out.angle = frame.angle;
    return out.halfSize.x > 0.0f && out.halfSize.y > 0.0f;
}

void CircleCollider2D::Describe(TypeBuilder& t) {
    Collider2D::Describe(t);
    t.Field("radius", &CircleCollider2D::radius);
}

bool CircleCollider2D::BuildShape(const ColliderFrame& frame, ColliderShape& out) const {
    Vec2 s = AbsScale(frame);
    out.kind = ColliderShape::Kind::Circle;
    out.center = frame.Map(offset.xy());
    // A circle stays a circle under uneven scale: radius 0.5 with scale (2, 3) gives 1.5.
    out.radius = std::fabs(radius) * std::max(s.x, s.y);
    return out.radius > 0.0f;
}

void CapsuleCollider2D::Describe(TypeBuilder& t) {
    Collider2D::Describe(t);
    t.Field("size", &CapsuleCollider2D::size);
    // Authored as text and mapped to the enum here; a wrong type or unknown word returns a message
    // and leaves the direction as it was.
    t.Custom("direction", FieldKind::String, [](Component& c, const FieldValue& v) -> std::string {
        const std::string* s = std::get_if<std::string>(&v);
        if (!s) return "expected \"Vertical\" or \"Horizontal\"";
        auto& self = static_cast<CapsuleCollider2D&>(c);
        if (*s == "Vertical")
            self.direction = CapsuleDirection2D::Vertical;
        else if (*s == "Horizontal")
            self.direction = CapsuleDirection2D::Horizontal;
        else
            return "unknown capsule direction \"" + *s + "\" (expected \"Vertical\" or \"Horizontal\")";
        return {};
    });
}

bool CapsuleCollider2D::BuildShape(const ColliderFrame& frame, ColliderShape& out) const {
    Vec2 s = AbsScale(frame);
    out.kind = ColliderShape::Kind::Capsule;
    out.center = frame.Map(offset.xy());
    out.halfSize = {0.5f * std::fabs(size.x) * s.x, 0.5f * std::fabs(size.y) * s.y};
    out.angle = frame.angle;
    // The half sizes are not swapped for a horizontal capsule; this flag tells physics which of
    // them is the long axis.
    out.vertical = direction == CapsuleDirection2D::Vertical;
    return out.halfSize.x > 0.0f && out.halfSize.y > 0.0f;
}

void PolygonCollider2D::Describe(TypeBuilder& t) {
    Collider2D::Describe(t);
    t.Field("points", &PolygonCollider2D::points);
}

bool PolygonCollider2D::BuildShape(const ColliderFrame& frame, ColliderShape& out) const {
    out.kind = ColliderShape::Kind::Polygon;
    out.center = frame.Map(offset.xy());
    if (points.size() % 2 != 0) return false;
    int n = static_cast<int>(points.size() / 2);
    // Checked before anything is written to `out.points`, which holds kMaxPoints entries. Whether
    // the outline is convex is checked later, when physics makes the shape.
    if (n < 3 || n > ColliderShape::kMaxPoints) return false;
    out.count = n;
    // A mirroring scale turns the outline inside out; keep the winding.
    bool mirrored = (frame.scale.x < 0.0f) != (frame.scale.y < 0.0f);
    for (int i = 0; i < n; ++i) {
        // With one axis mirrored and four points, k runs 3, 2, 1, 0. Mirroring both axes equals a
        // half turn and keeps the winding, so the order stays.
        int k = mirrored ? n - 1 - i : i;
        // The offset is added before mapping, so it is scaled and rotated together with the point.
        Vec2 local{points[2 * k] + offset.x, points[2 * k + 1] + offset.y};
        out.points[i] = frame.Map(local);
    }
    return true;
}

ES_REGISTER(BoxCollider2D)
ES_REGISTER(CircleCollider2D)
ES_REGISTER(CapsuleCollider2D)
ES_REGISTER(PolygonCollider2D)

}  // namespace es::platform
