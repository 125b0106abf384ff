// The copy of the heroine: its region opens for a moment, it sounds, it goes.
#include <gtest/gtest.h>

#include "combat/MerixsCopyScript.h"
#include "support/GameFixtures.h"

using namespace es::platform;
using es::game::MerixsCopyScript;
using es::test::TestWorld;

namespace {

// The waits add up from the step that created the copy: its region is still open at 0.04 s and
// closed by 0.06 s, and the copy still exists at 0.24 s and is gone by 0.27 s.
TEST(MerixsCopyScriptTest, OpensItsRegionBrieflyAndRemovesItself) {
    TestWorld world;
    es::test::AddSounds(world);
    world.Step();
    Ref<GameObject> copy =
        world.scene().Instantiate(es::test::MerixsCopyTemplate(), {}, Rotation::Identity());
    auto* script = copy->GetComponent<MerixsCopyScript>();
    world.Step();  // created
    EXPECT_EQ(es::test::Sound(world, "BaseCopyAttack")->playCount(), 1);
    EXPECT_TRUE(script->AttackCol->enabled());
    world.StepSeconds(0.04f);
    EXPECT_TRUE(script->AttackCol->enabled());
    world.StepSeconds(0.02f);
    EXPECT_FALSE(script->AttackCol->enabled());
    world.StepSeconds(0.18f);
    EXPECT_NE(copy.get(), nullptr);
    world.StepSeconds(0.03f);
    // The Ref reads null once its object is destroyed, so one handle serves to check both survival
    // and removal.
    EXPECT_EQ(copy.get(), nullptr);
}

}  // namespace
