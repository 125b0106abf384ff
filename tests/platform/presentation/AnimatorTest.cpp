// Animation parameters and the record that tests of the behaviours read.
#include <gtest/gtest.h>

#include "platform/presentation/Animator.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

// Drives one Animator on a spawned object through its setters and checks the two things it keeps
// side by side: the present state of booleans and triggers, and a record of the calls made on it.
// Each test starts with a fresh world and an empty record. Stepping the world advances the number
// stamped on later events, but does not disarm triggers.
class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject* go = world.Create("Knight");
        animator = go->AddComponent<Animator>();
        world.Spawn(go);
    }
    TestWorld world;
    Animator* animator = nullptr;
};

using Kind = Animator::EventKind;

// The last field of an event is the number of steps taken before the call: 0 for the first two, 1
// after the single Step. A reset is recorded as its own kind with the value false, not as a
// trigger.
TEST_F(AnimatorTest, RecordsEveryChangeInOrder) {
    animator->SetBool("Walk", true);
    animator->SetTrigger("Attacking");
    world.Step();
    animator->SetBool("Walk", false);
    animator->ResetTrigger("Attacking");

    std::vector<Animator::Event> expected{
        {"Walk", Kind::Bool, true, 0},
        {"Attacking", Kind::Trigger, true, 0},
        {"Walk", Kind::Bool, false, 1},
        {"Attacking", Kind::ResetTrigger, false, 1},
    };
    EXPECT_EQ(animator->events(), expected);
    EXPECT_EQ(animator->eventCount(), 4u);
}

// Setting a value that already holds still counts, so true, true, false gives 3 sets: 2 to true
// and 1 to false. A name never set reads false and counts 0.
TEST_F(AnimatorTest, BooleansKeepTheirLastValueAndCountEachSet) {
    EXPECT_FALSE(animator->GetBool("Dying"));
    animator->SetBool("Dying", true);
    animator->SetBool("Dying", true);
    animator->SetBool("Dying", false);
    EXPECT_FALSE(animator->GetBool("Dying"));
    EXPECT_EQ(animator->BoolSetCount("Dying"), 3);
    EXPECT_EQ(animator->BoolSetCount("Dying", true), 2);
    EXPECT_EQ(animator->BoolSetCount("Dying", false), 1);
    EXPECT_EQ(animator->BoolSetCount("Idle"), 0);
}

// Only the first consume returns true, since it disarms the trigger. A reset disarms too but
// leaves the count at 1.
TEST_F(AnimatorTest, TriggerStaysArmedUntilConsumedOrReset) {
    animator->SetTrigger("Death");
    world.Step(3);
    EXPECT_TRUE(animator->GetTrigger("Death"));
    EXPECT_TRUE(animator->ConsumeTrigger("Death"));
    EXPECT_FALSE(animator->GetTrigger("Death"));
    EXPECT_FALSE(animator->ConsumeTrigger("Death"));

    animator->SetTrigger("Revive");
    animator->ResetTrigger("Revive");
    EXPECT_FALSE(animator->GetTrigger("Revive"));
    EXPECT_EQ(animator->TriggerCount("Revive"), 1);
    EXPECT_FALSE(animator->ConsumeTrigger("never set"));
}

// The event list is capped, while the totals are kept apart from it: 1000 sets and one trigger
// give 1001.
TEST_F(AnimatorTest, LongRunsKeepOnlyTheLastEventsButCountEverything) {
    const int sets = 1000;
    for (int i = 0; i < sets; ++i) animator->SetBool("Walk", i % 2 == 0);
    animator->SetTrigger("shake");

    auto events = animator->events();
    ASSERT_EQ(events.size(), Animator::kMaxEvents);
    EXPECT_EQ(events.back(), (Animator::Event{"shake", Kind::Trigger, true, 0}));
    EXPECT_EQ(events[events.size() - 2].value, false);  // the last "Walk" set (i = 999)
    EXPECT_EQ(animator->eventCount(), static_cast<uint64_t>(sets + 1));
    EXPECT_EQ(animator->BoolSetCount("Walk"), sets);
}

TEST_F(AnimatorTest, ClearRecordForgetsHistoryButNotState) {
    animator->SetBool("Ground", true);
    animator->SetTrigger("AttackingFromAir");
    animator->ClearRecord();
    EXPECT_TRUE(animator->events().empty());
    EXPECT_EQ(animator->BoolSetCount("Ground"), 0);
    EXPECT_EQ(animator->TriggerCount("AttackingFromAir"), 0);
    EXPECT_TRUE(animator->GetBool("Ground"));
    EXPECT_TRUE(animator->GetTrigger("AttackingFromAir"));
}

TEST_F(AnimatorTest, SpeedAndTriggersAreReachableByName) {
    const TypeInfo& type = TypeOf<Animator>();
    ASSERT_NE(type.FindField("speed"), nullptr);
    EXPECT_EQ(type.FindField("speed")->set(*animator, FieldValue{0.4f}), "");
    EXPECT_FLOAT_EQ(animator->speed, 0.4f);

    int op = type.FindOp("SetTrigger");
    // A negative index means no such operation and would turn into a huge one in the cast below,
    // so the test must stop here.
    ASSERT_GE(op, 0);
    type.ops[static_cast<size_t>(op)].call(*animator, OpArg{std::string("shake")});
    EXPECT_TRUE(animator->GetTrigger("shake"));
    EXPECT_NE(TypeRegistry::Find("Animator"), nullptr);
}

}  // namespace
