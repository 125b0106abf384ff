/*
 * Feeds the router made-up SDL events and direct pointer and key calls, then checks what the
 * buttons, slider, surface and platform input make of them. Tests put controls on a canvas, bring
 * it to life with Start, and give positions in canvas units that Screen turns into window pixels.
 * Buttons made by AddButton share one sound source, so its play count is the number of clicks in
 * the scene. A button's pressed state changes as soon as the router is called, while the input's
 * axis and named buttons are read after a world step.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/InputRouter.h"
#include "platform/presentation/Audio.h"
#include "platform/ui/Input.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace es::frontend {
namespace {

using platform::Button;
using platform::GameObject;
using platform::Vec2;

// One canvas unit per pixel: a window of 1920 x 1080 shows the canvas as it is,
// with y flipped (canvas y up, window y down).
const Viewport kView({0, 0, 1920, 1080}, {}, 5.0f);

Vec2 Screen(float canvasX, float canvasY) {
    return kView.CanvasToScreen({canvasX, canvasY});
}

// The router is built on the world's engine, so world_ must stay declared before router_.
class InputRouterTest : public ::testing::Test {
  protected:
    InputRouterTest() : router_(world_.engine()) {
        canvas_ = world_.Create("Canvas");
        canvas_->AddComponent<platform::Canvas>();
        click_ = world_.Create("ButtonSound");
        click_->AddComponent<platform::AudioSource>();
    }

    // A button whose bottom-left corner is at canvas (x, y), 200 units square.
    Button* AddButton(const std::string& name, float x, float y) {
        GameObject* go = world_.Create(name, canvas_);
        auto* rect = go->AddComponent<platform::UiRect>();
        // Anchored to the canvas corner, a button at (100, 100) covers 100 to 300 on both axes.
        rect->AnchorAt(0.0f, 0.0f);
        rect->position = {x, y, 0.0f};
        rect->size = {200.0f, 200.0f, 0.0f};
        auto* button = go->AddComponent<Button>();
        button->onClick.push_back({click_, "AudioSource", "Play", {}});
        return button;
    }
    // Buttons go under the canvas first; then both roots are spawned and one step runs before
    // input arrives. A button can still be added later, as the key hint test does.
    void Start() {
        world_.Spawn(canvas_);
        world_.Spawn(click_);
        world_.Step();
    }
    int clicks() const { return click_->GetComponent<platform::AudioSource>()->playCount(); }
    platform::Input& input() { return world_.engine().Get<platform::Input>(); }

    // SDL gives a finger's place as a fraction of the window, so pixels are divided here and
    // Handle is passed the same 1920 by 1080. Canvas (100, 100) is pixel (100, 980), sent as about
    // 0.052 and 0.907. The touch id must differ from SDL_MOUSE_TOUCHID, or the event would be
    // ignored.
    static SDL_Event Finger(Uint32 type, SDL_FingerID finger, Vec2 screen) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = screen.x / 1920.0f;
        e.tfinger.y = screen.y / 1080.0f;
        return e;
    }
    // Fills the button member of the event union, so it suits presses and releases but not motion,
    // whose fields are laid out differently.
    static SDL_Event Mouse(Uint32 type, Uint32 which, Vec2 screen) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(screen.x);
        e.button.y = static_cast<Sint32>(screen.y);
        return e;
    }
    void Send(const SDL_Event& e) { router_.Handle(e, kView, 1920, 1080); }

    test::TestWorld world_;
    InputRouter router_;
    GameObject* canvas_ = nullptr;
    GameObject* click_ = nullptr;
};

TEST_F(InputRouterTest, MousePressHoldsTheButtonAndClicksOnReleaseOverIt) {
    Button* jump = AddButton("Jump", 100.0f, 100.0f);
    jump->inputButton = "Jump";
    Start();

    Send(Mouse(SDL_MOUSEBUTTONDOWN, 0, Screen(200.0f, 200.0f)));
    world_.Step();
    EXPECT_TRUE(jump->pressed());
    EXPECT_TRUE(input().GetButton("Jump"));
    EXPECT_EQ(clicks(), 0);

    Send(Mouse(SDL_MOUSEBUTTONUP, 0, Screen(210.0f, 190.0f)));
    world_.Step();
    EXPECT_FALSE(jump->pressed());
    EXPECT_FALSE(input().GetButton("Jump"));
    EXPECT_EQ(clicks(), 1);
}

TEST_F(InputRouterTest, ReleasingAwayFromTheButtonDoesNotClick) {
    Button* attack = AddButton("Attack", 100.0f, 100.0f);
    Start();
    router_.PointerDown(InputRouter::kMousePointer, Screen(150.0f, 150.0f), kView);
    // (900, 900) is far outside the button's 100 to 300 square. The move itself lets the button
    // go, without a world step, so the release finds nothing to click.
    router_.PointerMove(InputRouter::kMousePointer, Screen(900.0f, 900.0f), kView);
    EXPECT_FALSE(attack->pressed());  // slid off: let go
    router_.PointerUp(InputRouter::kMousePointer, Screen(900.0f, 900.0f), kView);
    EXPECT_EQ(clicks(), 0);
}

// Pointers are told apart by finger id: finger 1 at x 100 holds the button from 0 to 200, finger 2
// at x 1600 the one from 1500 to 1700. Lifting one must leave the other's hold and axis alone.
TEST_F(InputRouterTest, FingersHoldSeveralButtonsAtOnce) {
    Button* left = AddButton("Left", 0.0f, 0.0f);
    left->horizontal = -1.0f;
    Button* attack = AddButton("Attack", 1500.0f, 0.0f);
    Start();

    Send(Finger(SDL_FINGERDOWN, 1, Screen(100.0f, 100.0f)));
    Send(Finger(SDL_FINGERDOWN, 2, Screen(1600.0f, 100.0f)));
    world_.Step();
    EXPECT_TRUE(left->pressed());
    EXPECT_TRUE(attack->pressed());
    EXPECT_FLOAT_EQ(input().horizontal(), -1.0f);
    EXPECT_EQ(router_.activePointers(), 2u);

    Send(Finger(SDL_FINGERUP, 2, Screen(1600.0f, 100.0f)));
    world_.Step();
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(left->pressed());  // the other finger still walks
    EXPECT_FLOAT_EQ(input().horizontal(), -1.0f);

    Send(Finger(SDL_FINGERUP, 1, Screen(100.0f, 100.0f)));
    world_.Step();
    EXPECT_FLOAT_EQ(input().horizontal(), 0.0f);
}

// SDL can send a mouse event alongside a real touch, marked with SDL_TOUCH_MOUSEID. Taking both
// would make two presses of one tap, so the marked one must not become a pointer.
TEST_F(InputRouterTest, MouseEventsMadeUpFromTouchesAreIgnored) {
    Button* attack = AddButton("Attack", 100.0f, 100.0f);
    Start();
    Send(Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, Screen(200.0f, 200.0f)));
    EXPECT_FALSE(attack->pressed());
    Send(Mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, Screen(200.0f, 200.0f)));
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(router_.activePointers(), 0u);
}

TEST_F(InputRouterTest, TouchesMadeUpFromTheMouseAreIgnored) {
    Button* attack = AddButton("Attack", 100.0f, 100.0f);
    Start();
    SDL_Event e = Finger(SDL_FINGERDOWN, 0, Screen(200.0f, 200.0f));
    // Replaces the helper's ordinary touch id with the one SDL puts on finger events it makes from
    // the mouse.
    e.tfinger.touchId = SDL_MOUSE_TOUCHID;
    Send(e);
    EXPECT_FALSE(attack->pressed());
    EXPECT_EQ(router_.activePointers(), 0u);
}

// The buttons meet at x 200, so going from 100 to 300 leaves one and enters the other with the
// finger still down. The press follows it, and the axis turns from -1 to 1.
TEST_F(InputRouterTest, AThumbSlidingFromLeftToRightTakesTheRightButton) {
    Button* left = AddButton("Left", 0.0f, 0.0f);
    left->horizontal = -1.0f;
    Button* right = AddButton("Right", 200.0f, 0.0f);
    right->horizontal = 1.0f;
    Start();
    Send(Finger(SDL_FINGERDOWN, 7, Screen(100.0f, 100.0f)));
    world_.Step();
    EXPECT_FLOAT_EQ(input().horizontal(), -1.0f);
    Send(Finger(SDL_FINGERMOTION, 7, Screen(300.0f, 100.0f)));
    world_.Step();
    EXPECT_FALSE(left->pressed());
    EXPECT_TRUE(right->pressed());
    EXPECT_FLOAT_EQ(input().horizontal(), 1.0f);
    EXPECT_EQ(clicks(), 0);  // sliding is not clicking
}

TEST_F(InputRouterTest, ButtonsThatCannotBePressedIgnoreThePointer) {
    Button* off = AddButton("FireBall", 100.0f, 100.0f);
    off->interactable = false;
    Start();
    router_.PointerDown(InputRouter::kMousePointer, Screen(150.0f, 150.0f), kView);
    router_.PointerUp(InputRouter::kMousePointer, Screen(150.0f, 150.0f), kView);
    EXPECT_FALSE(off->pressed());
    EXPECT_EQ(clicks(), 0);
    // Outside the picture (in a letterbox bar) nothing is hit either.
    const Viewport pillar({240, 0, 1440, 810}, {}, 5.0f);
    // The picture starts at x 240 and is 1440 wide, so x 100 is in the left bar, although y 700 is
    // within its height of 810.
    router_.PointerDown(InputRouter::kMousePointer, {100.0f, 700.0f}, pillar);
    EXPECT_EQ(router_.activePointers(), 0u);
}

// The default bindings find buttons by object name: Space reaches "Jump" and J reaches "Attack".
// The attack button has no inputButton, so its press is checked on the button alone.
TEST_F(InputRouterTest, KeysPressTheNamedButtons) {
    Button* jump = AddButton("Jump", 100.0f, 100.0f);
    jump->inputButton = "Jump";
    Button* attack = AddButton("Attack", 400.0f, 100.0f);
    Start();
    router_.BindDefaultKeys();

    router_.KeyDown("Space");
    router_.KeyDown("J");
    world_.Step();
    EXPECT_TRUE(jump->pressed());
    EXPECT_TRUE(attack->pressed());
    EXPECT_TRUE(input().GetButton("Jump"));
    router_.KeyUp("J");
    router_.KeyUp("Space");
    world_.Step();
    EXPECT_FALSE(jump->pressed());
    EXPECT_FALSE(input().GetButton("Jump"));
    EXPECT_EQ(clicks(), 2);  // a key press is a click, like a tap
}

// Escape has two candidates and tries the pause button first. Once that is inactive, the next
// press goes to the back button, so the two presses give one click each.
TEST_F(InputRouterTest, EscapePausesAndOtherwiseGoesBack) {
    Button* pause = AddButton("PauseButton", 100.0f, 100.0f);
    Button* back = AddButton("BackButton", 400.0f, 100.0f);
    Start();
    router_.BindDefaultKeys();

    router_.KeyDown("Escape");
    EXPECT_TRUE(pause->pressed());
    EXPECT_FALSE(back->pressed());
    router_.KeyUp("Escape");

    pause->gameObject().SetActive(false);  // paused: the pause button is hidden
    router_.KeyDown("Escape");
    EXPECT_TRUE(back->pressed());
    router_.KeyUp("Escape");
    EXPECT_EQ(clicks(), 2);
}

TEST_F(InputRouterTest, MovementKeysStillMoveWhenTheSceneHasNoControls) {
    Start();
    router_.BindDefaultKeys();
    router_.KeyDown("A");
    world_.Step();
    EXPECT_FLOAT_EQ(input().horizontal(), -1.0f);
    // The newest held key wins, so A and D together give 1 and do not cancel out to 0.
    router_.KeyDown("D");
    world_.Step();
    EXPECT_FLOAT_EQ(input().horizontal(), 1.0f);
    router_.KeyUp("D");
    world_.Step();
    EXPECT_FLOAT_EQ(input().horizontal(), -1.0f);  // A is still down
    router_.KeyUp("A");
    router_.KeyDown("Space");
    world_.Step();
    EXPECT_FLOAT_EQ(input().horizontal(), 0.0f);
    EXPECT_TRUE(input().GetButtonDown("Jump"));
    // Space is still down at this point; without the release the input would go on reporting Jump
    // as held.
    router_.ReleaseAll();
    world_.Step();
    EXPECT_FALSE(input().GetButton("Jump"));
}

// Unlike a scene without controls, the buttons exist here but are inactive. That must stop the
// keys from acting on the input directly, or A would still give -1 and Space would still jump.
TEST_F(InputRouterTest, HiddenControlsKeepTheKeysFromMovingTheHeroine) {
    Button* left = AddButton("Left", 100.0f, 100.0f);
    left->horizontal = -1.0f;
    Button* jump = AddButton("Jump", 400.0f, 100.0f);
    jump->inputButton = "Jump";
    Start();
    router_.BindDefaultKeys();
    // She lies dead: the controls are hidden, and the keys find nothing to press.
    left->gameObject().SetActive(false);
    jump->gameObject().SetActive(false);
    for (const char* key : {"A", "Left", "Space", "W"}) router_.KeyDown(key);
    world_.Step();
    EXPECT_FLOAT_EQ(input().horizontal(), 0.0f);
    EXPECT_FALSE(input().GetButton("Jump"));
}

TEST_F(InputRouterTest, AKeyFileComesBeforeTheDefaults) {
    Button* cast = AddButton("CastButton", 100.0f, 100.0f);
    Button* jump = AddButton("Jump", 400.0f, 100.0f);
    Start();
    // The process id keeps test runs going on side by side from writing the same file.
    const std::string path =
        ::testing::TempDir() + "/input-router-keys-" + std::to_string(::getpid()) + ".json";
    {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(R"({"Space": "CastButton"})", f);
        std::fclose(f);
    }
    // The file's entry for Space stands, and BindDefaultKeys fills in the keys the file leaves
    // out.
    EXPECT_EQ(router_.LoadKeyFile(path), "");
    router_.BindDefaultKeys();
    router_.KeyDown("Space");
    EXPECT_TRUE(cast->pressed());
    EXPECT_FALSE(jump->pressed());
    router_.KeyDown("W");  // still the default
    EXPECT_TRUE(jump->pressed());

    // A key file that does not exist gives the same result as one that loads, so its absence is no
    // error.
    EXPECT_EQ(router_.LoadKeyFile(::testing::TempDir() + "/no-such-keys.json"), "");
    {
        FILE* f = std::fopen(path.c_str(), "w");
        // A number cannot name a button. The message must contain the key, so the bad entry can be
        // found.
        std::fputs("{\"Space\": 3}", f);
        std::fclose(f);
    }
    EXPECT_NE(router_.LoadKeyFile(path).find("Space"), std::string::npos);
}

TEST_F(InputRouterTest, SlidersFollowTheDrag) {
    GameObject* go = world_.Create("Volume", canvas_);
    auto* rect = go->AddComponent<platform::UiRect>();
    rect->AnchorAt(0.0f, 0.0f);
    rect->position = {100.0f, 100.0f, 0.0f};
    rect->size = {1000.0f, 50.0f, 0.0f};
    auto* slider = go->AddComponent<platform::Slider>();
    Start();
    // The slider spans x 100 to 1100, so x 350 gives (350 - 100) / 1000 = 0.25.
    router_.PointerDown(InputRouter::kMousePointer, Screen(350.0f, 125.0f), kView);
    EXPECT_NEAR(slider->value(), 0.25f, 1e-3f);
    // Unclamped this would be 1.9, and the point is above the bar too. The slider keeps the
    // pointer that pressed it, follows it outside its rectangle and stops at 1.
    router_.PointerMove(InputRouter::kMousePointer, Screen(2000.0f, 500.0f), kView);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    router_.PointerUp(InputRouter::kMousePointer, Screen(2000.0f, 500.0f), kView);
    EXPECT_EQ(router_.activePointers(), 0u);
}

// These names must be spelled as in the bindings, or a key event would find no entry. Letters come
// out in upper case, although SDL's code for the A key is the lower case letter.
TEST(KeyName, UsesTheNamesOfTheKeyFiles) {
    EXPECT_EQ(KeyName(SDLK_SPACE), "Space");
    EXPECT_EQ(KeyName(SDLK_a), "A");
    EXPECT_EQ(KeyName(SDLK_LEFT), "Left");
    EXPECT_EQ(KeyName(SDLK_ESCAPE), "Escape");
}

}  // namespace
}  // namespace es::frontend

namespace es::frontend {
namespace {

// Records what reaches a surface that follows pointers itself.
class SurfaceProbe : public platform::Behaviour, public platform::PointerSurface {
    ES_COMPONENT(SurfaceProbe)
    std::vector<std::string> seen;
    // Calls are kept as text in order of arrival, such as "down finger 960,540", so one comparison
    // checks kind, pointer, place and order.
    void SurfaceDown(int64_t p, Vec2 at) override { Note("down", p, at); }
    void SurfaceMove(int64_t p, Vec2 at) override { Note("move", p, at); }
    void SurfaceUp(int64_t p, Vec2 at) override { Note("up", p, at); }
    void SurfaceScroll(Vec2 at, float steps) override {
        seen.push_back("scroll " + std::to_string(static_cast<int>(steps)) + " " + Where(at));
    }
    static void Describe(platform::TypeBuilder&) {}

  private:
    // Rounds first, because going to window pixels and back in floats can land just under a whole
    // number, which a bare cast would cut to the one below.
    static std::string Where(Vec2 at) {
        return std::to_string(static_cast<int>(std::lround(at.x))) + "," +
               std::to_string(static_cast<int>(std::lround(at.y)));
    }
    void Note(const char* what, int64_t p, Vec2 at) {
        seen.push_back(std::string(what) + " " + (p == InputRouter::kMousePointer ? "mouse" : "finger") +
                       " " + Where(at));
    }
};

TEST_F(InputRouterTest, ASurfaceFollowsFingersAndTheMouseWhereNoButtonTakesThem) {
    GameObject* panel = world_.Create("Panel", canvas_);
    auto* rect = panel->AddComponent<platform::UiRect>();
    // Anchors in opposite corners with no size of its own stretch the panel over the canvas, so a
    // press where no button lies lands on the surface.
    rect->anchorMin = {0.0f, 0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f, 0.0f};
    rect->size = {};
    panel->AddComponent<platform::Image>();
    auto* probe = panel->AddComponent<SurfaceProbe>();
    GameObject* plate = world_.Create("Plate", panel);  // a picture on the surface, not a button
    auto* plateRect = plate->AddComponent<platform::UiRect>();
    plateRect->size = {200.0f, 200.0f, 0.0f};
    plate->AddComponent<platform::Image>();
    Button* button = AddButton("Done", 1600.0f, 800.0f);
    Start();

    Send(Finger(SDL_FINGERDOWN, 1, Screen(960.0f, 540.0f)));
    Send(Finger(SDL_FINGERMOTION, 1, Screen(1000.0f, 500.0f)));
    // The finger passes over a button: it stays the surface's.
    Send(Finger(SDL_FINGERMOTION, 1, Screen(1700.0f, 900.0f)));
    Send(Finger(SDL_FINGERUP, 1, Screen(1700.0f, 900.0f)));
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(clicks(), 0);
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 0, Screen(100.0f, 100.0f)));
    // Motion events carry the held buttons as a mask in state, which the Mouse helper does not
    // fill, so this one is built by hand.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.state = SDL_BUTTON_LMASK;
    const Vec2 to = Screen(120.0f, 100.0f);
    motion.motion.x = static_cast<Sint32>(to.x);
    motion.motion.y = static_cast<Sint32>(to.y);
    Send(motion);
    // The window loses the player mid-drag: the surface hears the pointer go.
    router_.ReleaseAll();
    router_.Scroll(Screen(300.0f, 300.0f), 2.0f, kView);
    router_.Scroll(Screen(1700.0f, 900.0f), 1.0f, kView);  // over the button: no surface there
    // Four entries come from the finger, three from the mouse and one from the scroll. ReleaseAll
    // sends the up at the pointer's last place, (120, 100).
    EXPECT_EQ(probe->seen,
              (std::vector<std::string>{"down finger 960,540", "move finger 1000,500", "move finger 1700,900",
                                        "up finger 1700,900", "down mouse 100,100", "move mouse 120,100",
                                        "up mouse 120,100", "scroll 2 300,300"}));
    EXPECT_EQ(router_.activePointers(), 0u);
    // A button on the surface still takes its own presses.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 0, Screen(1700.0f, 900.0f)));
    Send(Mouse(SDL_MOUSEBUTTONUP, 0, Screen(1700.0f, 900.0f)));
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(probe->seen.size(), 8u);
}

TEST_F(InputRouterTest, EachButtonNamesTheKeyThatPressesItUntilAFingerTouches) {
    Button* left = AddButton("Left", 100.0f, 400.0f);
    Button* attack = AddButton("Attack", 400.0f, 100.0f);
    Button* settings = AddButton("SettingsButton", 700.0f, 100.0f);
    Button* levitation = AddButton("Levitation", 1000.0f, 100.0f);
    Start();
    router_.BindDefaultKeys();
    const std::pair<Button*, const char*> cases[] = {
        {left, "Left"}, {attack, "J"}, {settings, ""}, {levitation, "O"}};
    for (const auto& [button, key] : cases) EXPECT_EQ(router_.KeyFor(button->gameObject()), key);

    // A key file's binding wins, and the default it shadows is no longer the levitation's hint.
    const std::string file = testing::TempDir() + "hint-keys.json";
    {
        std::ofstream out(file);
        out << R"({"O": "SettingsButton"})";
    }
    // Here the file is loaded after the defaults, not before them as in the key file test, and it
    // still wins: O passes from the levitation button to the settings button.
    ASSERT_EQ(router_.LoadKeyFile(file), "");
    EXPECT_EQ(router_.KeyFor(settings->gameObject()), "O");
    EXPECT_EQ(router_.KeyFor(levitation->gameObject()), "");

    // A sound source named like an earlier binding's button does not take the key's hint.
    world_.Create("FireBall");
    Button* fireball = AddButton("FireBallButton", 1300.0f, 100.0f);
    // The other object named FireBall is no button, so the search passes over it and K's hint goes
    // to this one.
    EXPECT_EQ(router_.KeyFor(fireball->gameObject()), "K");

    // Binding keys and asking for hints leave this false; the first finger event sets it.
    EXPECT_FALSE(router_.touched());
    Send(Finger(SDL_FINGERDOWN, 1, Screen(150.0f, 450.0f)));
    EXPECT_TRUE(router_.touched());
}

}  // namespace
}  // namespace es::frontend
