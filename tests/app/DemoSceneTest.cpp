// The demo scene plays through its on-screen buttons, the same ones the
// window's mouse, fingers and keys press.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/data/AssetDb.h"
#include "platform/presentation/Audio.h"
#include "platform/physics/PlatformerController.h"
#include "platform/scene/Scene.h"
#include "platform/data/SceneLoader.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace es::app {
namespace {

using platform::GameObject;

// GoogleTest builds a new fixture for each test, so every test starts with a freshly loaded scene
// and the heroine at rest.
class DemoSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world_.engine().Get<platform::AssetDb>().SetAssetsDir(ES_ASSETS_DIR);
        platform::SceneLoadResult result =
            platform::SceneLoader(world_.engine())
                .LoadFile(std::filesystem::path(ES_ASSETS_DIR) / "scenes" / "demo.json");
        // A fatal failure in SetUp keeps the test body from running on a missing scene. The empty
        // check guards front(), which needs at least one error.
        ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "no scene" : result.errors.front());
        world_.engine().SetScene(std::move(result.scene));
        // Looked up after the scene has moved into the engine. The pointer is borrowed, so it must
        // not be used once that scene is replaced.
        heroine_ = world_.scene().Find("Character");
        ASSERT_NE(heroine_, nullptr);
        world_.Step(60);  // she settles on the ground
    }
    GameObject* Ui(const char* path) { return world_.scene().Find(path); }
    float x() const { return heroine_->transform().position().x; }
    float y() const { return heroine_->transform().position().y; }

    test::TestWorld world_;
    GameObject* heroine_ = nullptr;
};

TEST_F(DemoSceneTest, TheHeroineStandsOnTheGround) {
    auto* legs = heroine_->GetComponent<platform::PlatformerController>();
    ASSERT_NE(legs, nullptr);
    EXPECT_TRUE(legs->grounded);
    EXPECT_NEAR(y(), -1.5f, 0.2f);
}

TEST_F(DemoSceneTest, HoldingTheArrowButtonsWalksHerAndTurnsHerRound) {
    const float start = x();
    ASSERT_TRUE(platform::PressButton(Ui("Canvas/Right")));
    world_.Step(30);
    // No step follows the release before x is read, so the distance comes from exactly the 30 held
    // steps.
    platform::ReleaseButton(Ui("Canvas/Right"), false);
    EXPECT_GT(x(), start + 1.5f);
    EXPECT_GT(heroine_->transform().lossyScale().x, 0.0f);

    // Measuring from the turning point makes the leftward check independent of how far she walked
    // right.
    const float there = x();
    ASSERT_TRUE(platform::PressButton(Ui("Canvas/Left")));
    world_.Step(30);
    platform::ReleaseButton(Ui("Canvas/Left"), false);
    EXPECT_LT(x(), there - 1.5f);
    EXPECT_LT(heroine_->transform().lossyScale().x, 0.0f);  // facing left: drawn mirrored
}

TEST_F(DemoSceneTest, TheJumpButtonLiftsHerAndSheLandsAgain) {
    const float ground = y();
    ASSERT_TRUE(platform::ClickButton(Ui("Canvas/Jump")));
    float top = ground;
    // Stepping one frame at a time catches the peak; a single Step(30) would show only the height
    // at the end.
    for (int i = 0; i < 30; ++i) {
        world_.Step();
        top = std::max(top, y());
    }
    EXPECT_GT(top, ground + 0.5f);
    world_.Step(120);
    EXPECT_NEAR(y(), ground, 0.1f);
}

TEST_F(DemoSceneTest, StrikeSoundsAndTheFireButtonIsOff) {
    ASSERT_TRUE(platform::ClickButton(Ui("Canvas/Attack")));
    // No step runs after the click, so the click itself must start the sound, and exactly once.
    EXPECT_EQ(world_.scene().Find("ButtonSound")->GetComponent<platform::AudioSource>()->playCount(), 1);
    EXPECT_FALSE(platform::ClickButton(Ui("Canvas/FireBallButton")));  // shown greyed out
    EXPECT_EQ(world_.scene().Find("FireBall")->GetComponent<platform::AudioSource>()->playCount(), 0);
}

}  // namespace
}  // namespace es::app
