// A parameter set every frame reaches the animator only when it changes, and
// the animator shows what it was last given at every step.
#include <gtest/gtest.h>

#include <vector>

#include "enemies/AnimatorBool.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::AnimatorBool;
using es::test::TestWorld;

namespace {

const AnimatorParam kWalk("Walk");

enum class To { First, Second, Replaced };

struct SetStep {
    To to;
    bool value;
    bool told;  ///< whether this set reaches the animator
};

TEST(AnimatorBoolTest, TellsTheAnimatorOnlyOfChangesAndOfAnotherAnimator) {
    TestWorld world;
    auto make = [&world](const char* name) {
        GameObject* go = world.Create(name);
        auto* animator = go->AddComponent<Animator>();
        world.Spawn(go);
        return animator;
    };
    Animator* first = make("First");
    Animator* second = make("Second");
    Animator* replaced = nullptr;

    const std::vector<SetStep> steps = {
        {To::First, false, true},      // the first word always goes, even of the value it has
        {To::First, false, false},     // the same again: nothing
        {To::First, true, true},       // a change
        {To::First, true, false},      // held
        {To::Second, true, true},      // another animator is told, whatever the first holds
        {To::First, true, true},       // and so is the first one again after it
        {To::First, false, true},      // a change
        {To::Replaced, false, true},   // a new animator after the last one went
        {To::Replaced, false, false},  // held
    };
    AnimatorBool sent;
    for (size_t i = 0; i < steps.size(); ++i) {
        const SetStep& s = steps[i];
        SCOPED_TRACE(i);
        if (s.to == To::Replaced && !replaced) {
            world.scene().Destroy(&first->gameObject());
            world.Step();
            replaced = make("Replaced");
        }
        Animator* a = s.to == To::First ? first : s.to == To::Second ? second : replaced;
        const int before = a->BoolSetCount("Walk");
        sent.Set(*a, kWalk, s.value);
        EXPECT_EQ(a->GetBool("Walk"), s.value);
        EXPECT_EQ(a->BoolSetCount("Walk") - before, s.told ? 1 : 0);
    }
}

}  // namespace
