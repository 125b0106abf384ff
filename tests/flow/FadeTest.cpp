// The fades ease a sprite's opacity toward their target every frame while they
// are on, keep their colour, and fade a world text the same way.
#include <gtest/gtest.h>

#include <vector>

#include "combat/FloatingText.h"
#include "flow/FadeIn.h"
#include "flow/FadeOut.h"
#include "platform/data/AssetDb.h"
#include "platform/presentation/Rendering.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::FadeIn;
using es::game::FadeOut;
using es::game::FadeOut1;
using es::test::TestWorld;

namespace {

// Holds a world with one sprite of a chosen colour, to which the tests add a fade before stepping
// time and reading the opacity back. Between them they pin down the size of one eased step, the
// stop at the target, the disabled state and the choice of what is faded: an assigned sprite, the
// object's own sprite or a world text. The last test leaves this helper aside and runs the
// floating number templates through their whole life.
struct Faded {
    TestWorld world;
    GameObject* go = nullptr;
    SpriteRenderer* sprite = nullptr;

    explicit Faded(Color start) {
        go = world.Create("Layer");
        sprite = go->AddComponent<SpriteRenderer>();
        sprite->color = start;
    }
};

}  // namespace

TEST(FadeTest, FadeOutLeavesTheSpritePracticallyInvisibleWithinASecondAndKeepsItsColour) {
    Faded f({0.3f, 0.4f, 0.5f, 1.0f});
    auto* fade = f.go->AddComponent<FadeOut>();
    // The fade has a colour of its own in R, G and B. It is set to the sprite's starting colour,
    // so the exact comparisons below show that only the opacity moved.
    fade->R = 0.3f;
    fade->G = 0.4f;
    fade->B = 0.5f;
    f.world.Step();
    const float afterOne = f.sprite->color.a;
    EXPECT_NEAR(afterOne, 1.0f - 5.0f / 60.0f, 1e-4f) << "a twelfth of the way in one frame at 60 fps";
    // Easing covers a share of what is left, so it nears zero without landing on it: 60 more
    // frames at eleven twelfths each leave about 0.005, hence a bound of 0.01 and not an equality.
    f.world.StepSeconds(1.0f);
    EXPECT_LT(f.sprite->color.a, 0.01f);
    EXPECT_GE(f.sprite->color.a, 0.0f);
    EXPECT_EQ(f.sprite->color.r, 0.3f);
    EXPECT_EQ(f.sprite->color.g, 0.4f);
    EXPECT_EQ(f.sprite->color.b, 0.5f);
}

TEST(FadeTest, FadeInBringsTheSpriteBackToItsMaximumInPlainColours) {
    Faded f({0.2f, 0.2f, 0.2f, 0.0f});
    auto* fade = f.go->AddComponent<FadeIn>();
    fade->faded = true;
    fade->maximum = 0.8f;
    float last = 0.0f;
    // Checked frame by frame, because a dip or an overshoot on the way would not show in the final
    // value. The ASSERTs stop at the first bad frame.
    for (int i = 0; i < 120; ++i) {
        f.world.Step();
        ASSERT_GE(f.sprite->color.a, last) << "frame " << i;
        ASSERT_LE(f.sprite->color.a, 0.8f) << "never past the target, frame " << i;
        last = f.sprite->color.a;
    }
    EXPECT_NEAR(f.sprite->color.a, 0.8f, 1e-3f);
    EXPECT_EQ(f.sprite->color.r, 1.0f);
    EXPECT_EQ(f.sprite->color.b, 1.0f);
}

TEST(FadeTest, ALongFrameReachesTheTargetAndStopsThere) {
    Faded f({1, 1, 1, 1});
    auto* fade = f.go->AddComponent<FadeOut1>();
    fade->minimum = 0.25f;
    // The factor is 2.5, which without a limit would carry the opacity from 1 to 1 + (0.25 - 1) x
    // 2.5 = -0.875. The exact 0.25 shows that the step is capped at the target.
    f.world.Step(1, 0.5f);  // speed 5 x 0.5 s: more than the whole way
    EXPECT_EQ(f.sprite->color.a, 0.25f);
    f.world.Step(3, 0.5f);
    EXPECT_EQ(f.sprite->color.a, 0.25f);
}

TEST(FadeTest, ADisabledFadeLeavesTheSpriteAloneUntilSwitchedOn) {
    Faded f({1, 1, 1, 1});
    auto* fade = f.go->AddComponent<FadeOut>();
    fade->SetEnabled(false);
    f.world.StepSeconds(1.0f);
    EXPECT_EQ(f.sprite->color.a, 1.0f);
    fade->SetEnabled(true);
    f.world.StepSeconds(1.0f);
    EXPECT_LT(f.sprite->color.a, 0.01f);
}

TEST(FadeTest, TheAuthoredSpriteIsFadedNotTheOneOnItsOwnObject) {
    Faded f({1, 1, 1, 1});
    GameObject* weapon = f.world.Create("Sword", f.go);
    auto* blade = weapon->AddComponent<SpriteRenderer>();
    auto* fade = f.go->AddComponent<FadeOut1>();
    // The fade sits on the parent, which has a sprite too, so both opacities must be read to tell
    // which one was chosen.
    fade->sprite = blade;
    f.world.StepSeconds(1.0f);
    EXPECT_LT(blade->color.a, 0.01f);
    EXPECT_EQ(f.sprite->color.a, 1.0f);
}

TEST(FadeTest, WithoutASpriteItFadesTheWorldTextOnItsObject) {
    TestWorld world;
    GameObject* number = world.Create("FloatingDamage");
    auto* text = number->AddComponent<WorldText>();
    text->color = {1.0f, 0.2f, 0.2f, 1.0f};
    auto* fade = number->AddComponent<FadeOut>();
    fade->R = 1.0f;
    fade->G = 0.2f;
    fade->B = 0.2f;
    world.StepSeconds(1.0f);
    EXPECT_LT(text->color.a, 0.01f);
    EXPECT_EQ(text->color.g, 0.2f);
}

TEST(FadeTest, AFloatingNumberFromItsTemplateRisesAndMeltsAwayBeforeItGoes) {
    TestWorld world;
    world.Script(std::vector<float>(3, 0.5f));  // no jitter
    for (const char* name : {"texts/FloatingDamage", "texts/HeroineDamage"}) {
        AssetDb::TemplateResult loaded = world.engine().Get<AssetDb>().LoadTemplate(name);
        // Stops the test before an unusable template is instantiated. The message is evaluated
        // only on failure, so front() is not called on an empty list.
        ASSERT_TRUE(loaded.errors.empty()) << loaded.errors.front();
        // Supplied afresh for each template, so the second does not depend on what the first one
        // drew.
        world.Script(std::vector<float>(3, 0.5f));
        Ref<GameObject> number = world.scene().Instantiate(loaded.templ, {0, 0, 0}, {});
        auto* text = number->GetComponent<WorldText>();
        world.Step();
        const float placed = number->transform().position().y;
        // Read now, because the component disappears together with its object.
        const float life = number->GetComponent<es::game::FloatingText>()->DestroyTime;
        // At 0.9 of its life the number must still exist, nearly transparent; the later 0.2 brings
        // it to 1.1 lives, past the end.
        world.StepSeconds(life * 0.9f);
        ASSERT_NE(number.get(), nullptr) << name;
        EXPECT_GT(number->transform().position().y, placed + 3.0f) << name << " rises";
        EXPECT_LT(text->color.a, 0.1f) << name << " has all but faded";
        world.StepSeconds(life * 0.2f);
        EXPECT_EQ(number.get(), nullptr) << name;
    }
}
