// A count label reads what a fresh std::to_string would give it, frame after
// frame, whatever changed the count or the label's text in between.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/CounterLabels.h"
#include "support/TestWorld.h"

using es::game::CountLabel;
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

}  // namespace
