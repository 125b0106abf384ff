// The controls' layout mode as a player uses it: opened from the settings, the
// battle's controls are dragged, resized, mirrored and reset, saved beside the
// progress store, and the next battle shows them there. A damaged or missing
// layout file costs the player only the custom places, never the progress.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "flow/ControlPlaces.h"
#include "flow/ControlsLayoutEditor.h"
#include "flow/ControlsLayoutFile.h"
#include "frontend/InputRouter.h"
#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/services/SceneManager.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"
#include "support/TestWorld.h"

using namespace es::platform;
using namespace es::game;
using es::test::TestWorld;
namespace fs = std::filesystem;

namespace {

// Drives the layout mode through the real scenes: a Game opens the menu, clicks its way to the
// editor, sends pointer events to it and then opens the battle to see where the controls stand.
// Tests about saving use a TempDir with a store file and destroy one Game before starting the
// next, so that only what reached the disk can carry over. Without a file the store lives in
// memory and the layout lasts as long as the Game. The editor works on its own copy of the places
// until OK is clicked.
class TempDir {
  public:
    TempDir() {
        static std::atomic<int> counter{0};
        // The counter separates folders within a process and the process id separates processes
        // running side by side. The random number covers an id that is used again while an old
        // folder is still there.
        path_ = fs::temp_directory_path() /
                ("emberstaff-layout-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                 std::to_string(std::random_device{}()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The form with an error code does not throw for file system errors; an exception leaving
        // a destructor would end the whole test run.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A store that cannot be opened is recorded as a test failure with its reason, and ownership
// passes to the caller.
std::unique_ptr<ProgressStore> OpenStore(const fs::path& file) {
    ProgressStore::OpenResult opened = ProgressStore::Open(file, StoreRules());
    EXPECT_TRUE(opened.error.empty()) << opened.error;
    return std::move(opened.store);
}

Vec2 Centre(const Rect& r) {
    return r.Center();
}

// Within a hundredth of a canvas unit: places go through a file in tenths and back.
::testing::AssertionResult Near(const Rect& a, const Rect& b) {
    auto close = [](float x, float y) { return std::fabs(x - y) < 0.01f; };
    if (close(a.x, b.x) && close(a.y, b.y) && close(a.w, b.w) && close(a.h, b.h))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "{" << a.x << ", " << a.y << ", " << a.w << ", " << a.h << "} vs {" << b.x << ", " << b.y
           << ", " << b.w << ", " << b.h << "}";
}
::testing::AssertionResult Near(Vec2 a, Vec2 b) {
    if (std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

// One run of the game on a store (a file, or memory when `storeFile` is empty).
class Game {
  public:
    // The store is chosen here, before the world is built on it, and cannot be changed afterwards.
    explicit Game(const fs::path& storeFile = {})
        : world(storeFile.empty() ? ProgressStore::InMemory() : OpenStore(storeFile)) {
        keys::LanguageSelected.Set(world.store(), 1);
        // Scenes go through the real loader, so a fault in the scene data fails the test that
        // opened it. The scene is moved out, as the manager takes it over.
        world.engine().Get<SceneManager>().SetFactory([](Engine& engine, int index) {
            SceneLoadResult result = SceneLoader(engine).LoadBuildIndex(index);
            for (const std::string& e : result.errors) ADD_FAILURE() << e;
            return std::move(result.scene);
        });
    }
    void Open(int index) {
        // An empty string means success. The assertion leaves only this function, so a test goes
        // on after a scene that failed to open.
        ASSERT_EQ(world.engine().Get<SceneManager>().OpenScene(index), "");
        world.Step();
    }
    GameObject* Object(const std::string& path) {
        // This lookup also finds inactive objects, which Shown depends on to tell a hidden panel
        // from a missing one.
        GameObject* go = world.scene().FindAnyByPath(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    bool Shown(const std::string& path) {
        GameObject* go = Object(path);
        return go && go->activeInHierarchy();
    }
    void Click(const std::string& path) {
        ASSERT_TRUE(ClickButton(Object(path))) << path;
        // A frame has to pass before the effects of a click are checked.
        world.Step();
    }
    /// The menu's settings, then the layout mode.
    ControlsLayoutEditor& OpenLayoutMode() {
        // The editor handed back belongs to the menu scene just opened, so the reference is good
        // only until another scene is opened.
        Open(0);
        Click("Canvas/MenuPanel/SettingsButton");
        Click("Canvas/SettingsPanel/ControlsLayoutButton");
        EXPECT_TRUE(Shown("Canvas/LayoutPanel"));
        EXPECT_FALSE(Shown("Canvas/SettingsPanel"));
        return *world.scene().FindComponent<ControlsLayoutEditor>("Canvas/LayoutPanel");
    }
    void Drag(ControlsLayoutEditor& editor, Vec2 from, Vec2 to, int64_t pointer = 7) {
        // One pointer id runs through the whole gesture, since the editor tells fingers apart by
        // it. The stop halfway makes the drag arrive in two moves, and a drag from a point to
        // itself acts as a tap.
        editor.SurfaceDown(pointer, from);
        editor.SurfaceMove(pointer, (from + to) * 0.5f);
        editor.SurfaceMove(pointer, to);
        editor.SurfaceUp(pointer, to);
    }
    /// Where a battle control stands once the battle has loaded.
    Rect BattleRect(const std::string& name) {
        GameObject* go = Object("Canvas/Controls/" + name);
        // A missing control has already been reported by Object; the empty rectangle lets the test
        // carry on and fail its comparison.
        return go ? go->GetComponent<UiRect>()->CanvasRect() : Rect{};
    }

    TestWorld world;
};

// The battle's controls as its scene authors them.
std::vector<ControlSlot> AuthoredControls(Engine& engine) {
    // Loaded next to the current scene without being opened. It is dropped on return, so the slots
    // are handed back by value.
    SceneLoadResult battle = SceneLoader(engine).LoadBuildIndex(1);
    const GameObject* controls = battle.scene ? battle.scene->FindAnyByPath("Canvas/Controls") : nullptr;
    EXPECT_NE(controls, nullptr);
    return controls ? ControlSlotsOf(*controls) : std::vector<ControlSlot>{};
}

Rect Authored(const std::vector<ControlSlot>& slots, const std::string& name) {
    // An unknown name is a failure of its own, so that a renamed control is not mistaken for a
    // misplaced one.
    for (const ControlSlot& s : slots)
        if (s.name == name) return s.authored;
    ADD_FAILURE() << "no control " << name;
    return {};
}

TEST(ControlsLayout, EveryControlOfTheBattleStandsInTheLayoutModeAsItLooks) {
    Game game;
    const std::vector<ControlSlot> authored = AuthoredControls(game.world.engine());
    ControlsLayoutEditor& editor = game.OpenLayoutMode();
    // Has to stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(editor.slots().size(), authored.size());
    ASSERT_GE(authored.size(), 6u);  // walking, strike, jump and the spells at least
    for (size_t i = 0; i < authored.size(); ++i) {
        const std::string& name = authored[i].name;
        EXPECT_EQ(editor.slots()[i].name, name);
        EXPECT_TRUE(Near(editor.RectOf(name), authored[i].authored)) << name;
        GameObject* standIn = game.Object("Canvas/LayoutPanel/Controls/" + name);
        ASSERT_NE(standIn, nullptr);
        EXPECT_TRUE(standIn->activeInHierarchy()) << name;
        // The looks without the behaviour: nothing there fires a spell.
        EXPECT_EQ(standIn->GetComponentInChildren<Button>(), nullptr) << name;
        // The editor's own rectangle and the object on the canvas are checked separately, as one
        // could be right while the other is not.
        EXPECT_TRUE(Near(standIn->GetComponent<UiRect>()->CanvasRect(), authored[i].authored)) << name;
    }
    EXPECT_EQ(game.world.scene()
                  .FindAnyByPath("Canvas/LayoutPanel/Controls/FireBallButton/Label")
                  ->GetComponent<Text>()
                  ->text,
              "Fireball");
}

TEST(ControlsLayout, MovedAndResizedControlsAreWhereTheNextBattleShowsThem) {
    TempDir dir;
    const fs::path store = dir.path() / "progress.sqlite";
    std::vector<ControlSlot> authored;
    {
        // The block ends this Game and closes its store, so the next one has to get the layout
        // from the file.
        Game game(store);
        authored = AuthoredControls(game.world.engine());
        ControlsLayoutEditor& editor = game.OpenLayoutMode();
        game.Drag(editor, Centre(editor.RectOf("Attack")), {900, 500});
        EXPECT_TRUE(Near(Centre(editor.RectOf("Attack")), (Vec2{900, 500})));
        // Shrunk as far as it goes, the jump stays big enough for a thumb.
        editor.Select(-1);
        // A tap on the jump, which selects it for the toolbar's buttons.
        game.Drag(editor, Centre(editor.RectOf("Jump")), Centre(editor.RectOf("Jump")));
        // Far more presses than the way down to the minimum needs, to show that the size stops
        // there.
        for (int i = 0; i < 40; ++i) game.Click("Canvas/LayoutPanel/Toolbar/ShrinkButton");
        EXPECT_FLOAT_EQ(editor.RectOf("Jump").h, kMinControlSide);
        game.Click("Canvas/LayoutPanel/Toolbar/OkButton");
        EXPECT_FALSE(game.Shown("Canvas/LayoutPanel"));
        EXPECT_TRUE(game.Shown("Canvas/SettingsPanel"));
        // The file takes its name from the store, progress.sqlite giving progress.layout.json in
        // the same folder. No temporary file may be left after a good save.
        EXPECT_TRUE(fs::exists(dir.path() / "progress.layout.json"));
        EXPECT_FALSE(fs::exists(dir.path() / "progress.layout.json.tmp"));
    }
    Game next(store);
    next.Open(1);
    EXPECT_TRUE(Near(Centre(next.BattleRect("Attack")), (Vec2{900, 500})));
    // Moving leaves the size alone.
    EXPECT_FLOAT_EQ(next.BattleRect("Attack").h, 150.0f);
    EXPECT_FLOAT_EQ(next.BattleRect("Jump").h, kMinControlSide);
    EXPECT_FLOAT_EQ(next.BattleRect("Jump").w, kMinControlSide);
    // Shrinking works around the centre, so the jump is smaller but still centred where the scene
    // put it.
    EXPECT_TRUE(Near(Centre(next.BattleRect("Jump")), Centre(Authored(authored, "Jump"))));
    EXPECT_TRUE(Near(next.BattleRect("Left"), Authored(authored, "Left")));
    // The moved strike button still strikes.
    EXPECT_TRUE(ClickButton(next.Object("Canvas/Controls/Attack")));
    // The tutorial's controls are the same controls, in the same places.
    next.Open(7);
    EXPECT_TRUE(Near(Centre(next.BattleRect("Attack")), (Vec2{900, 500})));
    EXPECT_FLOAT_EQ(next.BattleRect("Jump").h, kMinControlSide);
}

// The flag alone is saved here, with no control moved, and the next Game has to derive the
// mirrored places from it.
TEST(ControlsLayout, TheLeftHandedMirrorPutsTheStrikeLeftAndTheWalkingPadRight) {
    TempDir dir;
    const fs::path store = dir.path() / "progress.sqlite";
    {
        Game game(store);
        game.OpenLayoutMode();
        game.Click("Canvas/LayoutPanel/Toolbar/LeftHandedButton");
        game.Click("Canvas/LayoutPanel/Toolbar/OkButton");
    }
    Game next(store);
    // Read before a scene is opened, so the value comes from the file and not from an editor.
    EXPECT_TRUE(next.world.engine().Get<ControlsLayoutFile>().places().leftHanded);
    next.Open(1);
    const Rect left = next.BattleRect("Left"), right = next.BattleRect("Right");
    EXPECT_GT(left.x, kCanvasWidth / 2);
    // Both halves of the pad change sides, yet Left remains the left one of the two.
    EXPECT_LT(left.x, right.x);
    // The right edge is checked, so the whole button lies in the left half.
    EXPECT_LT(next.BattleRect("Attack").x + next.BattleRect("Attack").w, kCanvasWidth / 2);
    // Reflection turns the order of the others round: the jump stood nearest the right edge and
    // now stands nearest the left.
    EXPECT_LT(next.BattleRect("Jump").x, next.BattleRect("Attack").x);
    // The spells go with the strike, to the left hand's side.
    EXPECT_LT(next.BattleRect("FireBallButton").x, kCanvasWidth / 2);
}

TEST(ControlsLayout, ResetPutsEverythingBackAndCancelKeepsWhatWasSaved) {
    Game game;
    const std::vector<ControlSlot> authored = AuthoredControls(game.world.engine());
    ControlsLayoutEditor& editor = game.OpenLayoutMode();
    game.Drag(editor, Centre(editor.RectOf("Attack")), {700, 600});
    // Reset acts on the editor's copy; nothing is saved until OK is clicked.
    game.Click("Canvas/LayoutPanel/Toolbar/ResetLayoutButton");
    for (const ControlSlot& s : authored) EXPECT_TRUE(Near(editor.RectOf(s.name), s.authored)) << s.name;

    game.Drag(editor, Centre(editor.RectOf("Jump")), {700, 600});
    game.Click("Canvas/LayoutPanel/Toolbar/CloseButton");
    EXPECT_TRUE(game.Shown("Canvas/SettingsPanel"));
    game.Click("Canvas/SettingsPanel/ControlsLayoutButton");
    // The same editor still serves, because the menu scene was not left. Opening the panel again
    // starts from the saved places, and the cancelled drag is gone.
    EXPECT_TRUE(Near(editor.RectOf("Jump"), Authored(authored, "Jump")));
    // Neither the reset nor the cancelled drag has reached the saved places.
    EXPECT_TRUE(game.world.engine().Get<ControlsLayoutFile>().places().places.empty());
}

// One long session in which each gesture starts from the state the one before it left behind, so
// the steps cannot be reordered without working out the numbers again.
TEST(ControlsLayout, TwoFingersTheCornerTheWheelAndTheKeysResizeAndMove) {
    Game game;
    ControlsLayoutEditor& editor = game.OpenLayoutMode();
    // Move the strike into the open first, so that nothing clamps it.
    game.Drag(editor, Centre(editor.RectOf("Attack")), {900, 450});
    // A second finger joins and the two spread to one and a half times their distance.
    editor.SurfaceDown(1, {900, 450});
    // The fingers start 100 apart and end 150 apart, so the size becomes 150 * 1.5 = 225.
    editor.SurfaceDown(2, {1000, 450});
    editor.SurfaceMove(2, {1050, 450});
    EXPECT_FLOAT_EQ(editor.RectOf("Attack").h, 225.0f);
    // The first lifts; the other drags on.
    editor.SurfaceUp(1, {900, 450});
    // The remaining finger goes from 1050 to 1150, and those 100 units carry the centre from 900
    // to 1000. Lifting the first finger must not make the control jump.
    editor.SurfaceMove(2, {1150, 450});
    EXPECT_TRUE(Near(Centre(editor.RectOf("Attack")), (Vec2{1000, 450})));
    editor.SurfaceUp(2, {1150, 450});

    // The gold corner: dragged twice as far from the centre, twice the size (up to the largest).
    ASSERT_TRUE(game.Shown("Canvas/LayoutPanel/Handle"));
    const Rect r = editor.RectOf("Attack");
    const Vec2 corner{r.x + r.w, r.y + r.h};
    const Vec2 c = Centre(r);
    const Vec2 halfway = c + (corner - c) * 0.8f;
    // The corner is brought to 0.8 of its distance from the centre, so the size falls from 225 to
    // 180 while the centre stays put.
    game.Drag(editor, corner, halfway);
    EXPECT_NEAR(editor.RectOf("Attack").h, 225.0f * 0.8f, 0.01f);
    EXPECT_TRUE(Near(Centre(editor.RectOf("Attack")), c));

    // The wheel over a control picks it and resizes it.
    const Vec2 jump = Centre(editor.RectOf("Jump"));
    // A negative step shrinks, here by one factor of 1.1 from 150 to about 136.4, and the control
    // under the pointer becomes the selected one without a click.
    editor.SurfaceScroll(jump, -1.0f);
    EXPECT_EQ(editor.slots()[static_cast<size_t>(editor.selected())].name, "Jump");
    EXPECT_NEAR(editor.RectOf("Jump").h, 150.0f / 1.1f, 0.01f);

    // Keys: Tab picks the next control, the arrows move it, held on they keep moving.
    // The keys as the window has them: the key file, then the default layers.
    es::frontend::InputRouter keyboard(game.world.engine());
    keyboard.BindDefaultKeys();
    // An empty string means that the key file was read without a fault.
    ASSERT_EQ(keyboard.LoadKeyFile((DefaultAssetsDir() / "settings" / "keys.json").string()), "");
    // Press and release both come before the frame, so a tap too short to span a frame still has
    // to count.
    auto tap = [&](const char* key) {
        keyboard.KeyDown(key);
        keyboard.KeyUp(key);
        game.world.Step();
    };
    // A known starting choice, so that Tab has to arrive at index 1.
    editor.Select(0);
    tap("Tab");
    EXPECT_EQ(editor.selected(), 1);
    const Rect before = editor.RectOf(editor.slots()[1].name);
    tap("Up");
    tap("Up");
    // Heights grow upwards, so two taps on Up add two steps to y.
    EXPECT_FLOAT_EQ(editor.RectOf(editor.slots()[1].name).y, before.y + 2.0f * editor.moveStep);
    keyboard.KeyDown("Up");
    game.world.StepSeconds(1.0f);
    keyboard.KeyUp("Up");
    // Holding the key for a second must move the control over 200 units more, which shows that a
    // held key repeats and does not count as one tap.
    EXPECT_GT(editor.RectOf(editor.slots()[1].name).y, before.y + 2.0f * editor.moveStep + 200.0f);
    tap("=");
    EXPECT_NEAR(editor.RectOf(editor.slots()[1].name).h, before.h * editor.resizeStep, 0.01f);
    tap("H");
    // The mirror is switched in the editor's copy; this session is never saved.
    EXPECT_TRUE(editor.edited().leftHanded);
    // A tap on nothing lets go of the choice.
    editor.SurfaceDown(3, {960, 700});
    editor.SurfaceUp(3, {960, 700});
    EXPECT_EQ(editor.selected(), -1);
    // The resize handle belongs to the selected control and goes away with the selection.
    EXPECT_FALSE(game.Shown("Canvas/LayoutPanel/Handle"));
}

// Three runs on one store: the first writes progress, the second meets a broken layout file and
// saves a new one, the third finds both the new layout and the old progress.
TEST(ControlsLayout, ADamagedLayoutFileIsSetAsideAndTheProgressIsUntouched) {
    TempDir dir;
    const fs::path store = dir.path() / "progress.sqlite";
    const fs::path layout = dir.path() / "progress.layout.json";
    {
        Game game(store);
        keys::lvl.Set(game.world.store(), 17);
        keys::Crystals.Set(game.world.store(), 250.0f);
    }
    // The text breaks off in the middle of an entry. The unnamed stream closes at the end of this
    // statement, so the bytes are on disk before the next Game reads them.
    std::ofstream(layout) << "{\"format\": 1, \"controls\": {\"Attack\": {\"x\": 900,";
    std::vector<ControlSlot> authored;
    {
        Game game(store);
        authored = AuthoredControls(game.world.engine());
        game.Open(1);
        EXPECT_TRUE(Near(game.BattleRect("Attack"), Authored(authored, "Attack")));
        const std::vector<std::string>& problems = game.world.engine().Get<ControlsLayoutFile>().problems();
        // Must stop the test when empty, as the first problem is read right after.
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems[0].find(layout.string() + ": not valid JSON at line 1"), std::string::npos)
            << problems[0];
        EXPECT_EQ(keys::lvl.Get(game.world.store(), 0), 17);
        EXPECT_EQ(keys::Crystals.Get(game.world.store(), 0.0f), 250.0f);
        // The damaged bytes are kept under another name, and the layout mode says what happened.
        EXPECT_FALSE(fs::exists(layout));
        int aside = 0;
        // What follows the fixed part of the name is not predictable, so files are counted by
        // their beginning. One and only one shows that the bad file was moved once.
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with("progress.layout.json.corrupt-")) ++aside;
        EXPECT_EQ(aside, 1);
        ControlsLayoutEditor& editor = game.OpenLayoutMode();
        EXPECT_TRUE(game.Shown("Canvas/LayoutPanel/DamagedNotice"));
        game.Drag(editor, Centre(editor.RectOf("Attack")), {900, 500});
        // Saving writes a new file under the old name, which is free again since the damaged one
        // was moved away.
        game.Click("Canvas/LayoutPanel/Toolbar/OkButton");
    }
    Game next(store);
    // The file set aside is not looked at again, so the new run starts without a complaint.
    EXPECT_TRUE(next.world.engine().Get<ControlsLayoutFile>().problems().empty());
    next.Open(1);
    EXPECT_TRUE(Near(Centre(next.BattleRect("Attack")), (Vec2{900, 500})));
    EXPECT_EQ(keys::lvl.Get(next.world.store(), 0), 17);
}

// A file that was never written is the normal first start and must not be reported as a problem.
TEST(ControlsLayout, WithoutAFileTheControlsStandAsAuthoredAndAMemoryStoreKeepsTheLayoutForTheRun) {
    TempDir dir;
    {
        Game game(dir.path() / "progress.sqlite");
        const std::vector<ControlSlot> authored = AuthoredControls(game.world.engine());
        game.Open(1);
        for (const ControlSlot& s : authored)
            EXPECT_TRUE(Near(game.BattleRect(s.name), s.authored)) << s.name;
        EXPECT_TRUE(game.world.engine().Get<ControlsLayoutFile>().problems().empty());
    }
    Game memory;
    // An empty path stands for having no file, so OK has nothing to write and the places stay with
    // this Game's engine.
    EXPECT_TRUE(memory.world.engine().Get<ControlsLayoutFile>().path().empty());
    ControlsLayoutEditor& editor = memory.OpenLayoutMode();
    memory.Drag(editor, Centre(editor.RectOf("Attack")), {900, 500});
    memory.Click("Canvas/LayoutPanel/Toolbar/OkButton");
    // Opened in the same Game on purpose, because a second one would start without the layout.
    memory.Open(1);
    EXPECT_TRUE(Near(Centre(memory.BattleRect("Attack")), (Vec2{900, 500})));
}

// OK does two things, applying the places to the run and writing them. Here the writing fails
// while the applying must still hold.
TEST(ControlsLayout, ASaveThatFailsKeepsTheModeOpenSaysSoAndHoldsForTheRun) {
    TempDir dir;
    // A folder where the file should be: it can be neither read nor replaced, even by the superuser.
    fs::create_directories(dir.path() / "progress.layout.json");
    Game game(dir.path() / "progress.sqlite");
    ControlsLayoutEditor& editor = game.OpenLayoutMode();
    // A path that exists but cannot be read as a file is announced like a damaged layout, not
    // treated as absent.
    EXPECT_TRUE(game.Shown("Canvas/LayoutPanel/DamagedNotice"));
    game.Drag(editor, Centre(editor.RectOf("Attack")), {900, 500});
    game.Click("Canvas/LayoutPanel/Toolbar/OkButton");
    EXPECT_TRUE(game.Shown("Canvas/LayoutPanel"));
    EXPECT_TRUE(game.Shown("Canvas/LayoutPanel/SaveFailedNotice"));
    // The folder is left as it was, and the temporary file of the failed save is cleaned up.
    EXPECT_TRUE(fs::is_directory(dir.path() / "progress.layout.json"));
    EXPECT_FALSE(fs::exists(dir.path() / "progress.layout.json.tmp"));
    // Closing normally drops what was not saved, but these places were already accepted by OK, so
    // the battle below still shows them.
    game.Click("Canvas/LayoutPanel/Toolbar/CloseButton");
    game.Open(1);
    EXPECT_TRUE(Near(Centre(game.BattleRect("Attack")), (Vec2{900, 500})));
}

}  // namespace
