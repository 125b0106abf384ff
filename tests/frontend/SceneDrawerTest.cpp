/*
 * Checks SceneDrawer by drawing small scenes into an in-memory surface and reading single pixels
 * back. The fixture builds a chain of surface, renderer, text cache and drawer, plus a world
 * holding one camera, and TearDown undoes that chain from the far end. A test places objects
 * through Sprite or Widget, calls Draw, then samples the picture in window, world or canvas
 * coordinates. Draw has to come before sampling, because AtWorld relies on the viewport the drawer
 * holds after drawing. The last test exercises TextCache alone, with a renderer of its own.
 */
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>

#include "frontend/SceneDrawer.h"
#include "frontend/TextCache.h"
#include "platform/presentation/Rendering.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace es::frontend {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Vec3;

// 320 x 180 is exactly 16:9, so at the default size the picture fills the window without bars and
// the world origin lands on pixel (160, 90).
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// Draws into a plain surface with SDL's software renderer: no window, no display.
class SceneDrawerTest : public ::testing::Test {
  protected:
    // A failed ASSERT leaves SetUp early and skips the test body, but TearDown still runs, so it
    // must cope with whatever was not yet created.
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        text_ = std::make_unique<TextCache>(renderer_, kDefaultFontPath);
        drawer_ = std::make_unique<SceneDrawer>(renderer_, *text_);

        // Orthographic size 5 at 180 pixels high: 18 pixels a unit, the camera at the origin.
        GameObject* camera = world_.Create("Main Camera");
        auto* c = camera->AddComponent<platform::Camera>();
        // This is half the height of the view: 10 units high and about 17.8 wide, so world x from
        // -8.9 to 8.9 is visible.
        c->orthographicSize = 5.0f;
        c->backgroundColor = kSky;
        world_.Spawn(camera);
    }
    // The order matters: the drawer was given the text cache, cached textures belong to the
    // renderer, and the renderer draws on the surface. Fonts also have to be closed before
    // TTF_Quit.
    void TearDown() override {
        drawer_.reset();
        text_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        TTF_Quit();
    }

    // The returned component stays live in the scene, so a test can change it after the spawn and
    // the next Draw shows the change.
    platform::SpriteRenderer* Sprite(const std::string& name, Vec3 position, Vec3 size, Color color) {
        GameObject* go = world_.Create(name);
        go->transform().SetLocalPosition(position);
        auto* s = go->AddComponent<platform::SpriteRenderer>();
        s->size = size;
        s->color = color;
        world_.Spawn(go);
        return s;
    }

    // Width and height are the window size told to the drawer; they may be smaller than the
    // surface, which keeps its 320 x 180 pixels. The flush carries out queued render commands, so
    // the surface holds the finished picture.
    void Draw(int width = kWidth, int height = kHeight) {
        drawer_->Draw(world_.scene(), width, height);
        SDL_RenderFlush(renderer_);
    }

    // The colour at window pixel (x, y), as bytes.
    SDL_Color At(int x, int y) {
        // If the read fails, p stays 0 and the caller gets black alongside the failed expectation.
        Uint32 p = 0;
        const SDL_Rect r{x, y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4), 0) << SDL_GetError();
        // ARGB8888 keeps red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, and each cast
        // drops the higher bits. 0xFF3366CC gives 51, 102, 204. Alpha is not read but set to 255.
        return {static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p), 255};
    }
    // The window pixel of a world point.
    SDL_Color AtWorld(float x, float y) {
        // With the default camera (0.9, 0.9) maps to 160 + 16.2 and 90 - 16.2, which the casts cut
        // down to pixel (176, 73).
        const platform::Vec2 s = drawer_->viewport().WorldToScreen({x, y});
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    // Compares colour channels only and ignores alpha. The small tolerance absorbs rounding when
    // float colours become bytes.
    static bool Same(SDL_Color a, SDL_Color b, int tolerance = 2) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

    static constexpr Color kSky{0.2f, 0.4f, 0.8f, 1.0f};
    // kSky in bytes: 0.2, 0.4 and 0.8 times 255. Change both together.
    static constexpr SDL_Color kSkyBytes{51, 102, 204, 255};
    static constexpr SDL_Color kRed{255, 0, 0, 255};
    static constexpr SDL_Color kGreen{0, 255, 0, 255};
    static constexpr SDL_Color kBlack{0, 0, 0, 255};

    test::TestWorld world_;
    // Raw SDL handles owned by the fixture; they start null so that TearDown can tell which ones
    // were made.
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<SceneDrawer> drawer_;
};

TEST_F(SceneDrawerTest, SpritesAreColouredShapesWhereTheCameraSeesThem) {
    // The box reaches 1 unit from the origin, 18 pixels each way, so it covers columns 142 to 178.
    // The sample at 1.2 falls on column 181, just past the edge.
    Sprite("Box", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    auto* ball = Sprite("Ball", {4.0f, 2.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
    ball->shape = platform::SpriteShape::Circle;
    Draw();
    EXPECT_TRUE(Same(At(160, 90), kRed));          // the box sits at the centre
    EXPECT_TRUE(Same(AtWorld(0.9f, 0.9f), kRed));  // and is 2 units wide
    EXPECT_TRUE(Same(AtWorld(1.2f, 0.0f), kSkyBytes));
    EXPECT_TRUE(Same(AtWorld(4.0f, 2.0f), kGreen));
    // This point is 0.9 off the centre on both axes, a distance of about 1.27 against a radius of
    // 1. The next sample is 0.9 off on one axis only and so lies inside.
    EXPECT_TRUE(Same(AtWorld(4.9f, 2.9f), kSkyBytes));  // a circle leaves its corners empty
    EXPECT_TRUE(Same(AtWorld(4.9f, 2.0f), kGreen));
}

// The box at x = 10 lies outside the default view, so it can only appear at the centre if the
// drawer uses the camera's current position.
TEST_F(SceneDrawerTest, TheViewFollowsTheMainCamera) {
    Sprite("Box", {10.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    world_.scene().Find("Main Camera")->transform().SetLocalPosition({10.0f, 0.0f, -10.0f});
    world_.scene().Find("Main Camera")->GetComponent<platform::Camera>()->orthographicSize = 2.0f;
    Draw();
    EXPECT_TRUE(Same(At(160, 90), kRed));
    // Orthographic size 2: 45 pixels a unit, so the 2-unit box spans 90 pixels.
    EXPECT_TRUE(Same(At(160 + 40, 90), kRed));
    EXPECT_TRUE(Same(At(160 + 50, 90), kSkyBytes));
}

// The front sprite is created first, so drawing in plain scene order would cover it with the
// larger one. At x = 1.5 only the back sprite reaches, since the front one ends at 1.
TEST_F(SceneDrawerTest, HigherSortingOrderDrawsOnTopWhateverTheSceneOrder) {
    auto* front = Sprite("Front", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
    front->sortingOrder = 5;
    Sprite("Back", {0.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    Draw();
    EXPECT_TRUE(Same(At(160, 90), kGreen));
    EXPECT_TRUE(Same(AtWorld(1.5f, 0.0f), kRed));
}

// The bar reaches 3 units along its length but only 0.3 across, so a quarter turn swaps which of
// the two sample points it covers. The second Draw also has to repaint the background, or the old
// bar would still show at (2.5, 0).
TEST_F(SceneDrawerTest, RotationTurnsTheShapeAboutItsCentre) {
    auto* bar = Sprite("Bar", {0.0f, 0.0f, 0.0f}, {6.0f, 0.6f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    Draw();
    EXPECT_TRUE(Same(AtWorld(2.5f, 0.0f), kRed));
    EXPECT_TRUE(Same(AtWorld(0.0f, 2.5f), kSkyBytes));
    bar->transform().SetLocalRotation({0.0f, 0.0f, 90.0f});
    Draw();
    EXPECT_TRUE(Same(AtWorld(2.5f, 0.0f), kSkyBytes));
    EXPECT_TRUE(Same(AtWorld(0.0f, 2.5f), kRed));
}

TEST_F(SceneDrawerTest, ANegativeXScaleOrTheFlagTurnsTheHeroineAround) {
    auto* heroine = Sprite("Character", {0.0f, 0.0f, 0.0f}, {4.0f, 8.0f, 0.0f}, {0.3f, 0.2f, 0.6f, 1.0f});
    heroine->sprite = "heroine";
    // Her staff is held on the side she faces: 0.62 of her width out from the centre.
    auto staffSide = [&](float side) { return AtWorld(side * 0.62f * 4.0f, -1.0f); };
    Draw();
    // The staff's colour is taken from the first picture instead of being written down, so the
    // test does not depend on the exact art.
    const SDL_Color staff = staffSide(1.0f);
    EXPECT_FALSE(Same(staff, kSkyBytes));
    EXPECT_TRUE(Same(staffSide(-1.0f), kSkyBytes));

    heroine->transform().SetLocalScale({-1.0f, 1.0f, 1.0f});
    Draw();
    EXPECT_TRUE(Same(staffSide(-1.0f), staff));
    EXPECT_TRUE(Same(staffSide(1.0f), kSkyBytes));

    heroine->flipX = true;  // flag and scale together face right again
    Draw();
    EXPECT_TRUE(Same(staffSide(1.0f), staff));
}

TEST_F(SceneDrawerTest, HiddenAndSwitchedOffSpritesAreNotDrawn) {
    auto* a = Sprite("A", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    auto* b = Sprite("B", {4.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    // Two separate switches are covered: the first turns off the whole object, the second only the
    // renderer component on an object that stays active.
    a->gameObject().SetActive(false);
    b->SetEnabled(false);
    Draw();
    EXPECT_TRUE(Same(AtWorld(0.0f, 0.0f), kSkyBytes));
    EXPECT_TRUE(Same(AtWorld(4.0f, 0.0f), kSkyBytes));
}

TEST_F(SceneDrawerTest, AWiderWindowGetsBlackBarsAndTheSameView) {
    Sprite("Box", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    // The bars are about 53 pixels wide, so columns 10 and 310 are black while column 60 is just
    // inside the picture. The view is still 10 units high, now at 12 pixels a unit.
    Draw(kWidth, 120);  // 320 x 120: the picture is 213 x 120 in the middle
    EXPECT_TRUE(Same(At(10, 60), kBlack));
    EXPECT_TRUE(Same(At(310, 60), kBlack));
    EXPECT_TRUE(Same(At(60, 60), kSkyBytes));
    EXPECT_TRUE(Same(At(160, 60), kRed));
    EXPECT_TRUE(Same(At(160, 150), kBlack));  // below the window's 120 rows nothing is drawn
}

// Adds interface widgets to the scene fixture. Tests build all their widgets first and then spawn
// canvas_ once, which brings its children in with it.
class SceneDrawerUiTest : public SceneDrawerTest {
  protected:
    // A widget at canvas (x, y), w x h, on the canvas root.
    GameObject* Widget(const std::string& name, float x, float y, float w, float h) {
        // The canvas is made on the first call, so all widgets of one test share a single root.
        if (!canvas_) {
            canvas_ = world_.Create("Canvas");
            canvas_->AddComponent<platform::Canvas>();
        }
        GameObject* go = world_.Create(name, canvas_);
        auto* rect = go->AddComponent<platform::UiRect>();
        // Anchored at the canvas's bottom left, the position is the widget's lower left corner:
        // 600, 480 with size 600 x 120 covers x 600 to 1200 and y 480 to 600.
        rect->AnchorAt(0.0f, 0.0f);
        rect->position = {x, y, 0.0f};
        rect->size = {w, h, 0.0f};
        return go;
    }
    // Window pixel of a canvas point (320 x 180 shows the canvas at 1/6).
    SDL_Color AtCanvas(float x, float y) {
        // Canvas y grows upwards and window y downwards, hence the subtraction: (700, 540) becomes
        // pixel (116, 90). This holds only for a Draw at the default size.
        return At(static_cast<int>(x / 6.0f), static_cast<int>(180.0f - y / 6.0f));
    }
    GameObject* canvas_ = nullptr;
};

TEST_F(SceneDrawerUiTest, ImagesFillFromTheirSideOverTheWorld) {
    // Larger than the whole view, so red shows wherever the interface leaves the world uncovered.
    Sprite("Box", {0.0f, 0.0f, 0.0f}, {20.0f, 20.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    GameObject* bar = Widget("HealthBar", 600.0f, 480.0f, 600.0f, 120.0f);
    auto* image = bar->AddComponent<platform::Image>();
    image->color = {0.0f, 1.0f, 0.0f, 1.0f};
    image->fill = platform::ImageFill::LeftToRight;
    // Half of 600 fills x from 600 to 900; the samples at 700 and 1100 lie on either side of that
    // edge.
    image->SetFillAmount(0.5f);
    world_.Spawn(canvas_);
    Draw();
    EXPECT_TRUE(Same(AtCanvas(700.0f, 540.0f), kGreen));
    EXPECT_TRUE(Same(AtCanvas(1100.0f, 540.0f), kRed));  // the empty half shows the world
}

TEST_F(SceneDrawerUiTest, ButtonsThatCannotBePressedAreTinted) {
    GameObject* go = Widget("FireBall", 300.0f, 300.0f, 300.0f, 300.0f);
    auto* image = go->AddComponent<platform::Image>();
    image->color = {1.0f, 1.0f, 1.0f, 1.0f};
    auto* button = go->AddComponent<platform::Button>();
    world_.Spawn(canvas_);
    Draw();
    const SDL_Color usable = AtCanvas(450.0f, 450.0f);
    EXPECT_TRUE(Same(usable, SDL_Color{255, 255, 255, 255}));
    button->interactable = false;
    Draw();
    const SDL_Color off = AtCanvas(450.0f, 450.0f);
    // Only a darker red channel is required, so the tint can be adjusted without touching the
    // test. The check against the sky makes sure the button is still drawn.
    EXPECT_LT(off.r, usable.r);
    EXPECT_FALSE(Same(off, kSkyBytes));
}

TEST_F(SceneDrawerUiTest, SlidersShowTheirValue) {
    GameObject* go = Widget("Volume", 0.0f, 0.0f, 1200.0f, 120.0f);
    auto* slider = go->AddComponent<platform::Slider>();
    // Unlike the button above, a slider that is not interactable is expected to keep its own
    // colours untinted.
    slider->interactable = false;
    slider->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    slider->fillColor = {0.0f, 1.0f, 0.0f, 1.0f};
    // A quarter of 1200 fills the first 300 canvas units, so 200 is in the fill and 600 in the
    // background.
    slider->SetValue(0.25f);
    world_.Spawn(canvas_);
    Draw();
    EXPECT_TRUE(Same(AtCanvas(200.0f, 60.0f), kGreen));
    EXPECT_TRUE(Same(AtCanvas(600.0f, 60.0f), kBlack));
}

TEST_F(SceneDrawerUiTest, TextsInLatinAndCyrillicAreRenderedOnceAndReused) {
    // Without a loaded font no text could be drawn, so the later counts would mean nothing.
    ASSERT_EQ(text_->error(), "");
    GameObject* go = Widget("Label", 0.0f, 800.0f, 1920.0f, 200.0f);
    auto* label = go->AddComponent<platform::Text>();
    label->text = "Рівень 5";
    label->fontSize = 150.0f;
    label->color = {1.0f, 1.0f, 0.0f, 1.0f};
    GameObject* floating = world_.Create("Damage");
    auto* worldText = floating->AddComponent<platform::WorldText>();
    worldText->text = "-24!";
    worldText->fontSize = 2.0f;
    world_.Spawn(canvas_);
    // The world text is not under the canvas and needs a spawn of its own.
    world_.Spawn(floating);
    Draw();
    // One cache entry for each of the two strings.
    EXPECT_EQ(text_->size(), 2u);
    const uint64_t renders = text_->renders();
    EXPECT_EQ(renders, 2u);
    // Yellow glyph pixels somewhere in the label's row.
    int yellow = 0;
    // The label covers canvas y 800 to 1000, about window rows 13 to 47. The blue limit keeps out
    // the sky, whose blue is 204.
    for (int x = 0; x < kWidth; ++x)
        for (int y = 15; y < 50; ++y) {
            const SDL_Color c = At(x, y);
            if (c.r > 200 && c.g > 200 && c.b < 80) ++yellow;
        }
    EXPECT_GT(yellow, 20);
    for (int i = 0; i < 5; ++i) Draw();
    EXPECT_EQ(text_->renders(), renders);  // steady labels are not rendered again
    label->text = "Уровень 6";
    Draw();
    // Only the changed label is rendered anew; the world text still comes from the cache.
    EXPECT_EQ(text_->renders(), renders + 1);
}

// Both boxes are 600 canvas units wide, 100 window pixels, far too narrow for the sentence at font
// size 60. The tall box must wrap it and the short one must shrink it.
TEST_F(SceneDrawerUiTest, LongTextsBreakIntoLinesOrShrinkToStayInTheirBox) {
    const char* kLong = "Fire rain falls on every knight within reach";
    auto label = [&](const char* name, float y, float h) {
        auto* t = Widget(name, 0.0f, y, 600.0f, h)->AddComponent<platform::Text>();
        t->text = kLong;
        t->fontSize = 60.0f;
        t->color = {1.0f, 1.0f, 0.0f, 1.0f};
    };
    label("Tall", 0.0f, 600.0f);     // window rows 80..180, columns 0..100
    label("Short", 900.0f, 120.0f);  // window rows 10..30: no room for a second line
    world_.Spawn(canvas_);
    Draw();
    // Counts yellowish pixels, leaving out x1 and y1. The limits are looser than in the test
    // above, so partly blended glyph edges count: 60 percent yellow over the sky is about (173,
    // 194, 82).
    auto yellowIn = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const SDL_Color c = At(x, y);
                if (c.r > 150 && c.g > 150 && c.b < 100) ++n;
            }
        return n;
    };
    // Several lines in the tall box, none outside its columns.
    EXPECT_GT(yellowIn(0, 101, 80, 118), 10);
    EXPECT_GT(yellowIn(0, 101, 142, 180), 10);
    EXPECT_EQ(yellowIn(102, kWidth, 80, 180), 0);
    // One shrunk line in the short box.
    EXPECT_GT(yellowIn(0, 101, 10, 31), 10);
    EXPECT_EQ(yellowIn(102, kWidth, 0, 40), 0);
}

TEST(TextCache, DropsTextsNoLongerShown) {
    ASSERT_EQ(TTF_Init(), 0);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        // The inner block destroys the caches, with their textures and fonts, before the renderer
        // and SDL_ttf go away.
        TextCache cache(renderer, kDefaultFontPath);
        EXPECT_NE(cache.Get("+12", 20), nullptr);
        EXPECT_EQ(cache.Get("", 20), nullptr);
        EXPECT_NE(cache.Get("+12", 100000), nullptr);  // sizes are clamped, not refused
        // Text and size together make an entry: "+12" counts twice and the empty string adds
        // nothing.
        EXPECT_EQ(cache.size(), 2u);
        // The 120 frames beyond kKeepFrames leave room, so the test does not insist on the exact
        // frame at which an entry goes.
        for (uint64_t i = 0; i < TextCache::kKeepFrames + 120; ++i) cache.EndFrame();
        EXPECT_EQ(cache.size(), 0u);

        // A font that cannot be opened does not stop construction; the error names the path and
        // Get returns null.
        TextCache missing(renderer, "/no/such/font.ttf");
        EXPECT_NE(missing.error().find("/no/such/font.ttf"), std::string::npos);
        EXPECT_EQ(missing.Get("text", 20), nullptr);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    TTF_Quit();
}

}  // namespace
}  // namespace es::frontend
