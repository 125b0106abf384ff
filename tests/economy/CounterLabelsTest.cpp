// Labels set every frame read what a fresh formatting would give them (std::to_string
// for counts, FormatFixed with no decimals for amounts), frame after frame, whatever
// changed the value or the label's text in between.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "economy/CounterLabels.h"
#include "platform/core/Format.h"
#include "support/TestWorld.h"

using es::game::CountLabel;
using es::game::WholeLabels;
using es::platform::FormatFixed;
using es::platform::Ref;
using es::platform::Text;

namespace {

struct Frame {
    int count;
    /// Text someone else puts on the label before the frame; null for none.
    const char* meddle;
};

struct CountCase {
    const char* what;
    const char* prefix;
    std::vector<Frame> frames;
};

class CountLabelTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountLabelTest, ReadsThePrefixAndTheCountEveryFrame) {
    const CountCase& c = GetParam();
    es::test::TestWorld world;
    Text* label = world.Create("Label")->AddComponent<Text>();
    CountLabel shown;
    for (size_t i = 0; i < c.frames.size(); ++i) {
        const Frame& f = c.frames[i];
        SCOPED_TRACE(std::string(c.what) + ", frame " + std::to_string(i));
        if (f.meddle) label->text = f.meddle;
        shown.Show(*label, f.count, c.prefix);
        EXPECT_EQ(label->text, c.prefix + std::to_string(f.count));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CountLabelTest,
    ::testing::Values(
        CountCase{"a zero first, on a label that already reads it", "", {{0, "0"}, {0, nullptr}}},
        CountCase{
            "a count that rises and falls", "", {{0, nullptr}, {3, nullptr}, {3, nullptr}, {2, nullptr}}},
        CountCase{"negative and large counts",
                  "",
                  {{-7, nullptr}, {2147483647, nullptr}, {-2147483647 - 1, nullptr}}},
        CountCase{"a label changed by someone else while the count stays",
                  "",
                  {{5, nullptr}, {5, "x"}, {5, ""}, {5, nullptr}}},
        CountCase{"a label changed by someone else as the count changes", "", {{5, nullptr}, {6, "5"}}},
        CountCase{"a prefix", "Lvl ", {{1, nullptr}, {1, "Lvl 2"}, {12, nullptr}}}));

struct Amount {
    float value;
    /// Text someone else puts on the first label before the frame; null for none.
    const char* meddle;
};

TEST(WholeLabelsTest, EveryLabelThatIsSetReadsTheAmountInWholeUnits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Amount> frames = {
        {0.0f, nullptr},
        {-0.0f, nullptr},
        {0.0f, "0"},
        {12.5f, nullptr},
        {12.5f, "x"},
        {13.5f, nullptr},
        {-2.49f, nullptr},
        {1e9f, nullptr},
        {1e9f, ""},
        {0.49f, nullptr},
        // A value that moves within one whole number, across a half, and by the sign.
        {12.01f, nullptr},
        {12.49f, nullptr},
        {12.5f, nullptr},
        {12.51f, "12"},
        {-0.49f, nullptr},
        {0.49f, nullptr},
        {-0.5f, nullptr},
        {-0.51f, nullptr},
        {-1.49f, "x"},
        {-1.5f, nullptr},
        // Beyond the digits written directly, and values that are not numbers.
        {1e20f, nullptr},
        {1.0000001e20f, nullptr},
        {inf, nullptr},
        {inf, "x"},
        {-inf, nullptr},
        {nan, nullptr},
        {nan, "0"},
        {nan, nullptr},
        {3.0f, nullptr},
    };
    es::test::TestWorld world;
    Ref<Text> first = world.Create("First")->AddComponent<Text>();
    Ref<Text> unset;
    Ref<Text> second = world.Create("Second")->AddComponent<Text>();
    WholeLabels shown;
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        if (frames[i].meddle) first->text = frames[i].meddle;
        shown.Show({&first, &unset, &second}, frames[i].value);
        EXPECT_EQ(first->text, FormatFixed(frames[i].value, 0));
        EXPECT_EQ(second->text, FormatFixed(frames[i].value, 0));
    }
}

}  // namespace

TEST(RoundedWholeTest, IsLroundForEveryValueThatIsNotNegative) {
    std::vector<float> values = {0.0f,          -0.0f,         1e-45f,        1e-30f,       0.49999997f,
                                 0.5f,          0.50000006f,   1.5f,          2.5f,         8388607.5f,
                                 8388608.0f,    16777215.0f,   16777216.0f,   536870911.5f, 1073741760.0f,
                                 1073741824.0f, 1073741952.0f, 2147483520.0f, 1e9f};
    // A half and its two neighbours, for whole numbers small and large.
    for (float whole : {0.0f, 1.0f, 2.0f, 99.0f, 100.0f, 4095.0f, 65535.0f, 1048575.0f, 4194303.0f}) {
        const float half = whole + 0.5f;
        values.insert(values.end(), {std::nextafter(half, 0.0f), half, std::nextafter(half, 1e30f)});
    }
    for (float v : values) {
        if (std::lround(v) > 2147483647L) continue;  // beyond an int either way
        EXPECT_EQ(es::game::RoundedWhole(v), static_cast<int>(std::lround(v))) << v;
    }
}
