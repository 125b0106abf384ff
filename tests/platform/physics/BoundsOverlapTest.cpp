// Every broad-phase and query-tree step asks whether two boxes' bounds overlap,
// thousands of times a step. Box2D's own test looks at the signs of the bounds'
// differences; ours compares the bounds directly. The answers must be the same
// for every pair of floats, zeros of both signs, the tiniest and the largest
// values, infinities and NaNs included, or pairs would be found at other steps.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace {

// The four bounds a test compares, one against another: a value in each place.
float& Place(b2AABB& a, b2AABB& b, int comparison, bool left) {
    switch (comparison) {
        case 0:
            return left ? b.lowerBound.x : a.upperBound.x;
        case 1:
            return left ? b.lowerBound.y : a.upperBound.y;
        case 2:
            return left ? a.lowerBound.x : b.upperBound.x;
        default:
            return left ? a.lowerBound.y : b.upperBound.y;
    }
}

TEST(BoundsOverlapTest, AnswersAsTheDifferencesOfTheBoundsDoForEveryKindOfFloat) {
    using L = std::numeric_limits<float>;
    const std::vector<float> values = {
        -L::infinity(),
        -L::max(),
        -1e30f,
        -1.0f,
        -L::min(),
        -2 * L::denorm_min(),
        -L::denorm_min(),
        -0.0f,
        0.0f,
        L::denorm_min(),
        2 * L::denorm_min(),
        L::min(),
        1e-30f,
        1.0f,
        1.0f + L::epsilon(),
        1e30f,
        L::max(),
        L::infinity(),
        L::quiet_NaN(),
        -L::quiet_NaN(),
    };
    int apart = 0;
    for (int comparison = 0; comparison < 4; ++comparison)
        for (float left : values)
            for (float right : values) {
                // Two boxes that plainly overlap, but for the one comparison.
                b2AABB a{{-1.0f, -1.0f}, {1.0f, 1.0f}}, b = a;
                Place(a, b, comparison, true) = left;
                Place(a, b, comparison, false) = right;
                const bool expected = b2TestOverlapByDifferences(a, b);
                ASSERT_EQ(b2TestOverlap(a, b), expected)
                    << "comparison " << comparison << ": " << left << " against " << right;
                ASSERT_EQ(b2TestOverlap(b, a), b2TestOverlapByDifferences(b, a));
                if (!expected) ++apart;
            }
    EXPECT_GT(apart, 100);  // the table has both answers
}

TEST(BoundsOverlapTest, AnswersAsTheDifferencesOfTheBoundsDoForACrowdOfBoxes) {
    // Boxes on a coarse grid, so that many touch exactly along an edge or a corner.
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> cell(-10, 10), size(0, 12);
    auto box = [&] {
        const float x = 0.25f * static_cast<float>(cell(rng)), y = 0.25f * static_cast<float>(cell(rng));
        return b2AABB{{x, y},
                      {x + 0.25f * static_cast<float>(size(rng)), y + 0.25f * static_cast<float>(size(rng))}};
    };
    int overlapping = 0;
    const int pairs = 20000;
    for (int i = 0; i < pairs; ++i) {
        const b2AABB a = box(), b = box();
        const bool expected = b2TestOverlapByDifferences(a, b);
        ASSERT_EQ(b2TestOverlap(a, b), expected) << "pair " << i;
        if (expected) ++overlapping;
    }
    EXPECT_GT(overlapping, pairs / 20);
    EXPECT_LT(overlapping, pairs - pairs / 20);
}

}  // namespace
