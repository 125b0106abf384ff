// The strike cycle: request, open region, cooldown, and the double strike.
#include <gtest/gtest.h>

#include <string>

#include "combat/Damage.h"
#include "combat/PlayerAttack.h"
#include "progress/StoreKeys.h"
#include "support/GameFixtures.h"

using namespace es::platform;
using es::game::PlayerAttack;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

/// Presses the strike button from inside a frame: in its Update (which runs
/// after the heroine's) or from a delayed call.
class StrikeButtonPresser : public Behaviour {
    ES_COMPONENT(StrikeButtonPresser)
    Ref<PlayerAttack> target;
    // A one-shot request: Update clears it before pressing, so one setting gives one press however
    // many frames follow.
    bool pressInUpdate = false;

    void Update() override {
        if (!pressInUpdate) return;
        pressInUpdate = false;
        Press();
    }
    void Press() {
        if (target) target->Attack();
    }
    static void Describe(TypeBuilder& t) {
        // The high order puts this Update behind the heroine's, so a press made here comes after
        // her strike step of the same frame and has to survive until the next one.
        t.Order(100);
        // Registers Press under its name, which is how Invoke("Press", ...) finds it for the
        // delayed case.
        t.Op("Press", &StrikeButtonPresser::Press);
    }
};

// Works on a heroine who has been added but not yet stepped, so each test can still write store
// values or add components before it calls the first Step.
class PlayerAttackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        es::test::AddSounds(world);
        heroine = es::test::AddHeroine(world);
    }

    // Strikes are counted by how often their sound was played, so a press that is refused leaves
    // the number as it was.
    int Strikes() { return es::test::Sound(world, "BaseAttack")->playCount(); }
    bool Animating() { return heroine.character->GetComponent<Animator>()->GetBool("Attacking"); }
    // Gives null while no copy hangs beneath the character, which the double strike tests use as
    // their sign that none came.
    GameObject* Copy() { return heroine.character->FindChild("MerixsCopy"); }

    // Declared before heroine, so the world is built first and outlives the handles that point
    // into it.
    TestWorld world;
    es::test::HeroineParts heroine;
};

TEST_F(PlayerAttackTest, ADeadHeroineStrikesAgainOnlyOnceRevived) {
    keys::BaseHealth.Set(world.store(), 100.0f);
    auto* damage = heroine.character->AddComponent<es::game::Damage>();
    world.Step();
    heroine.attack->Attack();
    world.Step();
    ASSERT_TRUE(heroine.regionCollider->enabled());

    damage->currenthealth = 0.0f;  // struck down mid-strike
    world.Step();
    // Only one frame, about 0.017 s, has passed since the strike began, and a strike left alone
    // keeps its region open at 0.033 s. The closing seen here therefore comes from the death and
    // not from the region's own time running out.
    EXPECT_FALSE(heroine.regionCollider->enabled());
    EXPECT_TRUE(damage->killed);
    // One second is well past the cooldown of a strike, so the press that follows can be refused
    // only because she is dead.
    world.StepSeconds(1.0f);
    heroine.attack->Attack();
    world.Step();
    EXPECT_FALSE(heroine.attack->attacking);
    EXPECT_FALSE(heroine.regionCollider->enabled());
    EXPECT_EQ(Strikes(), 1);

    // The revive refills her health and the revive step of her health clears the death.
    damage->currenthealth = damage->maxhealth;
    damage->killed = false;
    world.Step();
    heroine.attack->Attack();
    world.Step();
    EXPECT_TRUE(heroine.attack->attacking);
    EXPECT_TRUE(heroine.regionCollider->enabled());
    EXPECT_EQ(Strikes(), 2);
}

TEST_F(PlayerAttackTest, CreatedWithTheRegionClosed) {
    world.Step();
    EXPECT_FALSE(heroine.regionCollider->enabled());
    EXPECT_FALSE(heroine.attack->attacking);
    EXPECT_FALSE(Animating());
}

TEST_F(PlayerAttackTest, PressStartsAStrikeThatOpensTheRegionForAMoment) {
    world.Step();
    heroine.attack->Attack();
    world.Step();
    EXPECT_TRUE(heroine.attack->attacking);
    EXPECT_TRUE(heroine.regionCollider->enabled());
    EXPECT_TRUE(Animating());
    EXPECT_EQ(Strikes(), 1);
    EXPECT_FALSE(heroine.attack->Activator);  // the request has lived its 0.01 s

    world.Step(2);  // 0.033 s after the start
    EXPECT_TRUE(heroine.regionCollider->enabled());
    world.Step();  // 0.05 s
    EXPECT_FALSE(heroine.regionCollider->enabled());
    // The region closing does not end the strike: attacking and the animation flag last for the
    // whole cooldown.
    EXPECT_TRUE(heroine.attack->attacking);

    // Counted from the start of the strike, this reaches 0.05 + 0.4 = 0.45 s and the next wait
    // reaches 0.55 s, so the cooldown has to end between the two.
    world.StepSeconds(0.4f);
    EXPECT_TRUE(heroine.attack->attacking);
    world.StepSeconds(0.1f);
    EXPECT_FALSE(heroine.attack->attacking);
    EXPECT_FALSE(Animating());
    EXPECT_FALSE(heroine.regionCollider->enabled());
}

TEST_F(PlayerAttackTest, StrikeLastsItsCooldown) {
    world.Step();
    heroine.attack->Attack();
    world.Step();
    // The strike began in the step before, so the two waits check it at 0.45 s and at 0.55 s. A
    // cooldown shorter than the first or longer than the second fails here.
    world.StepSeconds(0.45f);
    EXPECT_TRUE(heroine.attack->attacking);
    world.StepSeconds(0.1f);
    EXPECT_FALSE(heroine.attack->attacking);
}

TEST_F(PlayerAttackTest, TwoPressesWithinTheCooldownGiveOneStrike) {
    world.Step();
    heroine.attack->Attack();
    world.StepSeconds(0.3f);
    // This press comes about 0.3 s into the first strike, while its cooldown is still running.
    heroine.attack->Attack();
    world.StepSeconds(0.15f);
    EXPECT_EQ(Strikes(), 1);
    // About 0.65 s after the first press the cooldown is over. Had the second press been kept, it
    // would have started a strike by now and the count would be 2.
    world.StepSeconds(0.2f);  // the second press was dropped, not queued
    EXPECT_EQ(Strikes(), 1);
    EXPECT_FALSE(heroine.attack->attacking);

    heroine.attack->Attack();
    world.Step();
    EXPECT_EQ(Strikes(), 2);
}

// Every press is seen by a strike step, however long the frames and wherever
// in the frame the press comes from.
struct WindowCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* name;
    // Length in seconds of each frame the case runs, including those of the wait between strikes.
    float frame;
    // Where the press falls relative to the heroine's strike step: before the frame starts, after
    // her Update within it, or from a call that comes due during it.
    enum { BetweenFrames, LateInUpdate, FromDelayedCall } when;
};

// Adds only the parameter interface, because PlayerAttackTest already derives from
// ::testing::Test. TestWithParam would bring in a second Test base.
class PlayerAttackWindowTest : public PlayerAttackTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(PlayerAttackWindowTest, EveryPressGivesAStrike) {
    const WindowCase& c = GetParam();
    auto* presser = world.Create("StrikeButton")->AddComponent<StrikeButtonPresser>();
    presser->target = heroine.attack;
    world.Step(1, c.frame);
    // The count is never reset, so round n must end with exactly n strikes. A lost press or a
    // doubled one shows up in the round where it happens.
    for (int strike = 1; strike <= 3; ++strike) {
        switch (c.when) {
            case WindowCase::BetweenFrames:
                heroine.attack->Attack();
                break;
            case WindowCase::LateInUpdate:
                presser->pressInUpdate = true;
                // The press happens inside this frame, after the heroine's Update, so the strike
                // is expected only from the common step below.
                world.Step(1, c.frame);
                break;
            case WindowCase::FromDelayedCall:
                // Half a frame of delay comes due within the very next frame: with frames of 1/30
                // s the call waits about 0.017 s.
                presser->Invoke("Press", c.frame * 0.5f);
                world.Step(1, c.frame);
                break;
        }
        // For a press between frames this is the first step that can see it. For the other two
        // cases it is the step after the one that pressed.
        world.Step(1, c.frame);
        EXPECT_EQ(Strikes(), strike) << "strike " << strike;
        EXPECT_TRUE(heroine.attack->attacking);
        world.StepSeconds(0.6f, c.frame);  // past the cooldown
    }
}

// The frame lengths lie on both sides of the 0.01 s that a request lives. A frame of 0.004 s fits
// into it twice, so several steps may see one request, which must still give one strike. Frames of
// 1/60 s, 1/30 s and 0.1 s outlast it, so the request must not expire before a strike step has
// looked at it.
INSTANTIATE_TEST_SUITE_P(
    Frames, PlayerAttackWindowTest,
    ::testing::Values(WindowCase{"Sixtieth", 1.0f / 60.0f, WindowCase::BetweenFrames},
                      WindowCase{"Thirtieth", 1.0f / 30.0f, WindowCase::BetweenFrames},
                      WindowCase{"Tenth", 0.1f, WindowCase::BetweenFrames},
                      WindowCase{"ShorterThanTheWindow", 0.004f, WindowCase::BetweenFrames},
                      WindowCase{"SixtiethLateInUpdate", 1.0f / 60.0f, WindowCase::LateInUpdate},
                      WindowCase{"ThirtiethLateInUpdate", 1.0f / 30.0f, WindowCase::LateInUpdate},
                      WindowCase{"SixtiethFromDelayedCall", 1.0f / 60.0f, WindowCase::FromDelayedCall},
                      WindowCase{"ThirtiethFromDelayedCall", 1.0f / 30.0f, WindowCase::FromDelayedCall}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerAttackTest, StrikeHitsAnEnemyInTheRegionOncePerStrike) {
    // Base and bought attack are summed and raised by the bonus: (20 + 4) * 1.5 = 36 per strike,
    // which takes the knight from 100 to 64 and then to 28.
    keys::BaseAttack.Set(world.store(), 20.0f);
    keys::BoughtAttack.Set(world.store(), 4.0f);
    keys::DamagePer.Set(world.store(), 50.0f);
    es::game::EnemyHealth* knight =
        es::test::CreateKnight(world, {.maxMana = 0.0f, .withFeedback = false}, {2.0f, 0.0f, 0.0f});
    world.Step();
    world.StepSeconds(0.2f);
    EXPECT_EQ(knight->currenthealth, 100.0f);  // the closed region touches nothing

    heroine.attack->Attack();
    world.StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(knight->currenthealth, 64.0f);
    // Runs out the rest of the cooldown, about 0.6 s since the press. The unchanged health shows
    // that one strike hits the same enemy once, and the next press is free to start a new strike.
    world.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(knight->currenthealth, 64.0f);

    heroine.attack->Attack();
    world.StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(knight->currenthealth, 28.0f);
}

TEST_F(PlayerAttackTest, CorpseInTheRegionIsNotStruck) {
    es::game::EnemyHealth* knight =
        es::test::CreateKnight(world, {.maxMana = 0.0f, .withFeedback = false}, {2.0f, 0.0f, 0.0f});
    world.Step();
    knight->currenthealth = 0.0f;
    world.Step();  // dies: the body moves to "Flesh", which strikes do not reach
    ASSERT_TRUE(knight->dead);
    // The health of a corpse is already 0 and would tell little about a further hit. The number of
    // random values drawn is compared instead: it stays the same if the strike rolls nothing for
    // the body.
    const size_t drawn = world.random().Drawn();
    heroine.attack->Attack();
    world.StepSeconds(0.2f);
    EXPECT_EQ(Strikes(), 1);
    EXPECT_EQ(world.random().Drawn(), drawn);
}

TEST_F(PlayerAttackTest, DoubleStrikeSendsTheCopyOnAWonRoll) {
    keys::MeleeAttackDoubleStrike.Set(world.store(), 1);
    world.Step();
    heroine.attack->Attack();
    // Queued before the step that starts the strike, so the value is ready when the double strike
    // is rolled.
    world.Script({0.49f});  // 49 < 50: the copy comes
    world.Step();
    world.StepSeconds(0.2f);
    EXPECT_EQ(Copy(), nullptr);
    world.StepSeconds(0.06f);  // 0.25 s after the start
    GameObject* copy = Copy();
    ASSERT_NE(copy, nullptr);
    // The scripted value has been used up, so the copy came from the roll and not without one.
    EXPECT_EQ(world.random().Remaining(), 0u);
    Vec3 at = copy->transform().position();
    // The copy is a child of the character but is compared in world position with the spawn point,
    // not with the character's own place.
    EXPECT_FLOAT_EQ(at.x, heroine.spawnPoint->transform().position().x);
    EXPECT_FLOAT_EQ(at.y, heroine.spawnPoint->transform().position().y);
}

TEST_F(PlayerAttackTest, DoubleStrikeLosesHalfTheRolls) {
    keys::MeleeAttackDoubleStrike.Set(world.store(), 1);
    world.Step();
    heroine.attack->Attack();
    world.Script({0.5f});  // 50 < 50 fails
    // Long enough for a copy to have come at 0.25 s, and short enough that it would still be
    // there, since a copy lives for about a quarter of a second.
    world.StepSeconds(0.4f);
    EXPECT_EQ(Copy(), nullptr);
    EXPECT_EQ(world.random().Remaining(), 0u);
}

TEST_F(PlayerAttackTest, PerkOtherThanOneNeverCreatesTheCopy) {
    for (int perk : {0, 2}) {
        // Each perk value gets a world of its own, so the store, the random draws and the heroine
        // start afresh.
        TestWorld other;
        es::test::AddSounds(other);
        auto h = es::test::AddHeroine(other);
        keys::MeleeAttackDoubleStrike.Set(other.store(), perk);
        // Zeros would win each of the three rolls if they were made. The drawn count of 0 at the
        // end shows that a perk other than 1 skips the roll altogether.
        other.Script({0.0f, 0.0f, 0.0f});
        other.Step();
        for (int i = 0; i < 3; ++i) {
            h.attack->Attack();
            // Longer than the cooldown, so each of the three presses starts a strike.
            other.StepSeconds(0.7f);
        }
        EXPECT_EQ(h.character->FindChild("MerixsCopy"), nullptr) << perk;
        EXPECT_EQ(other.random().Drawn(), 0u) << perk;
        EXPECT_EQ(h.attack->MeleeAttackDoubleStrike, perk);
    }
}

}  // namespace
