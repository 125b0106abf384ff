// Finding components by type: GetComponent<T> answers by class, including base
// classes, and gives the same answer however often it is asked.
#include <gtest/gtest.h>

#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

class Walker : public Behaviour {
    ES_COMPONENT(Walker)
};

class FastWalker : public Walker {
    ES_COMPONENT(FastWalker)
};

class Sleeper : public Behaviour {
    ES_COMPONENT(Sleeper)
};

TEST(ComponentLookup, FindsTheClassItsBasesAndNothingElse) {
    TestWorld world;
    GameObject* go = world.Create("enemy");
    auto* box = go->AddComponent<BoxCollider2D>();
    auto* fast = go->AddComponent<FastWalker>();
    // Asked twice each: the second answer comes from what the first one learnt.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(go->GetComponent<BoxCollider2D>(), box);
        EXPECT_EQ(go->GetComponent<Collider2D>(), box);
        EXPECT_EQ(go->GetComponent<Component>(), box);
        EXPECT_EQ(go->GetComponent<FastWalker>(), fast);
        EXPECT_EQ(go->GetComponent<Walker>(), fast);
        EXPECT_EQ(go->GetComponent<Behaviour>(), fast);
        EXPECT_EQ(go->GetComponent<Sleeper>(), nullptr);
        EXPECT_EQ(go->GetComponent<CircleCollider2D>(), nullptr);
        EXPECT_EQ(go->GetComponent<Rigidbody2D>(), nullptr);
    }
}

TEST(ComponentLookup, ABaseClassAskedFirstDoesNotHideTheDerivedOne) {
    TestWorld world;
    GameObject* plain = world.Create("plain");
    auto* walker = plain->AddComponent<Walker>();
    GameObject* quick = world.Create("quick");
    auto* fast = quick->AddComponent<FastWalker>();
    EXPECT_EQ(plain->GetComponent<FastWalker>(), nullptr);
    EXPECT_EQ(plain->GetComponent<Walker>(), walker);
    EXPECT_EQ(quick->GetComponent<Walker>(), fast);
    EXPECT_EQ(quick->GetComponent<FastWalker>(), fast);
    EXPECT_EQ(plain->GetComponent<FastWalker>(), nullptr);
}

TEST(ComponentLookup, GetComponentsListsEveryMatchInOrder) {
    TestWorld world;
    GameObject* go = world.Create("enemy");
    auto* a = go->AddComponent<Walker>();
    go->AddComponent<Sleeper>();
    auto* b = go->AddComponent<FastWalker>();
    EXPECT_EQ(go->GetComponents<Walker>(), (std::vector<Walker*>{a, b}));
    EXPECT_EQ(go->GetComponents<FastWalker>(), (std::vector<FastWalker*>{b}));
}

}  // namespace
