// Timed removal, the fixed slant and the end of the dive.
#include <gtest/gtest.h>

#include "flow/DestroyInX.h"
#include "flow/NoRotation.h"
#include "flow/SetFalse.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::DestroyInX;
using es::game::NoRotation;
using es::game::SetFalse;
using es::test::TestWorld;

// Checks three small behaviours by building objects in a TestWorld, stepping it and reading the
// objects back: a timer that removes its own object, a rotation that takes no part of its
// parent's, and a component that rewrites a body and hides an object while it is enabled. Fields
// are set before the Step that first runs the component, so its first frame already sees the
// test's values.
TEST(DestroyInXTest, RemovesItsObjectTheGivenTimeAfterItIsCreated) {
    for (float delay : {1.0f, 0.3f}) {
        TestWorld world;
        world.Step();  // the clock is running before the object appears
        Ref<GameObject> spark = world.Create("HitEffect");
        auto* timer = spark->AddComponent<DestroyInX>();
        if (delay != 1.0f) timer->DestroyIn = delay;
        EXPECT_EQ(timer->DestroyIn, delay) << "1 s by default";
        world.Step();  // created
        // The two waits straddle the delay: for 0.3 s they end about 0.25 s and 0.35 s after
        // creation, so removal may be off by at most 0.05 s either way.
        world.StepSeconds(delay - 0.05f);
        EXPECT_NE(spark.get(), nullptr) << delay;
        world.StepSeconds(0.1f);
        EXPECT_EQ(spark.get(), nullptr) << delay;
    }
}

TEST(NoRotationTest, HoldsItsSlantWhateverItsParentDoes) {
    TestWorld world;
    GameObject* boss = world.Create("Boss");
    GameObject* flame = world.Create("Flame", boss);
    flame->AddComponent<NoRotation>();
    boss->transform().SetRotation({0.0f, 0.0f, 40.0f});
    world.Step();
    // Added to the parent's 40 degrees, a slant of -128 would read -88 here.
    EXPECT_NEAR(flame->transform().rotation().z, -128.0f, 1e-3f);
    EXPECT_EQ(flame->transform().rotation().x, 0.0f);
}

TEST(SetFalseTest, GivesTheBodyItsValuesBackAndPutsTheDiveAwayEveryFrame) {
    TestWorld world;
    GameObject* heroine = world.Create("Character");
    auto* body = heroine->AddComponent<Rigidbody2D>();
    body->mass = 500.0f;
    body->gravityScale = 200.0f;
    GameObject* dive = world.Create("AirAttack");
    GameObject* landing = world.Create("Landing");
    auto* end = landing->AddComponent<SetFalse>();
    end->rb = body;
    end->mass = 25.0f;
    end->gravity = 20.0f;
    end->setFalse = dive;
    end->SetEnabled(false);
    world.Step();
    EXPECT_EQ(body->mass, 500.0f) << "nothing until it is switched on";
    EXPECT_TRUE(dive->activeSelf());

    end->SetEnabled(true);
    world.Step();
    EXPECT_EQ(body->mass, 25.0f);
    EXPECT_EQ(body->gravityScale, 20.0f);
    EXPECT_FALSE(dive->activeSelf());
    // Undoes two of the effects by hand; a component that acted only when enabled would leave them
    // undone.
    dive->SetActive(true);
    body->gravityScale = 200.0f;
    world.Step();
    EXPECT_FALSE(dive->activeSelf()) << "again while it stays on";
    EXPECT_EQ(body->gravityScale, 20.0f);
}
