// The region pass's overlap test: Box2D's b2TestOverlap decides whether a
// region touches a candidate, but its iterative distance search is most of
// the pass's cost, and most pairs are plainly apart (their boxes do not meet)
// or plainly overlapping (a strike box deep inside a knight). Those are
// decided here from bounds that hold with a wide allowance for rounding;
// only pairs near touching are left to b2TestOverlap, so that every answer
// is the one it would give.
#pragma once

#include <box2d/box2d.h>

namespace es::platform::detail {

enum class Overlap { No, Yes, Unsure };

/// Decides from cheap bounds whether two shapes overlap as b2TestOverlap would
/// decide it, or says Unsure when they are too near touching to tell. The
/// boxes must hold the shapes as placed (any box that does, however loose).
Overlap QuickOverlap(const b2Shape& a, const b2Transform& xfA, const b2AABB& boxA, const b2Shape& b,
                     const b2Transform& xfB, const b2AABB& boxB);

/// b2TestOverlap's answer, from QuickOverlap where it is sure.
inline bool ShapesOverlap(const b2Shape& a, const b2Transform& xfA, const b2AABB& boxA, const b2Shape& b,
                          const b2Transform& xfB, const b2AABB& boxB) {
    const Overlap quick = QuickOverlap(a, xfA, boxA, b, xfB, boxB);
    if (quick != Overlap::Unsure) return quick == Overlap::Yes;
    return b2TestOverlap(&a, 0, &b, 0, xfA, xfB);
}

}  // namespace es::platform::detail
