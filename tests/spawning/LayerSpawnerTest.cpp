// A scenery layer fades out while the heroine stands in its zone and back in
// when she leaves; nothing else passing through touches it.
#include <gtest/gtest.h>

#include "flow/FadeIn.h"
#include "flow/FadeOut.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Rendering.h"
#include "spawning/LayerSpawner.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::FadeIn;
using es::game::FadeOut;
using es::game::LayerSpawner;
using es::test::TestWorld;

namespace {

// Handed to each stepping call below, so a frame advances the game by one fixed physics step.
constexpr float kDt = Time::kFixedDeltaTime;

// gtest builds a new fixture for each test, so the fades and alpha one test leaves behind never
// reach the next.
class LayerSpawnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        layer = world.Create("Thicket");
        sprite = layer->AddComponent<SpriteRenderer>();
        fadeIn = layer->AddComponent<FadeIn>();
        fadeIn->faded = true;  // heads for its maximum: fully shown
        fadeOut = layer->AddComponent<FadeOut>();
        fadeOut->R = fadeOut->G = fadeOut->B = 1.0f;
        // The layer starts shown with only its fade-in enabled; entering the zone has to swap the
        // two, which is what the tests read back.
        fadeOut->SetEnabled(false);

        GameObject* zone = world.Create("ThicketZone");
        auto* box = zone->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        // Reaches 20 to each side of the zone's centre; with a walker's half width of 1, contact
        // across needs them within 21, so -100 and 100 are both well outside.
        box->size = {40.0f, 30.0f, 0.0f};
        zone->AddComponent<LayerSpawner>()->LayerToSpawn = layer;

        heroine = Walker("Character", "Player");
        world.Step(1, kDt);
    }
    GameObject* Walker(const char* name, const char* tag) {
        GameObject* go = world.Create(name);
        go->SetTag(tag);
        go->transform().SetPosition({-100.0f, 0.0f, 0.0f});
        // Without gravity a walker stays at the height it was put at, even over the one second the
        // heroine waits inside.
        go->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
        go->AddComponent<BoxCollider2D>()->size = {2.0f, 4.0f, 0.0f};
        return go;
    }
    // Moves by teleport, then steps the world so that physics can notice the new overlap; the
    // default 0.05 s is only long enough for the switch, not for judging a finished fade.
    void Put(GameObject* go, float x, float seconds = 0.05f) {
        go->transform().SetPosition({x, 0.0f, 0.0f});
        world.StepSeconds(seconds, kDt);
    }

    TestWorld world;
    GameObject* layer = nullptr;
    SpriteRenderer* sprite = nullptr;
    FadeIn* fadeIn = nullptr;
    FadeOut* fadeOut = nullptr;
    GameObject* heroine = nullptr;
};

}  // namespace

TEST_F(LayerSpawnerTest, FadesOutWhileTheHeroineIsInsideAndBackInWhenSheLeaves) {
    EXPECT_EQ(sprite->color.a, 1.0f);
    Put(heroine, 0.0f);
    EXPECT_TRUE(fadeOut->enabled());
    EXPECT_FALSE(fadeIn->enabled());
    world.StepSeconds(1.0f, kDt);
    EXPECT_LT(sprite->color.a, 0.01f) << "gone while she stands behind it";

    Put(heroine, 100.0f);
    EXPECT_FALSE(fadeOut->enabled());
    EXPECT_TRUE(fadeIn->enabled());
    world.StepSeconds(1.0f, kDt);
    EXPECT_GT(sprite->color.a, 0.99f) << "back once she is out";
    // The fade back in must also stop at full alpha and not run past it.
    EXPECT_LE(sprite->color.a, 1.0f);
}

TEST_F(LayerSpawnerTest, AnEnemyWalkingThroughLeavesTheLayerAsItIs) {
    GameObject* knight = Walker("Knight", "Enemy");
    world.Step(1, kDt);
    // The heroine is still at -100, so the knight is alone in the zone, and for ten times the
    // default stay.
    Put(knight, 0.0f, 0.5f);
    EXPECT_FALSE(fadeOut->enabled());
    EXPECT_EQ(sprite->color.a, 1.0f);
}
