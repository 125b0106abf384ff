// Cheap overlap verdicts for the region pass; see PhysicsOverlap.h.
//
// b2TestOverlap measures the distance between the two shapes' cores (the
// shapes less their rounding radii) and calls them overlapping when it falls
// short of the two radii by less than its tolerance. Its distance is a float
// search in world coordinates, so its rounding grows with how far from the
// origin the shapes are. Every verdict here brackets the true core distance
// between a lower and an upper bound and answers only when both clear the
// threshold by `band`, an allowance far wider than that rounding.
#include "platform/physics/PhysicsOverlap.h"

#include <algorithm>
#include <cmath>

namespace es::platform::detail {

namespace {

// b2TestOverlap's own tolerance: shapes nearer than this touch.
constexpr float kTouch = 10.0f * b2_epsilon;

/// The allowance for rounding: a hundredth of a millimetre near the origin,
/// growing with the coordinates (about a hundred float steps of them). The
/// largest magnitude is found as std::max would (a value is kept unless a
/// later one is greater), each step one comparison the compiler can keep in
/// registers.
float Band(const b2AABB& a, const b2AABB& b) {
    float extent = std::fabs(a.lowerBound.x);
    for (float v : {std::fabs(a.lowerBound.y), std::fabs(a.upperBound.x), std::fabs(a.upperBound.y),
                    std::fabs(b.lowerBound.x), std::fabs(b.lowerBound.y), std::fabs(b.upperBound.x),
                    std::fabs(b.upperBound.y)})
        extent = extent < v ? v : extent;
    return 1.0e-5f + 1.0e-5f * extent;
}

/// The verdict for a core distance known to lie within [lower, upper] when the
/// radii add up to `reach`.
Overlap Judge(float lower, float upper, float reach, float band) {
    if (upper < reach - band) return Overlap::Yes;
    if (lower > reach + kTouch + band) return Overlap::No;
    return Overlap::Unsure;
}

/// A polygon that is an upright rectangle where it is placed: its outline in
/// world space, or false when it is turned or not four-sided.
inline bool UprightRect(const b2PolygonShape& p, const b2Transform& xf, b2Vec2& lo, b2Vec2& hi) {
    if (p.m_count != 4 || xf.q.s != 0.0f || xf.q.c != 1.0f) return false;
    for (int i = 0; i < 4; ++i)
        if (p.m_normals[i].x != 0.0f && p.m_normals[i].y != 0.0f) return false;
    lo = hi = p.m_vertices[0];
    for (int i = 1; i < 4; ++i) {
        lo = b2Min(lo, p.m_vertices[i]);
        hi = b2Max(hi, p.m_vertices[i]);
    }
    lo += xf.p;
    hi += xf.p;
    return true;
}

Overlap CircleCircle(const b2CircleShape& a, const b2Transform& xfA, const b2CircleShape& b,
                     const b2Transform& xfB, float band) {
    const float d = b2Distance(b2Mul(xfA, a.m_p), b2Mul(xfB, b.m_p));
    return Judge(d, d, a.m_radius + b.m_radius, band);
}

Overlap CirclePolygon(const b2CircleShape& circle, const b2Transform& xfC, const b2PolygonShape& poly,
                      const b2Transform& xfP, float band) {
    const b2Vec2 c = b2MulT(xfP, b2Mul(xfC, circle.m_p));
    // No point of the polygon is nearer than the centre is out from any edge's
    // line; the edge it is farthest out from is nearly always the nearest one.
    int edge = 0;
    float separation = -b2_maxFloat;
    for (int i = 0; i < poly.m_count; ++i) {
        const float s = b2Dot(poly.m_normals[i], c - poly.m_vertices[i]);
        if (s > separation) {
            separation = s;
            edge = i;
        }
    }
    const float reach = circle.m_radius + poly.m_radius;
    if (separation <= 0.0f) return Judge(0.0f, 0.0f, reach, band);  // the centre is inside
    // The nearest point of that edge is a point of the polygon: no farther than the nearest.
    const b2Vec2 v1 = poly.m_vertices[edge];
    const b2Vec2 v2 = poly.m_vertices[edge + 1 < poly.m_count ? edge + 1 : 0];
    const b2Vec2 e = v2 - v1;
    const float t = std::clamp(b2Dot(c - v1, e) / b2Dot(e, e), 0.0f, 1.0f);
    const float upper = b2Distance(c, v1 + t * e);
    return Judge(separation, upper, reach, band);
}

Overlap RectRect(const b2Vec2& loA, const b2Vec2& hiA, float radiusA, const b2Vec2& loB, const b2Vec2& hiB,
                 float radiusB, float band) {
    const float gx = std::max(loB.x - hiA.x, loA.x - hiB.x);  // negative where they overlap
    const float gy = std::max(loB.y - hiA.y, loA.y - hiB.y);
    if (gx < -band && gy < -band) return Overlap::Yes;  // the cores cross, whatever the radii
    const float dx = std::max(gx, 0.0f), dy = std::max(gy, 0.0f);
    const float d = std::sqrt(dx * dx + dy * dy);
    return Judge(d, d, radiusA + radiusB, band);
}

}  // namespace

Overlap QuickOverlap(const b2Shape& a, const b2Transform& xfA, const b2AABB& boxA, const b2Shape& b,
                     const b2Transform& xfB, const b2AABB& boxB) {
    const float band = Band(boxA, boxB);
    // Boxes that hold the shapes are at least as far apart as the shapes.
    const float gap =
        std::max({boxB.lowerBound.x - boxA.upperBound.x, boxA.lowerBound.x - boxB.upperBound.x,
                  boxB.lowerBound.y - boxA.upperBound.y, boxA.lowerBound.y - boxB.upperBound.y});
    if (gap > kTouch + band) return Overlap::No;
    const b2Shape::Type ta = a.GetType(), tb = b.GetType();
    if (ta == b2Shape::e_circle && tb == b2Shape::e_circle)
        return CircleCircle(static_cast<const b2CircleShape&>(a), xfA, static_cast<const b2CircleShape&>(b),
                            xfB, band);
    if (ta == b2Shape::e_circle && tb == b2Shape::e_polygon)
        return CirclePolygon(static_cast<const b2CircleShape&>(a), xfA, static_cast<const b2PolygonShape&>(b),
                             xfB, band);
    if (ta == b2Shape::e_polygon && tb == b2Shape::e_circle)
        return CirclePolygon(static_cast<const b2CircleShape&>(b), xfB, static_cast<const b2PolygonShape&>(a),
                             xfA, band);
    if (ta == b2Shape::e_polygon && tb == b2Shape::e_polygon) {
        const auto& pa = static_cast<const b2PolygonShape&>(a);
        const auto& pb = static_cast<const b2PolygonShape&>(b);
        b2Vec2 loA, hiA, loB, hiB;
        if (UprightRect(pa, xfA, loA, hiA) && UprightRect(pb, xfB, loB, hiB))
            return RectRect(loA, hiA, pa.m_radius, loB, hiB, pb.m_radius, band);
    }
    return Overlap::Unsure;
}

}  // namespace es::platform::detail
