// Calls by name are kept for behaviours that are not written yet, and only those.
#include <gtest/gtest.h>

#include "enemies/NamedCalls.h"
#include "platform/scene/Calls.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::CallNamed;
using es::game::FindNamed;
using es::game::kNamedCalls;
using es::game::NamedCall;

namespace {

// Stands in for a behaviour that has since been written. Describe publishes UpdateSpeed under its
// text name, which is what a call by name looks up, and the counter shows how often it ran.
class NamedCallProbe : public Behaviour {
    ES_COMPONENT(NamedCallProbe)
    int speedUps = 0;
    void UpdateSpeed() { ++speedUps; }
    static void Describe(TypeBuilder& t) { t.Op("UpdateSpeed", &NamedCallProbe::UpdateSpeed); }
};

}  // namespace

ES_REGISTER(NamedCallProbe)

TEST(NamedCallsTest, EveryCallByNameIsTowardABehaviourNotWrittenYet) {
    // Fails as soon as a listed type is registered, which is the signal to replace that call by
    // name with a typed one.
    for (const NamedCall& call : kNamedCalls)
        EXPECT_EQ(TypeRegistry::Find(call.type), nullptr)
            << call.type << " is registered now: call it by type and take it off the list of calls by name";
}

TEST(NamedCallsTest, ACallByNameRunsOnceTheBehaviourIsThereAndIsSkippedBefore) {
    es::test::TestWorld world;
    GameObject* enemy = world.Create("Enemy");
    const NamedCall speedUp{"NamedCallProbe", "UpdateSpeed"};
    CallNamed(enemy, speedUp);  // nothing of that name yet: skipped
    EXPECT_EQ(FindNamed(enemy, speedUp), nullptr);

    // The same call that was skipped above now finds its target, so the lookup happens at each
    // call and an earlier miss is not remembered.
    auto* probe = enemy->AddComponent<NamedCallProbe>();
    world.scene().SpawnAll();
    EXPECT_EQ(FindNamed(enemy, speedUp), probe);
    CallNamed(enemy, speedUp);
    EXPECT_EQ(probe->speedUps, 1);
    // A null object must be tolerated; the check is simply that the call returns.
    CallNamed(nullptr, speedUp);
}
