// Emberstaff: shared by the box paths of b2_collide_polygon.cpp and
// b2_polygon_shape.cpp, which work on a box's four vertices side by side.
// They need IEEE single-precision lanes that round exactly as the scalar code
// does (SSE2, and no contraction into FMA); elsewhere upstream's loops run.
#ifndef B2_FOUR_LANES_H
#define B2_FOUR_LANES_H

#include "box2d/b2_math.h"

#if defined(__SSE2__) && !defined(__FMA__)
#define B2_FOUR_LANE_BOXES 1
#include <emmintrin.h>

// Four points (x0 y0 x1 y1 x2 y2 x3 y3) as their x's and their y's.
static inline void b2LoadFour(const b2Vec2* v, __m128* x, __m128* y)
{
	__m128 lo = _mm_loadu_ps(&v[0].x);
	__m128 hi = _mm_loadu_ps(&v[2].x);
	*x = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
	*y = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
}
#else
#define B2_FOUR_LANE_BOXES 0
#endif

#endif
