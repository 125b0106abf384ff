// Widgets in canvas space, buttons and the on-screen controls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/ui/Input.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

/// Stands in for a behaviour whose operations buttons call.
class Receiver : public Behaviour {
    ES_COMPONENT(Receiver)
    std::vector<int> taken;
    // Counts calls and is never reset, so tests compare it with the total since the fixture was
    // built.
    int pings = 0;
    void Take(int n) { taken.push_back(n); }
    void Ping() { ++pings; }
    // Registers the operations under the names that an EventCall gives as text. The strings must
    // match those passed to Call(); a name not registered here, such as "NoSuchOp", is refused.
    static void Describe(TypeBuilder& t) {
        t.Op("Take", &Receiver::Take);
        t.Op("Ping", &Receiver::Ping);
    }
};

// Each test gets a fresh world holding a full-size canvas and a Receiver for buttons to call. The
// usual order is to build the objects, call Live(), press or release, then Step() before reading
// Input.
class UiTest : public ::testing::Test {
  protected:
    UiTest() {
        canvas = world.Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<UiRect>();
        auto* r = canvas->GetComponent<UiRect>();
        // Anchors on opposite corners with a zero size make the rect as large as the whole canvas
        // area, 1920 x 1080 in the layout test below.
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->size = {0, 0};
        host = world.Create("Host");
        receiver = host->AddComponent<Receiver>();
    }
    /// A button centred at (x, y) of the canvas, 100 x 100.
    Button* MakeButton(const std::string& name, float x, float y, GameObject* parent = nullptr) {
        // Without a parent the button goes straight under the fixture's canvas.
        GameObject* go = world.Create(name, parent ? parent : canvas);
        auto* rect = go->AddComponent<UiRect>();
        rect->AnchorAt(0, 0);
        // Must come after AnchorAt, which also moves the pivot to the anchored corner. With the
        // pivot in the middle, position is the centre: a button at (500, 500) covers 450 to 550 on
        // both axes.
        rect->pivot = {0.5f, 0.5f};
        rect->position = {x, y};
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
    }
    // Aims at the Receiver on host. The default arg means no argument, which is what Ping needs;
    // giving Ping a value makes the call invalid.
    EventCall Call(const std::string& op, OpArg arg = {}) { return {host, "Receiver", op, arg}; }
    // Call this once the objects are built. Something created afterwards has to be spawned by
    // itself, as the pause panel test does.
    void Live() { world.scene().SpawnAll(); }
    Input& input() { return world.engine().Get<Input>(); }

    TestWorld world;
    GameObject* canvas = nullptr;
    GameObject* host = nullptr;
    Receiver* receiver = nullptr;
};

// ---- Button -------------------------------------------------------------------------------

TEST_F(UiTest, ClickRunsEventCallsWithTheirArgument) {
    Button* b = MakeButton("LoadButton", 100, 100);
    b->onClick = {Call("Take", 7), Call("Ping")};
    Live();
    EXPECT_TRUE(ClickButton(&b->gameObject()));
    // The braces give a vector with the single element 7, not seven zeros.
    EXPECT_EQ(receiver->taken, std::vector<int>{7});
    EXPECT_EQ(receiver->pings, 1);
}

// The two lists run at different moments: onPointerDown with the press, onClick with the release.
// Take and Ping leave separate traces, so each half can be checked alone.
TEST_F(UiTest, ClickRunsOnReleaseNotOnPress) {
    Button* b = MakeButton("B", 100, 100);
    b->onClick = {Call("Ping")};
    b->onPointerDown = {Call("Take", 1)};
    Live();
    EXPECT_TRUE(PressButton(&b->gameObject()));
    EXPECT_EQ(receiver->taken, std::vector<int>{1});
    EXPECT_EQ(receiver->pings, 0);
    EXPECT_TRUE(ReleaseButton(&b->gameObject()));
    EXPECT_EQ(receiver->pings, 1);
    EXPECT_FALSE(ReleaseButton(&b->gameObject()));  // not held any more
}

TEST_F(UiTest, SwitchedOffButtonsIgnoreClicks) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        void (*switchOff)(Button&);
    };
    const Case cases[] = {
        {"not interactable", [](Button& b) { b.interactable = false; }},
        {"component disabled", [](Button& b) { b.SetEnabled(false); }},
        {"object inactive", [](Button& b) { b.gameObject().SetActive(false); }},
        {"parent inactive", [](Button& b) { b.gameObject().parent()->SetActive(false); }},
    };
    for (const Case& c : cases) {
        // A world per case keeps one switched-off object from affecting the next case. The
        // fixture's own world is not used here.
        TestWorld w;
        GameObject* panel = w.Create("Panel");
        GameObject* go = w.Create("B", panel);
        auto* b = go->AddComponent<Button>();
        GameObject* target = w.Create("Host");
        auto* r = target->AddComponent<Receiver>();
        b->onClick = {{target, "Receiver", "Ping", {}}};
        w.scene().SpawnAll();
        // Switched off after spawning, so the button has to react to a change made while it is
        // live.
        c.switchOff(*b);
        EXPECT_FALSE(b->IsUsable()) << c.what;
        // Both ways in must refuse, the free function and the button's own Click(), and neither
        // may run the event call.
        EXPECT_FALSE(ClickButton(go)) << c.what;
        EXPECT_FALSE(b->Click()) << c.what;
        EXPECT_EQ(r->pings, 0) << c.what;
    }
}

// The release has to do two separate things here: clear the held state, so pressed() becomes
// false, and still report that no click happened.
TEST_F(UiTest, ButtonMadeNonInteractableWhileHeldDoesNotClick) {
    Button* b = MakeButton("B", 100, 100);
    b->onClick = {Call("Ping")};
    Live();
    PressButton(&b->gameObject());
    b->interactable = false;
    EXPECT_FALSE(ReleaseButton(&b->gameObject()));
    EXPECT_EQ(receiver->pings, 0);
    EXPECT_FALSE(b->pressed());
}

TEST_F(UiTest, EventCallsReachObjectsAndSkipWhatIsMissing) {
    GameObject* panel = world.Create("Panel", canvas);
    Live();
    // "GameObject" in the component place addresses the object itself instead of a component on
    // it.
    EXPECT_TRUE(InvokeEventCall({panel, "GameObject", "SetActive", false}));
    EXPECT_FALSE(panel->activeSelf());
    // The target is inactive at this point and the call must still reach it, otherwise an event
    // could never switch an object back on.
    EXPECT_TRUE(InvokeEventCall({panel, "GameObject", "SetActive", true}));
    EXPECT_TRUE(panel->activeSelf());

    // CheckEventCall returns an empty text for a valid call and the reason otherwise. It must not
    // run the operation: taken is still expected to be empty further down, although this call is
    // valid.
    EXPECT_EQ(CheckEventCall(Call("Take", 1)), "");
    // An argument of the wrong kind is refused, not converted: nothing is taken.
    EXPECT_FALSE(InvokeEventCall(Call("Take", std::string("three"))));
    EXPECT_EQ(CheckEventCall(Call("Take", std::string("three"))),
              "Receiver.Take takes an integer as \"arg\", got \"three\"");
    // A surplus argument is refused as well, not dropped, so pings stays at 0.
    EXPECT_FALSE(InvokeEventCall(Call("Ping", 1)));
    EXPECT_TRUE(receiver->taken.empty());
    EXPECT_FALSE(InvokeEventCall(Call("NoSuchOp")));
    EXPECT_EQ(CheckEventCall(Call("NoSuchOp")), "Receiver has no operation \"NoSuchOp\"");
    EXPECT_FALSE(InvokeEventCall({panel, "Receiver", "Ping", {}}));
    // The message gives the path from the root, hence "Canvas/Panel" for a panel created under the
    // canvas.
    EXPECT_EQ(CheckEventCall({panel, "Receiver", "Ping", {}}),
              "object \"Canvas/Panel\" has no component Receiver");
    EventCall gone{nullptr, "Receiver", "Ping", {}};
    EXPECT_FALSE(InvokeEventCall(gone));
    EXPECT_EQ(CheckEventCall(gone), "the target object is missing");
    EXPECT_EQ(receiver->pings, 0);
}

TEST_F(UiTest, ClickOnADestroyedTargetIsSkipped) {
    Button* b = MakeButton("B", 100, 100);
    b->onClick = {Call("Ping")};
    Live();
    // The button's onClick still names host when the click comes. The Receiver went with host, so
    // nothing below reads the receiver pointer.
    world.scene().Destroy(host);
    world.Step();
    EXPECT_TRUE(ClickButton(&b->gameObject()));  // the click happens; the call has nobody to reach
}

// ---- on-screen controls -------------------------------------------------------------------

TEST_F(UiTest, TouchButtonsDriveTheAxisAndJump) {
    Button* left = MakeButton("Left", 100, 100);
    // Each held button adds its horizontal value to the axis: left alone gives -1, left and right
    // give -1 + 1 = 0, right alone gives 1.
    left->horizontal = -1.0f;
    Button* right = MakeButton("Right", 300, 100);
    right->horizontal = 1.0f;
    Button* jump = MakeButton("JumpButton", 1800, 100);
    jump->inputButton = "Jump";
    Live();

    PressButton(&left->gameObject());
    // The axis is read after a step, since presses reach Input when the world advances a frame.
    world.Step();
    EXPECT_FLOAT_EQ(input().horizontal(), -1.0f);
    PressButton(&right->gameObject());
    world.Step();
    EXPECT_FLOAT_EQ(input().horizontal(), 0.0f);  // both held cancel out
    ReleaseButton(&left->gameObject());
    world.Step();
    EXPECT_FLOAT_EQ(input().horizontal(), 1.0f);
    ReleaseButton(&right->gameObject());
    world.Step();
    EXPECT_FLOAT_EQ(input().horizontal(), 0.0f);

    PressButton(&jump->gameObject());
    world.Step();
    EXPECT_TRUE(input().GetButtonDown("Jump"));
    // A second step with the button still held separates the two queries: GetButtonDown holds for
    // the first frame of a press, GetButton for as long as it lasts.
    world.Step();
    EXPECT_TRUE(input().GetButton("Jump"));
    EXPECT_FALSE(input().GetButtonDown("Jump"));
    ReleaseButton(&jump->gameObject());
    world.Step();
    EXPECT_FALSE(input().GetButton("Jump"));
}

TEST_F(UiTest, ATapShorterThanAFrameStillMovesForOneFrame) {
    Button* right = MakeButton("Right", 300, 100);
    right->horizontal = 1.0f;
    Live();
    // Press and release both happen before the next step, so the button must remember the tap
    // until a frame has seen it. The axis then reads 1 for one step and 0 after it.
    ClickButton(&right->gameObject());
    world.Step();
    EXPECT_FLOAT_EQ(input().horizontal(), 1.0f);
    world.Step();
    EXPECT_FLOAT_EQ(input().horizontal(), 0.0f);
}

TEST_F(UiTest, SwitchingAHeldMovementButtonOffAndOnReturnsTheAxisToNeutral) {
    Button* right = MakeButton("Right", 300, 100);
    right->horizontal = 1.0f;
    Live();
    PressButton(&right->gameObject());
    world.Step();
    // Asserted, because the return to neutral proves nothing if the axis never left it.
    ASSERT_FLOAT_EQ(input().horizontal(), 1.0f);
    // Off and on again between two steps: by the next step the button is active once more, so the
    // hold has to be dropped by the deactivation itself.
    right->gameObject().SetActive(false);
    right->gameObject().SetActive(true);
    world.Step();
    EXPECT_FLOAT_EQ(input().horizontal(), 0.0f);
    EXPECT_FALSE(right->pressed());
    // The finger that is still down comes up later: nothing more happens.
    EXPECT_FALSE(ReleaseButton(&right->gameObject()));
}

TEST_F(UiTest, TwoPointersOnOneButtonHoldItUntilBothLetGo) {
    Button* right = MakeButton("Right", 300, 100);
    right->horizontal = 1.0f;
    Live();
    // Presses are counted: two downs and one up leave one holder and the axis at 1; the second up
    // brings the count to 0.
    right->PointerDown();
    right->PointerDown();
    right->PointerUp();
    world.Step();
    EXPECT_FLOAT_EQ(input().horizontal(), 1.0f);
    right->PointerUp();
    world.Step();
    EXPECT_FLOAT_EQ(input().horizontal(), 0.0f);
}

// ---- layout and the pointer ----------------------------------------------------------------

TEST_F(UiTest, RectsFollowAnchorsPivotAndParent) {
    GameObject* bar = world.Create("Bar", canvas);
    auto* barRect = bar->AddComponent<UiRect>();
    barRect->anchorMin = {0, 1};
    barRect->anchorMax = {1, 1};
    barRect->pivot = {0.5f, 1};
    // Along a stretched axis size is added to the anchored span: 1920 - 40 = 1880 wide. Vertically
    // the anchors coincide, so the height is 0 + 100.
    barRect->size = {-40, 100};  // the full width less 20 on each side, 100 high
    barRect->position = {0, -10};
    GameObject* icon = world.Create("Icon", bar);
    auto* iconRect = icon->AddComponent<UiRect>();
    iconRect->AnchorAt(1, 0);  // bottom-right corner of the bar
    iconRect->size = {50, 50};
    Live();

    EXPECT_EQ(canvas->GetComponent<UiRect>()->CanvasRect(), (Rect{0, 0, 1920, 1080}));
    // The pivot, top centre, lies at (960, 1080 - 10). From there x = 960 - 1880 / 2 = 20 and y =
    // 1070 - 100 = 970; y grows upwards and a Rect starts at its bottom-left corner.
    EXPECT_EQ(barRect->CanvasRect(), (Rect{20, 970, 1880, 100}));
    // The bar's bottom-right corner is (1900, 970). The icon's pivot is its own bottom-right
    // corner too, so x = 1900 - 50 = 1850.
    EXPECT_EQ(iconRect->CanvasRect(), (Rect{1850, 970, 50, 50}));
    // Scaling works around the pivot: the corner at (1900, 970) stays put while the icon grows to
    // 100 x 100, so x becomes 1800.
    icon->transform().SetLocalScale({2, 2, 1});
    EXPECT_EQ(iconRect->CanvasRect(), (Rect{1800, 970, 100, 100}));
}

TEST_F(UiTest, PointerFindsTheTopmostUsableButton) {
    Button* under = MakeButton("Under", 500, 500);
    Button* over = MakeButton("Over", 520, 500);  // later in the scene: drawn on top
    Live();
    // Under spans x 450 to 550 and Over 470 to 570. So 460 lies on Under alone, while 530 lies on
    // both and goes to the later one.
    EXPECT_EQ(FindButtonAt(world.scene(), {460, 500}), under);
    EXPECT_EQ(FindButtonAt(world.scene(), {530, 500}), over);
    EXPECT_EQ(FindButtonAt(world.scene(), {1000, 1000}), nullptr);

    over->interactable = false;  // a button there that is not usable takes the press and does nothing
    EXPECT_EQ(FindButtonAt(world.scene(), {530, 500}), nullptr);
    // Unlike a non-interactable button, an inactive one is not hit at all, so the press reaches
    // what lies beneath.
    over->gameObject().SetActive(false);
    EXPECT_EQ(FindButtonAt(world.scene(), {530, 500}), under);
}

TEST_F(UiTest, PanelsBlockAndLabelsPassThePressToTheirButton) {
    Button* button = MakeButton("Fire", 500, 500);
    GameObject* label = world.Create("Label", &button->gameObject());
    label->AddComponent<UiRect>()->size = {80, 40};
    label->AddComponent<Text>()->raycastTarget = true;
    Live();
    // The hit reports two things: the topmost object under the point, here the label, and the
    // button that gets the press, here the label's parent.
    PointerHit hit = HitTest(world.scene(), {500, 500});
    EXPECT_EQ(hit.object, label);
    EXPECT_EQ(hit.button, button);

    GameObject* panel = world.Create("PausePanel", canvas);
    auto* r = panel->AddComponent<UiRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->size = {0, 0};
    panel->AddComponent<Image>();
    // Created after Live(), so it needs its own spawn.
    world.Spawn(panel);
    // The panel's Image covers the canvas and takes the hit. No button belongs to it, so the
    // result is null and not the button beneath.
    EXPECT_EQ(FindButtonAt(world.scene(), {500, 500}), nullptr);
    panel->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(FindButtonAt(world.scene(), {500, 500}), button);
}

TEST_F(UiTest, HigherCanvasOrderIsOnTop) {
    GameObject* front = world.Create("Overlay");
    // The fixture's canvas keeps its default order. Canvas order is compared before scene order,
    // or Below would win for being created later.
    front->AddComponent<Canvas>()->sortingOrder = 5;
    Button* top = MakeButton("Top", 500, 500, front);
    Button* below = MakeButton("Below", 500, 500);  // later in the scene, but on the lower canvas
    Live();
    EXPECT_EQ(FindButtonAt(world.scene(), {500, 500}), top);
    (void)below;
}

// ---- Slider, Image, Text -------------------------------------------------------------------

TEST_F(UiTest, SliderValueStaysInItsRange) {
    GameObject* go = world.Create("AudioSlider", canvas);
    auto* rect = go->AddComponent<UiRect>();
    // Puts the rect's bottom-left corner at the canvas origin, so the slider covers x 0 to 200 and
    // y 0 to 20.
    rect->AnchorAt(0, 0);
    rect->size = {200, 20};
    auto* slider = go->AddComponent<Slider>();
    Live();
    slider->SetValue(0.45f);
    EXPECT_FLOAT_EQ(slider->value(), 0.45f);
    slider->SetValue(1.5f);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    slider->SetValue(-2.0f);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    // NaN fails every ordered comparison, so a bare clamp can let it through. The slider holds 0
    // here, which is also its minimum, so keeping the old value and falling back to the minimum
    // both pass.
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    // The point is turned into a share of the width: 150 / 200 = 0.75.
    slider->SetFromCanvasPoint({150, 10});
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    EXPECT_EQ(HitTest(world.scene(), {150, 10}).slider, slider);

    slider->minValue = 10;
    slider->maxValue = 20;
    // Set after the new range, since the old 0 to 1 range would cut 15 down to 1. Normalized: (15
    // - 10) / (20 - 10) = 0.5.
    slider->SetValue(15);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
}

TEST_F(UiTest, ImageFillIsClampedAndShowsItsPart) {
    GameObject* go = world.Create("HpBar", canvas);
    auto* image = go->AddComponent<Image>();
    image->SetFillAmount(1.7f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    image->SetFillAmount(-1.0f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);
    image->SetFillAmount(0.25f);
    const Rect full{100, 200, 400, 40};
    struct Case {
        ImageFill fill;
        Rect shown;
    };
    // A quarter of 400 x 40 is 100 wide or 10 high. The start moves when filling from the far
    // side: x = 100 + 400 - 100 = 400 from the right, y = 200 + 40 - 10 = 230 from the top. None
    // ignores the amount.
    const Case cases[] = {{ImageFill::None, full},
                          {ImageFill::LeftToRight, {100, 200, 100, 40}},
                          {ImageFill::RightToLeft, {400, 200, 100, 40}},
                          {ImageFill::BottomToTop, {100, 200, 400, 10}},
                          {ImageFill::TopToBottom, {100, 230, 400, 10}}};
    for (const Case& c : cases) {
        image->fill = c.fill;
        EXPECT_EQ(image->FilledRect(full), c.shown) << static_cast<int>(c.fill);
    }
}

TEST_F(UiTest, AuthoredFieldsRejectUnknownNames) {
    Text text;
    const TypeInfo& t = TypeOf<Text>();
    // A field's set returns an empty text on success and a message otherwise. It works on a bare
    // Text that belongs to no object or world.
    EXPECT_EQ(t.FindField("alignment")->set(text, FieldValue{std::string("right")}), "");
    EXPECT_EQ(text.alignment, TextAlignment::Right);
    EXPECT_EQ(t.FindField("alignment")->set(text, FieldValue{std::string("middle")}),
              "unknown alignment \"middle\" (expected left, center or right)");

    Image image;
    EXPECT_EQ(TypeOf<Image>().FindField("fill")->set(image, FieldValue{std::string("leftToRight")}), "");
    EXPECT_EQ(image.fill, ImageFill::LeftToRight);
    EXPECT_NE(TypeOf<Image>().FindField("fill")->set(image, FieldValue{std::string("radial")}), "");
    // An integer is accepted for this float field, and the value is clamped as in SetFillAmount: 3
    // becomes 1.
    EXPECT_EQ(TypeOf<Image>().FindField("fillAmount")->set(image, FieldValue{3}), "");
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);

    for (const char* name : {"Canvas", "UiRect", "Text", "Slider", "Image", "Button"})
        EXPECT_NE(TypeRegistry::Find(name), nullptr) << name;
}

// ---- keys -------------------------------------------------------------------------------------

TEST_F(UiTest, KeysPressTheButtonTheyAreBoundTo) {
    Button* jump = MakeButton("JumpButton", 1800, 100);
    jump->inputButton = "Jump";
    jump->onClick = {Call("Ping")};
    Live();
    KeyBindings keys;
    keys.Bind("Space", "JumpButton");
    // Bind accepts a name that no object has; the lookup in the scene happens at KeyDown, which
    // then returns false.
    keys.Bind("A", "NoSuchButton");
    EXPECT_TRUE(keys.KeyDown(world.scene(), "Space"));
    // A repeat must not count as another press, because the single KeyUp below has to release the
    // button completely.
    EXPECT_FALSE(keys.KeyDown(world.scene(), "Space"));  // key repeat
    EXPECT_FALSE(keys.KeyDown(world.scene(), "A"));
    EXPECT_FALSE(keys.KeyDown(world.scene(), "Unbound"));
    world.Step();
    EXPECT_TRUE(input().GetButtonDown("Jump"));
    // KeyUp gets no scene, so the bindings remember which button the key pressed. The release is
    // what runs onClick, once.
    keys.KeyUp("Space");
    EXPECT_EQ(receiver->pings, 1);
    EXPECT_FALSE(jump->pressed());
}

TEST(KeyBindings, LoadsAFileAndNamesWhatIsWrong) {
    auto dir = std::filesystem::temp_directory_path() / "es_keybindings_test";
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const char* text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream((dir / name).string()) << text;
        return (dir / name).string();
    };
    KeyBindings keys;
    EXPECT_EQ(keys.LoadFile(write("good.json", R"({"Left": "Left", "Space": "JumpButton"})")), "");
    EXPECT_EQ(keys.BoundTo("Space"), "JumpButton");

    std::string bad = write("bad.json", R"({"Left": 3})");
    // Each error starts with the path that was passed in, so the expected texts are built from it.
    EXPECT_EQ(keys.LoadFile(bad), bad + ": key \"Left\" must name a button object");
    EXPECT_EQ(keys.BoundTo("Left"), "Left");  // a bad file changes nothing
    std::string broken = write("broken.json", "{");
    EXPECT_EQ(keys.LoadFile(broken), broken + ": not valid JSON");
    EXPECT_EQ(keys.LoadFile((dir / "missing.json").string()),
              (dir / "missing.json").string() + ": cannot be read");
    std::filesystem::remove_all(dir);
}

}  // namespace
