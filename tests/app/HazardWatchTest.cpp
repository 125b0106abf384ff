// The pilot's watch on enemy blasts and mines follows the scene's roots from
// frame to frame; whatever the scene does to them in between (roots made,
// destroyed, moved under another object and back, components added and taken
// away), it answers as a fresh look over the roots would, first root first.
#include <gtest/gtest.h>

#include "app/HazardWatch.h"
#include "enemies/MobExplosionDmg.h"
#include "enemies/MobMineExplosionSpawn.h"
#include "platform/physics/Collider2D.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::app::HazardWatch;
using es::test::TestWorld;

namespace {

struct HazardWatchTest : ::testing::Test {
    TestWorld world;
    HazardWatch watch;
    const Vec3 at{0.0f, 0.0f, 0.0f};

    GameObject* Plain(const char* name, float x) {
        GameObject* go = world.Create(name);
        go->transform().SetPosition({x, 0.0f, 0.0f});
        return go;
    }
    static void MakeBlast(GameObject* go) {
        go->AddComponent<CircleCollider2D>()->radius = 8.0f;
        go->AddComponent<es::game::MobExplosionDmg>();
    }
    GameObject* Blast(const char* name, float x) {
        GameObject* go = Plain(name, x);
        MakeBlast(go);
        return go;
    }
    /// The watch follows the roots while a blast or a mine is alive, and lets them
    /// go while there is none to look for.
    size_t RootsToFollow() {
        const bool any =
            !es::game::MobExplosionDmg::NoneAlive() || !es::game::MobMineExplosionSpawn::NoneAlive();
        return any ? world.scene().roots().size() : 0;
    }
    /// One frame of the scene, then the watch's answer.
    int WayOut() {
        world.Step();
        const int way = watch.WayOutOfBlast(world.scene(), at, 2.0f);
        EXPECT_EQ(watch.followedRoots(), RootsToFollow());
        return way;
    }
    bool Mine() {
        world.Step();
        const bool ahead = watch.MineAhead(world.scene(), at, 1, 4.0f, 14.0f);
        EXPECT_EQ(watch.followedRoots(), RootsToFollow());
        return ahead;
    }
};

TEST_F(HazardWatchTest, TheFirstBlastAmongTheRootsSaysTheWayOutWhateverHappensToThem) {
    GameObject* late = Plain("Late", 3.0f);  // a root that becomes a blast later on
    GameObject* right = Blast("Right", 5.0f);
    GameObject* left = Blast("Left", -5.0f);
    Plain("Far", 300.0f);
    EXPECT_EQ(WayOut(), -1) << "the blast made first, on her right: away to the left";
    EXPECT_EQ(watch.counts().blastsFled, 1);
    EXPECT_EQ(WayOut(), -1);
    EXPECT_EQ(watch.counts().blastsFled, 1) << "the same blast is fled once";

    world.scene().Destroy(right);
    EXPECT_EQ(WayOut(), 1) << "gone: the one on her left is first now";
    EXPECT_EQ(watch.counts().blastsFled, 2);

    Plain("Newer", 0.0f);
    MakeBlast(late);
    EXPECT_EQ(WayOut(), -1) << "a root ahead of it in the scene became a blast";
    EXPECT_EQ(watch.counts().blastsFled, 3);

    GameObject* holder = Plain("Holder", 0.0f);
    late->SetParent(holder);
    EXPECT_EQ(WayOut(), 1) << "no longer a root: not looked at";

    late->SetParent(nullptr);
    EXPECT_EQ(WayOut(), 1) << "a root again, but now the last one";
    EXPECT_EQ(watch.counts().blastsFled, 4);

    world.scene().Destroy(left->GetComponent<es::game::MobExplosionDmg>());
    EXPECT_EQ(WayOut(), -1) << "its blast component taken away: the other one";

    late->SetActive(false);
    EXPECT_EQ(WayOut(), 0) << "an inactive blast is no blast";
    EXPECT_EQ(watch.counts().blastsFled, 5);
}

TEST_F(HazardWatchTest, AMineAheadIsSeenOnlyWhileItIsAnActiveRootWithItsCharge) {
    Plain("Before", 10.0f);
    GameObject* mine = Plain("EnemyMine", 10.0f);
    mine->AddComponent<es::game::MobMineExplosionSpawn>();
    EXPECT_TRUE(Mine());

    GameObject* holder = Plain("Holder", 0.0f);
    mine->SetParent(holder);
    EXPECT_FALSE(Mine());
    mine->SetParent(nullptr);
    EXPECT_TRUE(Mine());

    world.scene().Destroy(mine->GetComponent<es::game::MobMineExplosionSpawn>());
    EXPECT_FALSE(Mine());
    mine->AddComponent<es::game::MobMineExplosionSpawn>();
    EXPECT_TRUE(Mine());
    world.scene().Destroy(mine);
    EXPECT_FALSE(Mine());
}

TEST_F(HazardWatchTest, WithinAFrameTheRootsAreLookedOverOnceUntilTheWatchIsToldToForget) {
    GameObject* mine = Plain("EnemyMine", 10.0f);
    mine->AddComponent<es::game::MobMineExplosionSpawn>();
    Blast("Blast", 5.0f);
    EXPECT_EQ(WayOut(), -1);
    EXPECT_TRUE(watch.MineAhead(world.scene(), at, 1, 4.0f, 14.0f)) << "the same frame's look";

    // A press within the frame ran game code that put the mine under another object.
    mine->SetParent(Plain("Holder", 0.0f));
    watch.Forget();
    EXPECT_FALSE(watch.MineAhead(world.scene(), at, 1, 4.0f, 14.0f));
    EXPECT_EQ(watch.followedRoots(), RootsToFollow());
    EXPECT_FALSE(Mine()) << "and in the next frame";
}

}  // namespace
