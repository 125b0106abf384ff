// The heroine's body after her battle: it closes the level around it, puts up the
// game-over panel three seconds later, settles, and takes her place when the
// game-over panel comes up over her.
#include <gtest/gtest.h>

#include "combat/Damage.h"
#include "flow/CharacherFlesh.h"
#include "flow/FleshStable.h"
#include "flow/HeroineFlesh.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PlatformerController.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Rendering.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::CharacherFlesh;
using es::game::Damage;
using es::game::FleshStable;
using es::game::HeroineFlesh;
using es::test::TestWorld;

// Covers what happens around the heroine's body in three separate parts. One component closes the
// level in its first frame and swaps the battle's display for the game-over panel after three
// seconds; another strips the body of its physics after the same time; a third stands on the
// living heroine and swaps her for the body once the panel is active. The delays are tested by
// stepping to just short of the limit and then just past it.
TEST(CharacherFleshTest, ClosesTheLevelAtOnceAndEndsTheBattleOnScreenThreeSecondsLater) {
    TestWorld world;
    // The objects start in the opposite state to the one expected at the end, so that a passing
    // check means the component changed it.
    auto make = [&](const char* name, bool active) {
        GameObject* go = world.Create(name);
        go->SetActive(active);
        return go;
    };
    GameObject* floor = make("InvisPlat", false);
    GameObject* killAll = make("KillAll", false);
    // The holes get destroyed, so they are held by Ref, which then reads as null; a plain pointer
    // would dangle. The other objects are only switched on or off.
    Ref<GameObject> hole1 = make("Hole1", true);
    Ref<GameObject> hole2 = make("Hole2", true);
    GameObject* gameOver = make("GameOverPanel", false);
    GameObject* pause = make("PauseButton", true);
    GameObject* distance = make("RunStats", true);
    GameObject* coins = make("Coins", true);
    world.Step();

    auto* flesh = world.Create("CharacterFlesh")->AddComponent<CharacherFlesh>();
    flesh->InvisPlat = floor;
    flesh->KillAll = killAll;
    flesh->Hole1 = hole1.get();
    flesh->Hole2 = hole2.get();  // Hole3 left unset: skipped
    flesh->GameOver = gameOver;
    flesh->pause = pause;
    flesh->distance = distance;
    flesh->coins = coins;
    world.Step();
    EXPECT_TRUE(floor->activeSelf());
    EXPECT_TRUE(killAll->activeSelf());
    EXPECT_EQ(hole1.get(), nullptr);
    EXPECT_EQ(hole2.get(), nullptr);
    EXPECT_FALSE(gameOver->activeSelf());

    // Still short of three seconds, even with the single frame run above; the further 0.1 takes
    // the time past them.
    world.StepSeconds(2.95f);
    EXPECT_FALSE(gameOver->activeSelf());
    EXPECT_TRUE(coins->activeSelf());
    world.StepSeconds(0.1f);
    EXPECT_TRUE(gameOver->activeSelf());
    for (GameObject* hidden : {pause, distance, coins}) EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
}

// The component is told which collider to remove through its col field; the rigid body it finds
// without being given one.
TEST(FleshStableTest, LosesItsBodyAndColliderThreeSecondsAfterItAppears) {
    TestWorld world;
    GameObject* body = world.Create("CharacterFlesh");
    // Nothing lies under the body here, so gravity is turned off to keep it from falling.
    body->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
    auto* box = body->AddComponent<BoxCollider2D>();
    body->AddComponent<FleshStable>()->col = box;
    world.Step();
    world.StepSeconds(2.9f);
    EXPECT_NE(body->GetComponent<Rigidbody2D>(), nullptr);
    world.StepSeconds(0.15f);
    EXPECT_EQ(body->GetComponent<Rigidbody2D>(), nullptr);
    // Looked up afresh through the object, because the pointer in box is no longer good once the
    // collider is gone.
    EXPECT_EQ(body->GetComponent<BoxCollider2D>(), nullptr);
    EXPECT_TRUE(body->activeSelf()) << "the body itself stays where it lies";
}

// The heroine needs a figure, a child with a figure of its own, a controller and a Damage that
// knows the panel, since the swap touches or reads each of these.
TEST(HeroineFleshTest, HerBodyTakesHerPlaceOnlyOnceTheGameOverPanelComesUpOverHer) {
    TestWorld world;
    GameObject* panel = world.Create("GameOverPanel");
    panel->SetActive(false);
    GameObject* body = world.Create("CharacterFlesh");
    body->SetActive(false);
    GameObject* heroine = world.Create("Character");
    heroine->transform().SetPosition({120.0f, 8.0f, 0.0f});
    auto* figure = heroine->AddComponent<SpriteRenderer>();
    auto* hood = world.Create("Hood", heroine)->AddComponent<SpriteRenderer>();
    auto* controller = heroine->AddComponent<PlatformerController>();
    controller->facingRight = false;  // the controller turns her figure to face left
    auto* damage = heroine->AddComponent<Damage>();
    damage->GameOver = panel;
    auto* stage = heroine->AddComponent<HeroineFlesh>();
    stage->flesh = body;
    world.Step();

    damage->killed = true;  // lying dead, the revive still on offer
    // Several frames, to show that being killed is not enough by itself: while the panel is down
    // she may still be revived, and her figure has to stay.
    world.Step(5);
    EXPECT_FALSE(stage->laid());
    EXPECT_TRUE(figure->enabled());

    panel->SetActive(true);
    world.Step();
    EXPECT_TRUE(stage->laid());
    EXPECT_TRUE(body->activeSelf());
    EXPECT_FLOAT_EQ(body->transform().position().x, 120.0f);
    // A negative horizontal scale mirrors the body, which matches the heroine facing left.
    EXPECT_LT(body->transform().localScale().x, 0.0f) << "facing her way";
    EXPECT_FALSE(figure->enabled());
    // The renderer on the child is hidden too; otherwise the hood would float above the body.
    EXPECT_FALSE(hood->enabled());
    EXPECT_FALSE(controller->useInput) << "nothing steers her any more";
}
