// The rules every arrangement of the on-screen controls keeps, and the layout
// file's text: what the player chose comes back as it was, and a damaged entry
// costs only that control's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/ControlPlaces.h"

using namespace es::game;
using es::platform::Rect;

namespace {

// Tests the layout rules as plain functions on rectangles, with no scene or file involved.
// ArrangeControls takes the authored slots, the player's places and the screen and returns the
// rectangles to show; the reader and writer turn places into text and back. Every rectangle is
// measured on this canvas, from its lower left corner. A place, by contrast, names the control's
// centre and its size, so the expected values have half the size taken off.
const Rect kScreen{0.0f, 0.0f, 1920.0f, 1080.0f};

// The battle's set in small: the walking pad at the bottom left, strike and jump at the right.
std::vector<ControlSlot> Slots() {
    // The last number is the walking direction, -1 for left, 1 for right and 0 for controls that
    // do not walk. The mirror needs it to keep the pad in order.
    return {{"Left", {24, 16, 150, 150}, -1.0f},
            {"Right", {194, 16, 150, 150}, 1.0f},
            {"Attack", {1576, 16, 150, 150}, 0.0f},
            {"Jump", {1746, 16, 150, 150}, 0.0f}};
}

TEST(ControlPlaces, UntouchedControlsKeepTheirAuthoredPlacesAndMovedOnesTakeTheirs) {
    ControlPlaces places;
    places.places["Attack"] = {960, 540, 200};
    places.places["Gone"] = {100, 100, 100};  // a control no scene has now changes nothing
    const std::vector<Rect> rects = ArrangeControls(Slots(), places, kScreen);
    // One rectangle for each slot, in the order of the slots; a stored name without a slot adds
    // none.
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[0], (Rect{24, 16, 150, 150}));
    // The centre 960, 540 less half of 200 gives the corner 860, 440.
    EXPECT_EQ(rects[2], (Rect{860, 440, 200, 200}));
    EXPECT_EQ(rects[3], (Rect{1746, 16, 150, 150}));
}

TEST(ControlPlaces, NoControlIsSmallerThanAFingerOrLeavesTheScreen) {
    struct Case {
        const char* what;
        ControlPlace place;
        Rect expected;
    };
    const float m = kMinControlSide;
    // Size is settled around the centre first, then the rectangle is pushed back inside. At 1900
    // with size 150 the right edge would be 1975, so x becomes 1920 - 150 = 1770. At height 20 the
    // bottom would be -55 and is raised to 0.
    for (const Case& c :
         {Case{"tiny", {500, 500, 10}, {500 - m / 2, 500 - m / 2, m, m}},
          Case{"huge",
               {960, 540, 900},
               {960 - kMaxControlSide / 2, 540 - kMaxControlSide / 2, kMaxControlSide, kMaxControlSide}},
          Case{"past the right edge", {1900, 300, 150}, {1770, 225, 150, 150}},
          Case{"below the bottom", {300, 20, 150}, {225, 0, 150, 150}}}) {
        ControlPlaces places;
        places.places["Jump"] = c.place;
        EXPECT_EQ(ArrangeControls(Slots(), places, kScreen)[3], c.expected) << c.what;
    }
    // A wide control keeps its shape and its shorter side stays at the minimum.
    const Rect wide = FitControl({0, 0, 60, 20}, kScreen);
    // The sides 60 and 20 grow by the same factor until the shorter reaches the minimum, so the
    // width comes to three times that.
    EXPECT_FLOAT_EQ(wide.h, kMinControlSide);
    EXPECT_FLOAT_EQ(wide.w, 3.0f * kMinControlSide);
}

TEST(ControlPlaces, TheLeftHandedMirrorSwapsTheSidesAndLeftStillWalksLeft) {
    ControlPlaces places;
    places.leftHanded = true;
    const std::vector<Rect> rects = ArrangeControls(Slots(), places, kScreen);
    // Strike and jump go to the left edge, reflected; the pad to the right edge, in its order.
    EXPECT_EQ(rects[2], (Rect{194, 16, 150, 150}));
    // Reflection is screen width less x less width: 1920 - 1746 - 150 = 24.
    EXPECT_EQ(rects[3], (Rect{24, 16, 150, 150}));
    // Plain reflection would put Left at 1746 and Right at 1576. The two trade places, so that the
    // button further left still walks left.
    EXPECT_EQ(rects[0], (Rect{1576, 16, 150, 150}));
    EXPECT_EQ(rects[1], (Rect{1746, 16, 150, 150}));
    EXPECT_LT(rects[0].x, rects[1].x);
    // Mirrored twice, everything is back.
    std::vector<Rect> twice = rects;
    // Works on the rectangles in place and takes the slots only to know which of them walk.
    MirrorControls(Slots(), twice, kScreen);
    for (size_t i = 0; i < twice.size(); ++i) EXPECT_EQ(twice[i], Slots()[i].authored) << i;
}

TEST(ControlPlaces, TheFileGivesBackWhatWasWritten) {
    ControlPlaces places;
    places.leftHanded = true;
    places.places["FireBallButton"] = {1200.5f, 300, 120};
    places.places["Left"] = {99, 91, 150};
    // The second argument is the name that error messages begin with; the text itself comes
    // straight from the writer.
    const ControlPlacesRead read = ReadControlPlaces(WriteControlPlaces(places), "layout.json");
    EXPECT_TRUE(read.errors.empty()) << read.errors.front();
    EXPECT_FALSE(read.unusable);
    EXPECT_EQ(read.places, places);
    // The smallest size written still reads back.
    places.places["Left"].size = kMinControlSide;
    // The minimum is a fraction, 86.4, and the reader refuses sizes below it. Rounding down on
    // writing would therefore lose the control's place.
    EXPECT_EQ(ReadControlPlaces(WriteControlPlaces(places), "layout.json").places.places.count("Left"), 1u);
}

TEST(ControlPlaces, AFileThatIsNoLayoutGivesNoPlacesAndSaysWhere) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The position counts from one: in the second line of the first text the stray bracket is the
    // fifteenth character, after the leading space. A missing format and a wrong one are told
    // apart.
    for (const Case& c :
         {Case{"{\"format\": 1,\n \"controls\": {]", "not valid JSON at line 2, column 15"},
          Case{"", "not valid JSON at line 1"}, Case{"[1, 2]", "expected an object, got array"},
          Case{"{\"controls\": {}}", "field \"format\": missing"},
          Case{"{\"format\": 2, \"controls\": {}}", "field \"format\": expected 1, got 2"}}) {
        const ControlPlacesRead read = ReadControlPlaces(c.text, "p.layout.json");
        EXPECT_TRUE(read.unusable) << c.text;
        EXPECT_TRUE(read.places.places.empty()) << c.text;
        // Reading stops at the first fault that makes the whole file unusable, so there is one
        // message and not a string of follow-ups.
        ASSERT_EQ(read.errors.size(), 1u) << c.text;
        EXPECT_NE(read.errors[0].find(std::string("p.layout.json: ") + c.message), std::string::npos)
            << read.errors[0];
        EXPECT_NE(read.errors[0].find("default places"), std::string::npos) << read.errors[0];
    }
}

// The text mixes two good entries with eight separate faults, at the top level, inside entries and
// in a control's name.
TEST(ControlPlaces, ABadEntryCostsOnlyItsOwnControl) {
    const std::string text = R"({
      "format": 1,
      "leftHanded": "yes",
      "colour": "red",
      "controls": {
        "Jump": {"x": 1800, "y": 100, "size": 160},
        "Attack": {"x": 500, "y": 100, "size": 20},
        "Left": {"x": "far", "y": 100, "size": 150},
        "Right": {"x": 300, "size": 150},
        "RainButton": [1, 2, 3],
        "FireBallButton": {"x": 900, "y": 100, "size": 150, "colour": 3},
        "a/b": {"x": 1, "y": 1, "size": 100}
      }
    })";
    const ControlPlacesRead read = ReadControlPlaces(text, "p.layout.json");
    EXPECT_FALSE(read.unusable);
    // A value of the wrong type does not count as true; the setting falls back to its default.
    EXPECT_FALSE(read.places.leftHanded);
    // Attack has a size of 20, and a size below the range is refused here, whereas ArrangeControls
    // raises one that is too small. FireBallButton survives because an unknown field is reported
    // but does not spoil the entry.
    EXPECT_EQ(read.places.places.size(), 2u);
    EXPECT_EQ(read.places.places.at("Jump"), (ControlPlace{1800, 100, 160}));
    EXPECT_EQ(read.places.places.at("FireBallButton"), (ControlPlace{900, 100, 150}));
    std::string all;
    // Joined into one text, so the checks below do not depend on the order of the messages.
    for (const std::string& e : read.errors) all += e + "\n";
    for (const char* expected :
         {"p.layout.json: field \"leftHanded\": expected true or false, got \"yes\"",
          "p.layout.json: field \"colour\": unknown field",
          "field \"controls.Attack.size\": expected a number from 86.4 to 324.0, got 20; \"Attack\" keeps "
          "its default place",
          "field \"controls.Left.x\": expected a number from 0.0 to 1920.0, got \"far\"",
          "field \"controls.Right.y\": missing",
          "field \"controls.RainButton\": expected an object, got array",
          "field \"controls.FireBallButton.colour\": unknown field",
          "field \"controls.a/b\": not a control's name"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\nin:\n" << all;
}

}  // namespace
