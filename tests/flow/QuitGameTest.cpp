// The quit button only raises the program's quit request; the runner acts on it.
#include <gtest/gtest.h>

#include "flow/QuitGame.h"
#include "platform/services/QuitRequest.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::QuitGame;
using es::test::TestWorld;

TEST(QuitGameTest, QuitRaisesTheRequestAndLeavesTheSceneRunning) {
    TestWorld world;
    GameObject* host = world.Create("Menu");
    host->AddComponent<QuitGame>();
    world.Step();
    EXPECT_FALSE(world.engine().Get<QuitRequest>().requested());

    ASSERT_TRUE(InvokeEventCall({host, "QuitGame", "Quit", {}}));
    EXPECT_TRUE(world.engine().Get<QuitRequest>().requested());
    world.Step();
    EXPECT_NE(world.engine().scene(), nullptr);
}
