// Following a scene list from frame to frame: after each look the entries are the
// list, object for object, and what was remembered beside an object stays with it
// for as long as it stays in the list.
#include <gtest/gtest.h>

#include <vector>

#include "app/ListFollower.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::app::ListFollower;
using es::test::TestWorld;

namespace {

struct ListFollowerTest : ::testing::Test {
    TestWorld world;
    ListFollower<int> follower;  // the memo: frames each object has been followed

    GameObject* Tagged(const char* name) {
        GameObject* go = world.Create(name);
        go->SetTag("Alive");
        world.Spawn(go);
        return go;
    }
    /// Follows the tag's list after a frame, and says how long each entry has been followed.
    std::vector<int> Look() {
        world.Step();
        const std::vector<GameObject*>& now = world.scene().FindGameObjectsWithTag("Alive");
        follower.Follow(now);
        std::vector<int> ages;
        EXPECT_EQ(follower.entries().size(), now.size());
        for (size_t i = 0; i < now.size() && i < follower.entries().size(); ++i) {
            EXPECT_EQ(follower.entries()[i]->object, now[i]) << "entry " << i;
            ages.push_back(++follower.entries()[i]->memo);
        }
        return ages;
    }
};

TEST_F(ListFollowerTest, EntriesAreTheListAndKeepWhatWasRememberedOfTheirObjects) {
    GameObject* a = Tagged("A");
    GameObject* b = Tagged("B");
    Tagged("C");
    EXPECT_EQ(Look(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(Look(), (std::vector<int>{2, 2, 2}));

    b->SetTag("Untagged");
    EXPECT_EQ(Look(), (std::vector<int>{3, 3})) << "B left: A and C go on";
    b->SetTag("Alive");
    EXPECT_EQ(Look(), (std::vector<int>{4, 4, 1})) << "B back, at the end, followed afresh";

    world.scene().Destroy(a);
    world.Step();
    Tagged("D");  // may take A's freed place in memory: still a new object
    EXPECT_EQ(Look(), (std::vector<int>{5, 2, 1}));

    b->SetActive(false);
    world.scene().Destroy(world.scene().Find("D"));
    EXPECT_EQ(Look(), (std::vector<int>{6}));
    world.scene().Clear();
    EXPECT_EQ(Look(), (std::vector<int>{}));
}

}  // namespace
