// Finding components by type: GetComponent<T> answers by class, including base
// classes, and gives the same answer however often it is asked.
#include <gtest/gtest.h>

#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

// Checks that component look-ups by class agree with what a dynamic_cast would say, for the class
// itself, its bases and an interface beside them. The behaviours declared here supply the cases: a
// chain of two walkers, an unrelated sleeper, a class with a second base and one with a hand-made
// description. Questions are repeated and asked in different orders, because a remembered answer
// must equal the one first worked out.
class Walker : public Behaviour {
    ES_COMPONENT(Walker)
};

class FastWalker : public Walker {
    ES_COMPONENT(FastWalker)
};

class Sleeper : public Behaviour {
    ES_COMPONENT(Sleeper)
};

/// Something a behaviour is besides a component.
struct Hurtable {
    virtual ~Hurtable() = default;
};

// With two bases, the Hurtable part may lie at another address than the component, so a look-up by
// that type has to adjust the pointer and not merely reinterpret it.
class Target : public Behaviour, public Hurtable {
    ES_COMPONENT(Target)
};

/// A walker whose description is made by hand, without a type id.
class HandMadeWalker : public Walker {
  public:
    const TypeInfo& Type() const override {
        // Built on the first call and shared by all instances, so the returned reference stays
        // valid; only the name is filled in.
        static const TypeInfo info = [] {
            TypeInfo t;
            t.name = "HandMadeWalker";
            return t;
        }();
        return info;
    }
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
        // Both components are a Component, and the box wins because it was added first.
        EXPECT_EQ(go->GetComponent<Component>(), box);
        EXPECT_EQ(go->GetComponent<FastWalker>(), fast);
        EXPECT_EQ(go->GetComponent<Walker>(), fast);
        EXPECT_EQ(go->GetComponent<Behaviour>(), fast);
        EXPECT_EQ(go->GetComponent<Sleeper>(), nullptr);
        EXPECT_EQ(go->GetComponent<CircleCollider2D>(), nullptr);
        EXPECT_EQ(go->GetComponent<Rigidbody2D>(), nullptr);
    }
}

TEST(ComponentLookup, TypesWithoutAnIdAndInterfacesAnswerLikeACast) {
    TestWorld world;
    GameObject* go = world.Create("enemy");
    go->AddComponent<Sleeper>();
    auto* hand = go->AddComponent<HandMadeWalker>();
    auto* target = go->AddComponent<Target>();
    for (int round = 0; round < 2; ++round) {
        // The sleeper added earlier is passed over, and the hand-made class still counts as a
        // Walker through its C++ base.
        EXPECT_EQ(go->GetComponent<Walker>(), hand);
        EXPECT_EQ(go->GetComponent<HandMadeWalker>(), hand);
        EXPECT_EQ(go->GetComponent<FastWalker>(), nullptr);
        EXPECT_EQ(go->GetComponent<Target>(), target);
        EXPECT_EQ(go->GetComponent<Hurtable>(), static_cast<Hurtable*>(target));
        for (const auto& c : go->components()) {
            EXPECT_EQ(ComponentAs<Behaviour>(c.get()), dynamic_cast<Behaviour*>(c.get()));
            EXPECT_EQ(ComponentAs<Hurtable>(c.get()), dynamic_cast<Hurtable*>(c.get()));
            EXPECT_EQ(ComponentAs<Walker>(c.get()), dynamic_cast<Walker*>(c.get()));
        }
    }
    auto* box = go->AddComponent<BoxCollider2D>();
    // A collider is a component but no behaviour, so the cast gives null and the count below stays
    // at three.
    EXPECT_EQ(ComponentAs<Behaviour>(box), nullptr);
    EXPECT_EQ(go->GetComponents<Behaviour>().size(), 3u);
}

TEST(ComponentLookup, ABaseClassAskedFirstDoesNotHideTheDerivedOne) {
    TestWorld world;
    GameObject* plain = world.Create("plain");
    auto* walker = plain->AddComponent<Walker>();
    GameObject* quick = world.Create("quick");
    auto* fast = quick->AddComponent<FastWalker>();
    // The miss on this object must not spoil the hit on the other one, nor the other way round;
    // hence the same question again at the end.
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
    // A FastWalker is also a Walker, so the list holds both, in the order they were added, without
    // the sleeper between them.
    EXPECT_EQ(go->GetComponents<Walker>(), (std::vector<Walker*>{a, b}));
    EXPECT_EQ(go->GetComponents<FastWalker>(), (std::vector<FastWalker*>{b}));
}

}  // namespace
