// The tutorial's skip: it marks the tutorial done and lets time run again.
#include <gtest/gtest.h>

#include "flow/GuideScript.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::GuideScript;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

TEST(GuideScriptTest, SkipMarksTheTutorialDoneAndRestartsTime) {
    // A panel may have frozen the game; "Guided" may hold anything a damaged store left.
    for (int before : {-1, 0, 2}) {
        TestWorld world;
        if (before >= 0) keys::Guided.Set(world.store(), before);
        GameObject* staff = world.Create("GuideStaff");
        staff->AddComponent<GuideScript>();
        world.Step();
        world.engine().SetTimeScale(0.0f);

        ASSERT_TRUE(InvokeEventCall({staff, "GuideScript", "Skip", {}}));
        EXPECT_EQ(keys::Guided.Get(world.store(), -1), 1) << before;
        EXPECT_EQ(world.engine().timeScale(), 1.0f) << before;
    }
}

}  // namespace
