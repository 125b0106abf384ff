// An enemy's movement: the chase, rangers, facing, reactions to the heroine's
// spells and strikes, the timed effects, levitation and mind control.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies/EnemyWalk.h"
#include "platform/physics/PhysicsLayers.h"
#include "progress/StoreKeys.h"
#include "support/EnemyFixtures.h"

using namespace es::platform;
using es::game::EnemyWalk;
using es::test::EnemyParts;
using es::test::EnemyValues;
using es::test::TestWorld;
namespace keys = es::game::keys;
namespace constraints = RigidbodyConstraints2D;

namespace {

// One physics step per frame: contacts and frames line up.
constexpr float kDt = Time::kFixedDeltaTime;
// The moveSpeed that EnemyValues gives by default; expected positions and restored speeds are
// worked out from it, so the two must stay equal. At 0.02 s a frame it makes a step of 0.3.
constexpr float kSpeed = 15.0f;

using Activator = bool EnemyWalk::*;
// The eight timed effects by their running flags, in the order they are applied.
const std::vector<Activator> kAllEffects = {
    &EnemyWalk::Slowing40Activator,     &EnemyWalk::Slowing60Activator,    &EnemyWalk::Slowing80Activator,
    &EnemyWalk::Immobilized03Activator, &EnemyWalk::Immobilized5Activator, &EnemyWalk::Stunned05Activator,
    &EnemyWalk::Stunned1Activator,      &EnemyWalk::Stunned2Activator};

// Each test gets a new fixture and with it a new world, so no heroine, sound or spell object from
// one test can be found by an enemy of another.
class EnemyWalkTest : public ::testing::Test {
  protected:
    // The name is what the chase goes by: the step test and the strike pause test create a bare
    // "Character" without the tag, and the enemy still walks to it.
    GameObject* Heroine(Vec3 at) {
        GameObject* go = world.Create("Character");
        go->SetTag("Player");
        go->transform().SetPosition(at);
        return go;
    }

    // The enemy stands at the origin unless told otherwise, so tests can read X(e) directly as the
    // distance walked.
    EnemyParts Enemy(EnemyValues v = {}, Vec3 at = {}) {
        return es::test::CreateEnemy(world, std::move(v), at);
    }

    /// A collider on an object with `tag`, for handing to a reaction directly.
    Collider2D& Touch(const char* tag) {
        GameObject* go = world.Create(std::string("Spell ") + tag);
        go->SetTag(tag);
        // Far from where the enemies stand, so that physics steps make no contact of their own.
        // The reaction then runs exactly as often as a test calls OnTriggerEnter2D.
        go->transform().SetPosition({500.0f, 500.0f, 0.0f});
        auto* box = go->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        return *box;
    }

    float X(const EnemyParts& e) const { return e.root->transform().position().x; }

    TestWorld world;
};

// ---- the chase -----------------------------------------------------------------------------

struct ChaseCase {
    // How far to the left of the enemy, which stands at the origin, the heroine is placed.
    float distance;
    bool approaches;
    bool idle;
    bool walk;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EnemyWalkChaseTest : public EnemyWalkTest, public ::testing::WithParamInterface<ChaseCase> {};

// Both limits count as inside their own rule: at 20 the enemy stops and at 20.5 it walks, at 150
// it still walks and at 150.5 it does not.
TEST_P(EnemyWalkChaseTest, ApproachesOnlyBetweenNotCloseThanAndDistance) {
    const ChaseCase c = GetParam();
    Heroine({-c.distance, 0.0f, 0.0f});
    EnemyParts e = Enemy();
    world.Step(1, kDt);

    // 15 * 0.02 = 0.3, to the left and so negative. The 20.5 case ends 20.2 away, still beyond 20,
    // so its flags come out as walking whether the gap is measured before or after the step.
    const float step = kSpeed * kDt;
    EXPECT_NEAR(X(e), c.approaches ? -step : 0.0f, 1e-4f);
    EXPECT_EQ(e.walk->Idle, c.idle);
    EXPECT_EQ(e.walk->Walk, c.walk);
    EXPECT_EQ(e.anim->GetBool("Idle"), c.idle);
    EXPECT_EQ(e.anim->GetBool("Walk"), c.walk);
}

// Beyond `distance` nothing sets the flags, so they keep their first values (not idle, walking).
INSTANTIATE_TEST_SUITE_P(
    Distances, EnemyWalkChaseTest,
    ::testing::Values(ChaseCase{5.0f, false, true, false}, ChaseCase{20.0f, false, true, false},
                      ChaseCase{20.5f, true, false, true}, ChaseCase{150.0f, true, false, true},
                      ChaseCase{150.5f, false, false, true}, ChaseCase{400.0f, false, false, true}));

// The heroine is on the right of an enemy that starts out facing left and 3 deep. One frame has to
// turn it, bring its depth to 0 and still spend the whole 0.3 of the step on x.
TEST_F(EnemyWalkTest, ApproachFacesTheTargetAndFlattensDepth) {
    Heroine({100.0f, 0.0f, 0.0f});
    EnemyParts e = Enemy({}, {0.0f, 0.0f, 3.0f});
    world.Step(1, kDt);
    EXPECT_NEAR(X(e), kSpeed * kDt, 1e-4f);
    EXPECT_EQ(e.root->transform().position().z, 0.0f);
    EXPECT_TRUE(e.walk->facingRight);
    EXPECT_GT(e.root->transform().localScale().x, 0.0f);

    // It stops once within NotCloseThan, however long it walks.
    world.StepSeconds(10.0f, kDt);
    // 100 - 20 = 80, give or take the step that crosses the limit. The way takes about 5.3 s, so
    // the rest of the 10 s shows that it stays there.
    EXPECT_NEAR(X(e), 80.0f, kSpeed * kDt);
    EXPECT_TRUE(e.walk->Idle);
}

// With no "Character" in the scene the target stays null. The frame must still count down the
// effects: the fireball's slow lasts 0.5 s, so 0.6 s is enough for it to end and give the speed
// back.
TEST_F(EnemyWalkTest, WithoutATargetTheChaseIsSkippedButEffectsRunOut) {
    EnemyParts e = Enemy();
    world.Step(1, kDt);
    EXPECT_EQ(e.walk->target.get(), nullptr);
    e.walk->OnTriggerEnter2D(Touch("FireBall"));
    world.StepSeconds(0.6f, kDt);
    EXPECT_FALSE(e.walk->Slowing60Activator);
    EXPECT_EQ(e.walk->moveSpeed, kSpeed);
    EXPECT_EQ(X(e), 0.0f);
    // The animator is still fed on frames that have nothing to chase.
    EXPECT_GT(e.anim->BoolSetCount("Walk"), 0);
}

// A controlled enemy may chase what hangs from an enemy; when that is itself, its
// step carries the goal along, and the stop rule measures the goal where it went.
TEST_F(EnemyWalkTest, AGoalHangingFromTheEnemyIsMeasuredWhereItsStepTookIt) {
    EnemyParts e = Enemy();
    GameObject* mark = world.Create("Mark", e.root);
    // Beyond the limit of 20 by 0.1, which is less than one step of 0.3. Measured against the
    // place the mark had before the step, the gap would be 19.8 and the enemy would stop; measured
    // where the mark was carried, it is still 20.1.
    mark->transform().SetLocalPosition({-20.1f, 0.0f, 0.0f});
    world.Step(1, kDt);
    e.walk->target = mark;
    const float before = X(e);
    world.Step(1, kDt);
    // Only the size of the step is checked: the mark is a child, so a flip of the enemy's x scale
    // mirrors it to the other side and changes the direction of the walk.
    EXPECT_NEAR(std::fabs(X(e) - before), kSpeed * kDt, 1e-4f);
    EXPECT_NEAR(Distance(e.root->transform().position(), mark->transform().position()), 20.1f, 1e-4f);
    // Still beyond NotCloseThan (20): it walks on.
    EXPECT_TRUE(e.walk->Walk);
    EXPECT_FALSE(e.walk->Idle);
}

// The step towards the goal lands exactly where the plain rule puts it: a move of
// moveSpeed * dt along the flat line to the goal, or onto the goal when that is
// nearer, whatever the depths of the two.
struct StepCase {
    const char* what;
    Vec3 enemy;
    Vec3 goal;
    // 15 gives a step of 0.3. 5000 gives a step of 100, longer than the 50 to a goal at (30, 40),
    // so the enemy must land on the goal and not overshoot.
    float moveSpeed;
};

class EnemyWalkStepTest : public ::testing::TestWithParam<StepCase> {};

// The coordinates are compared with EXPECT_EQ, so the walk must do its float arithmetic in an
// order that rounds like the formula below. A rewrite that is equal on paper, such as dividing
// delta by length first, can differ in the last bit and fail here.
TEST_P(EnemyWalkStepTest, StepLandsWhereThePlainRulePutsIt) {
    const StepCase c = GetParam();
    SCOPED_TRACE(c.what);
    TestWorld world;
    world.Create("Character")->transform().SetPosition(c.goal);
    // A bare object with nothing but the walk on it: the component has to get through its frame
    // without a body, an animator or any child regions.
    GameObject* enemy = world.Create("Walker");
    enemy->transform().SetPosition(c.enemy);
    auto* walk = enemy->AddComponent<EnemyWalk>();
    walk->moveSpeed = c.moveSpeed;
    // Takes the upper limit of the chase out of play, so that the outcome depends on the step
    // alone.
    walk->distance = 1e9f;
    world.Step(1, kDt);

    const Vec2 from = c.enemy.xy();
    const Vec2 delta = c.goal.xy() - from;
    const float length = delta.Length();
    const float step = c.moveSpeed * kDt;
    // For the enemy at depth 5 the flat line is (60, -40), 72.11 long, so 0.3 / 72.11 = 0.00416 of
    // it is walked, to about (0.2496, -0.1664). With the depth gap of 7 counted in, the length
    // would be 72.45 and the step too short. The test for a zero length keeps the division from
    // being reached with 0.
    const Vec2 expected = length <= step || length == 0.0f ? c.goal.xy() : from + delta * (step / length);
    const Vec3 at = enemy->transform().position();
    EXPECT_EQ(at.x, expected.x);
    EXPECT_EQ(at.y, expected.y);
    EXPECT_EQ(at.z, 0.0f);
}

// Depth is varied because it must not enter the length. The square of 1e-30 underflows to 0 in a
// float, so that case has a depth that is not zero yet vanishes once squared.
INSTANTIATE_TEST_SUITE_P(
    Steps, EnemyWalkStepTest,
    ::testing::Values(
        StepCase{"same depth", {0.0f, 0.0f, 0.0f}, {100.0f, 3.0f, 0.0f}, 15.0f},
        StepCase{"the enemy deeper", {0.0f, 0.0f, 5.0f}, {60.0f, -40.0f, -2.0f}, 15.0f},
        StepCase{"the goal deeper", {10.0f, 7.0f, 0.0f}, {-50.0f, 20.0f, 9.0f}, 15.0f},
        StepCase{"a depth too small to square", {0.0f, 0.0f, 1e-30f}, {50.0f, 10.0f, 0.0f}, 15.0f},
        StepCase{"far from the origin", {1000.25f, -333.3f, 0.0f}, {1100.5f, -300.1f, 0.0f}, 15.0f},
        StepCase{"a step past the goal", {0.0f, 0.0f, 0.0f}, {30.0f, 40.0f, 0.0f}, 5000.0f},
        StepCase{"a step past a deeper goal", {0.0f, 0.0f, 2.0f}, {30.0f, -40.0f, 0.0f}, 5000.0f}));

TEST_F(EnemyWalkTest, TargetThatIsGoneStopsTheChase) {
    GameObject* heroine = Heroine({-100.0f, 0.0f, 0.0f});
    EnemyParts e = Enemy();
    world.Step(5, kDt);
    world.scene().Destroy(heroine);
    // Destroy is given one frame to take effect before the position is noted, so a last step made
    // in that frame does not count as chasing.
    world.Step(1, kDt);
    const float stoppedAt = X(e);
    world.Step(10, kDt);
    EXPECT_EQ(X(e), stoppedAt);
}

// ---- rangers ---------------------------------------------------------------------------------

TEST_F(EnemyWalkTest, RangerBelowFiveBacksOffFacingAwayWithoutItsRangedChildAndTurnsBackBeyondFive) {
    // To the left and closer than 5, so backing off means walking to the right.
    GameObject* heroine = Heroine({-3.0f, 0.0f, 0.0f});
    EnemyValues v;
    v.ranger = true;
    EnemyParts e = Enemy(v);
    GameObject* ranged = e.walk->RangedAttack.get();
    GameObject* rangedControlled = e.walk->RangedAttackWhenControlled.get();

    auto gap = [&] { return Distance(e.root->transform().position(), heroine->transform().position()); };
    // After six frames the gap is 3 + 6 * 0.3 = 4.8, after seven it is 5.1, and the eighth frame
    // is the one that notices. The limit of 30 ends the loop if the retreat never does.
    int frames = 0;
    do {
        world.Step(1, kDt);
        ++frames;
        // Leaves before the checks, since the frame that ends the retreat has already turned the
        // enemy round and switched its shooter back on.
        if (!e.walk->GoAwayActivator) break;
        SCOPED_TRACE(frames);
        EXPECT_TRUE(e.walk->facingRight);  // away from the heroine on its left
        EXPECT_GT(e.root->transform().localScale().x, 0.0f);
        EXPECT_FALSE(ranged->activeSelf());
        EXPECT_TRUE(e.walk->Walk);
        EXPECT_FALSE(e.walk->Idle);
    } while (frames < 30);

    // 3 + 0.3 per frame: the frame that finds it past 5 turns it back and stops it.
    EXPECT_EQ(frames, 8);
    EXPECT_GT(gap(), 5.0f);
    EXPECT_FALSE(e.walk->facingRight);
    EXPECT_TRUE(ranged->activeSelf());
    // Ending the retreat brings back the ordinary shooter only; its controlled twin belongs to
    // mind control and stays off.
    EXPECT_FALSE(rangedControlled->activeSelf());
    EXPECT_TRUE(e.walk->Idle);

    // Between 5 and 20 the ranger neither backs off nor comes closer, so it stands where the
    // retreat left it.
    const float x = X(e);
    world.Step(10, kDt);
    EXPECT_EQ(X(e), x);
}

// ---- facing ----------------------------------------------------------------------------------

struct FacingCase {
    // The sign may contradict facingRight, as in {1, false} and {-0.5, true}; the first frame then
    // has to put it right while keeping the size.
    float createdScaleX;
    bool facingRight;
};

class EnemyWalkFacingTest : public EnemyWalkTest, public ::testing::WithParamInterface<FacingCase> {};

// The x scale is driven from three sides here: the chase turning towards the heroine, Flip called
// from outside and the scale negated behind the walk's back. After each frame its sign must agree
// with facingRight again.
TEST_P(EnemyWalkFacingTest, XScaleSignMatchesTheFacingAfterEveryFrame) {
    const FacingCase c = GetParam();
    GameObject* heroine = Heroine({-60.0f, 0.0f, 0.0f});
    EnemyValues v;
    v.facingRight = c.facingRight;
    EnemyParts e = Enemy(v);
    e.root->transform().SetLocalScale({c.createdScaleX, 3.0f, 1.0f});
    const float size = std::fabs(c.createdScaleX);

    for (int frame = 0; frame < 90; ++frame) {
        // The heroine changes sides; the test meddles with the scale and the facing in between.
        if (frame % 10 == 0) heroine->transform().SetPosition({frame % 20 == 0 ? 60.0f : -60.0f, 0.0f, 0.0f});
        // The periods of 10, 7 and 11 frames make the disturbances fall alone and together; at
        // frame 10, for example, the heroine changes sides and Flip is called before the same
        // step.
        if (frame % 7 == 3) e.walk->Flip();
        if (frame % 11 == 5)
            e.root->transform().SetLocalScale({-e.root->transform().localScale().x, 3.0f, 1.0f});
        world.Step(1, kDt);
        SCOPED_TRACE(frame);
        const float x = e.root->transform().localScale().x;
        // Exact equality: the size must survive 90 frames of sign changes without drifting, and y
        // must not be touched.
        EXPECT_EQ(x, e.walk->facingRight ? size : -size);
        EXPECT_EQ(e.root->transform().localScale().y, 3.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, EnemyWalkFacingTest,
                         ::testing::Values(FacingCase{1.0f, false}, FacingCase{-2.0f, false},
                                           FacingCase{2.0f, true}, FacingCase{-0.5f, true}));

// ---- physics ----------------------------------------------------------------------------------

TEST_F(EnemyWalkTest, HorizontalVelocityIsZeroedEveryFixedStepAndAKnockBackActsForOneStep) {
    // There is no heroine, so whatever happens to the velocity comes from the fixed step and not
    // from the chase. Only x is cleared; y must pass through.
    EnemyParts e = Enemy();
    e.body->velocity = {5.0f, 3.0f};
    world.Step(1, kDt);
    EXPECT_EQ(e.body->velocity.x, 0.0f);
    EXPECT_NEAR(e.body->velocity.y, 3.0f, 1e-4f);

    e.walk->OnTriggerEnter2D(Touch("Mine"));
    world.Step(1, kDt);
    // A force F acting for one step changes the velocity by F * dt / mass. It is positive because
    // the enemy faces left and is pushed backward. The zeroing must therefore come before the
    // force is applied, or the push would never show.
    EXPECT_NEAR(e.body->velocity.x, e.walk->forceWhenAttacked * kDt / e.body->mass, 1e-2f);
    world.Step(1, kDt);
    EXPECT_EQ(e.body->velocity.x, 0.0f);
}

// ---- reactions by tag ------------------------------------------------------------------------------

struct ReactionCase {
    const char* tag;
    // The complete list: the test goes through all eight effects and expects those not named here
    // to be off.
    std::vector<Activator> starts;
    Vec2 force;  ///< x backward (+x for an enemy facing left), y up
    int rainStun = 0;
    // The random values the contact is to draw, in order. Left empty, it also states that the
    // contact draws none.
    std::vector<float> rolls = {};
    bool facingRight = false;
};

class EnemyWalkReactionTest : public EnemyWalkTest, public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(EnemyWalkReactionTest, ContactStartsItsEffectAndPushesBackward) {
    const ReactionCase& c = GetParam();
    // Has to come before the enemy is created, because it reads the perk then.
    keys::RainStun.Set(world.store(), c.rainStun);
    EnemyValues v;
    v.facingRight = c.facingRight;
    EnemyParts e = Enemy(v);
    world.Step(1, kDt);
    // Scripted after the first frame, so that only the contact can use up the values.
    world.Script(c.rolls);

    e.walk->OnTriggerEnter2D(Touch(c.tag));
    for (Activator a : kAllEffects) {
        const bool expected = std::find(c.starts.begin(), c.starts.end(), a) != c.starts.end();
        EXPECT_EQ(e.walk->*a, expected);
    }
    // Read before the next step, while the force is still waiting to be applied to the body.
    EXPECT_FLOAT_EQ(e.body->pendingForce().x, c.force.x);
    EXPECT_FLOAT_EQ(e.body->pendingForce().y, c.force.y);
    // Nothing left over and nothing drawn beyond the script: the contact made exactly the listed
    // number of rolls.
    EXPECT_EQ(world.random().Remaining(), 0u);
    EXPECT_EQ(world.random().Overdrawn(), 0u);
}

using W = EnemyWalk;
// The rain's stun needs a roll strictly below 0.15: 0.15 itself only slows, 0.1499 slows and
// stuns. The two mine rows differ in facing alone, which mirrors the x force and leaves y as it
// is.
INSTANTIATE_TEST_SUITE_P(
    Tags, EnemyWalkReactionTest,
    ::testing::Values(
        ReactionCase{"FireBall", {&W::Slowing60Activator}, {0.0f, 0.0f}},
        ReactionCase{"Rain", {}, {0.0f, 0.0f}},
        ReactionCase{"Rain", {&W::Slowing40Activator}, {0.0f, 0.0f}, 1, {0.15f}},
        ReactionCase{"Rain", {&W::Slowing40Activator, &W::Stunned05Activator}, {0.0f, 0.0f}, 1, {0.1499f}},
        ReactionCase{"Rain", {}, {0.0f, 0.0f}, 2},  // only a stored 1 owns the perk
        ReactionCase{"Mine", {&W::Slowing80Activator}, {3500.0f, 7000.0f}},
        ReactionCase{"Mine", {&W::Slowing80Activator}, {-3500.0f, 7000.0f}, 0, {}, true},
        ReactionCase{"PlayersAttack", {&W::Immobilized03Activator}, {3500.0f, 10.0f}},
        ReactionCase{"Ulta", {&W::Stunned1Activator}, {35000.0f, 100.0f}},
        ReactionCase{"Levitation", {&W::Immobilized5Activator}, {0.0f, 7000.0f}},
        ReactionCase{"Controll", {}, {0.0f, 0.0f}}, ReactionCase{"Untagged", {}, {0.0f, 0.0f}},
        ReactionCase{"Money", {}, {0.0f, 0.0f}}, ReactionCase{"Enemy", {}, {0.0f, 0.0f}}));

TEST_F(EnemyWalkTest, UntaggedContactPlaysTheFallSoundWhereThereIsOne) {
    EnemyParts e = Enemy();
    world.Step(1, kDt);
    e.walk->OnTriggerEnter2D(Touch("Untagged"));  // no "KnightFall" in this scene
    es::test::AddSounds(world, {"KnightFall"});
    // A second enemy, created once the sound exists, so the result does not depend on whether the
    // sound is looked up at the start or at the contact.
    EnemyParts later = Enemy({}, {50.0f, 0.0f, 0.0f});
    world.Step(1, kDt);
    later.walk->OnTriggerEnter2D(Touch("Untagged"));
    EXPECT_EQ(es::test::Sound(world, "KnightFall")->playCount(), 1);
}

// The other reactions are handed their collider directly; here the contact has to come out of the
// physics, so the layers, the trigger flag and the body all matter.
TEST_F(EnemyWalkTest, FireballFlyingIntoTheEnemySlowsIt) {
    Heroine({-100.0f, 0.0f, 0.0f});
    EnemyParts e = Enemy();
    world.Step(1, kDt);
    GameObject* fireball = world.Create("FireBall");
    fireball->SetTag("FireBall");
    fireball->SetLayer(es::test::LayerNamed("PlayerAttack"));
    fireball->transform().SetPosition({-10.0f, 0.0f, 0.0f});
    auto* rb = fireball->AddComponent<Rigidbody2D>();
    rb->gravityScale = 0.0f;
    rb->velocity = {200.0f, 0.0f};
    auto* box = fireball->AddComponent<BoxCollider2D>();
    box->isTrigger = true;
    // At 200 a second the fireball covers the 10 to the enemy in 0.05 s, moving 4 a frame. After
    // 0.1 s it has passed through, and the 0.5 s slow is still running.
    world.StepSeconds(0.1f, kDt);
    EXPECT_TRUE(e.walk->Slowing60Activator);
    EXPECT_FLOAT_EQ(e.walk->moveSpeed, kSpeed * 0.4f);
}

// ---- timed effects -------------------------------------------------------------------------------------

struct RestartCase {
    const char* tag;
    Activator running;
    // How long the effect lasts from a single hit; it must match the walk's own timing, since
    // every check is placed as a fraction of it.
    float duration;
};

class EnemyWalkRestartTest : public EnemyWalkTest, public ::testing::WithParamInterface<RestartCase> {};

// For the mine's 2 s the hits fall at 0 and 1.2 s. At 3.0 s the effect must still run, although
// the first hit would have ended at 2 s, and at 3.24 s it must be over.
TEST_P(EnemyWalkRestartTest, SecondHitOfTheSameKindCountsTheDurationFromItself) {
    const RestartCase c = GetParam();
    // Without the perk rain starts no effect at all, and its row would have nothing to restart.
    keys::RainStun.Set(world.store(), 1);
    EnemyParts e = Enemy();
    world.Step(1, kDt);
    e.walk->OnTriggerEnter2D(Touch(c.tag));
    world.StepSeconds(c.duration * 0.6f, kDt);
    ASSERT_TRUE(e.walk->*c.running);
    e.walk->OnTriggerEnter2D(Touch(c.tag));

    world.StepSeconds(c.duration * 0.9f, kDt);
    EXPECT_TRUE(e.walk->*c.running);
    // Two frames beyond the full duration, to allow for the frame in which the countdown notices
    // its end.
    world.StepSeconds(c.duration * 0.1f + 2.0f * kDt, kDt);
    EXPECT_FALSE(e.walk->*c.running);
    EXPECT_EQ(e.walk->moveSpeed, kSpeed);
}

INSTANTIATE_TEST_SUITE_P(Effects, EnemyWalkRestartTest,
                         ::testing::Values(RestartCase{"FireBall", &W::Slowing60Activator, 0.5f},
                                           RestartCase{"Rain", &W::Slowing40Activator, 2.0f},
                                           RestartCase{"Mine", &W::Slowing80Activator, 2.0f},
                                           RestartCase{"PlayersAttack", &W::Immobilized03Activator, 0.3f},
                                           RestartCase{"Ulta", &W::Stunned1Activator, 1.0f}));

TEST_F(EnemyWalkTest, FireballRainAndMineSlowsTogetherLeaveAFifthOfTheSpeed) {
    keys::RainStun.Set(world.store(), 1);
    Heroine({-100.0f, 0.0f, 0.0f});
    EnemyParts e = Enemy();
    world.Step(1, kDt);
    // The strongest slow comes first and the weakest last, so the result shows that the order of
    // the hits does not decide. Slows do not multiply either: 0.2 * 0.4 * 0.6 would leave 0.72,
    // not 3.
    for (const char* tag : {"Mine", "FireBall", "Rain"}) e.walk->OnTriggerEnter2D(Touch(tag));
    world.Step(1, kDt);
    EXPECT_FLOAT_EQ(e.walk->moveSpeed, kSpeed * 0.2f);

    // Measured over a further frame, because a frame moves at the speed the one before it left.
    // That gives 3 * 0.02 = 0.06.
    const float x = X(e);
    world.Step(1, kDt);
    EXPECT_NEAR(x - X(e), kSpeed * 0.2f * kDt, 1e-4f);
}

// The root outranks the slow while both run. When it ends it writes the base speed of 15, and the
// slow, still running, brings it down to 3 one frame later. Anything that reads moveSpeed has to
// expect that single frame.
TEST_F(EnemyWalkTest, AnEndingEffectRestoresTheBaseSpeedForAFrameWhileAnEarlierOneRuns) {
    EnemyParts e = Enemy();
    world.Step(1, kDt);
    e.walk->OnTriggerEnter2D(Touch("Mine"));           // slow, 2 s
    e.walk->OnTriggerEnter2D(Touch("PlayersAttack"));  // root, 0.3 s
    bool sawFullSpeed = false;
    // 30 frames are 0.6 s, twice the length of the root; the ASSERT below catches a root that
    // never ends.
    for (int i = 0; i < 30 && !sawFullSpeed; ++i) {
        world.Step(1, kDt);
        if (e.walk->Immobilized03Activator) {
            EXPECT_EQ(e.walk->moveSpeed, 0.0f);
        } else {
            sawFullSpeed = true;
            EXPECT_EQ(e.walk->moveSpeed, kSpeed);
        }
    }
    ASSERT_TRUE(sawFullSpeed);
    world.Step(1, kDt);
    EXPECT_FLOAT_EQ(e.walk->moveSpeed, kSpeed * 0.2f);
}

struct StunCase {
    const char* tag;
    int profoundControl;
    std::vector<float> rolls;
    float duration;
    // Whether the two hop regions go off as well; of the three stuns only the one from "Ulta" does
    // that.
    bool jumpsOff;
};

class EnemyWalkStunTest : public EnemyWalkTest, public ::testing::WithParamInterface<StunCase> {};

TEST_P(EnemyWalkStunTest, StunSwitchesTheAttackChildrenOffWhileItRunsAndBackOnAtItsEnd) {
    const StunCase c = GetParam();
    keys::RainStun.Set(world.store(), 1);
    keys::LevitationProfoundControl.Set(world.store(), c.profoundControl);
    EnemyValues v;
    v.ranger = true;
    // At 10 the ranger neither backs off nor approaches. A retreat would switch its shooter off by
    // itself and hide what the stun does.
    Heroine({-10.0f, 0.0f, 0.0f});
    EnemyParts e = Enemy(v);
    // A levitation that may lift the enemy takes another path; the 2 s stun comes only when
    // lifting is refused and the perk is owned.
    e.walk->AllowLevitation = false;
    world.Step(1, kDt);
    world.Script(c.rolls);
    e.walk->OnTriggerEnter2D(Touch(c.tag));

    GameObject* ranged = e.walk->RangedAttack.get();
    GameObject* obstacle = e.walk->JumpTriggerObstacle.get();
    GameObject* leap = e.walk->JumpTriggerPlayer.get();
    // Samples close to the end and then two frames past it: for the 1 s stun at 0.94 s and at 1.04
    // s.
    world.StepSeconds(c.duration - 3.0f * kDt, kDt);
    EXPECT_FALSE(e.attack->activeSelf());
    EXPECT_FALSE(ranged->activeSelf());
    EXPECT_EQ(obstacle->activeSelf(), !c.jumpsOff);
    EXPECT_EQ(leap->activeSelf(), !c.jumpsOff);
    EXPECT_FALSE(e.walk->AttackWhenControlled->activeSelf());

    world.StepSeconds(5.0f * kDt, kDt);
    EXPECT_TRUE(e.attack->activeSelf());
    EXPECT_TRUE(ranged->activeSelf());
    EXPECT_TRUE(obstacle->activeSelf());
    EXPECT_TRUE(leap->activeSelf());
    // Switching the children back on must leave out the controlled strike, which has no business
    // being live outside mind control.
    EXPECT_FALSE(e.walk->AttackWhenControlled->activeSelf());
}

// The roll of 0 for rain is below 0.15 and so forces its stun.
INSTANTIATE_TEST_SUITE_P(Stuns, EnemyWalkStunTest,
                         ::testing::Values(StunCase{"Rain", 0, {0.0f}, 0.5f, false},
                                           StunCase{"Ulta", 0, {}, 1.0f, true},
                                           StunCase{"Levitation", 1, {}, 2.0f, false}));

// An enemy that cannot be lifted is held and stunned by levitation only when the
// perk's stored value is exactly 1.
TEST_F(EnemyWalkTest, ProfoundControlHoldsTheUnliftableOnlyWhenOwned) {
    for (int perk : {0, 1, 2}) {
        SCOPED_TRACE(perk);
        // Each enemy reads the perk when it is created, so one scene serves all three.
        keys::LevitationProfoundControl.Set(world.store(), perk);
        // 60 apart, so that the three enemies in the one scene do not touch.
        EnemyParts e = Enemy({}, {static_cast<float>(60 * perk), 0.0f, 0.0f});
        e.walk->AllowLevitation = false;
        world.Step(1, kDt);
        e.walk->OnTriggerEnter2D(Touch("Levitation"));
        EXPECT_EQ(e.walk->Immobilized5Activator, perk == 1);
        EXPECT_EQ(e.walk->Stunned2Activator, perk == 1);
        EXPECT_FALSE(e.walk->Levitated);
    }
}

TEST_F(EnemyWalkTest, KnockBackFlagOfTheStrikeTriggerPausesTheEnemyForStunDuration) {
    struct Row {
        int enragedTimes;
        float pause;
    };
    // Each UpdateSpeed halves StunDuration, so one enraging turns the pause of 0.5 s into 0.25 s.
    // A world of its own for each row keeps the first enemy out of the second run.
    for (const Row row : {Row{0, 0.5f}, Row{1, 0.25f}}) {
        SCOPED_TRACE(row.enragedTimes);
        TestWorld fresh;
        GameObject* heroine = fresh.Create("Character");
        heroine->transform().SetPosition({-100.0f, 0.0f, 0.0f});
        EnemyParts e = es::test::CreateEnemy(fresh);
        fresh.Step(1, kDt);
        for (int i = 0; i < row.enragedTimes; ++i) e.walk->UpdateSpeed();

        // The strike raises its flag for a tenth of a second. The frame that takes it
        // still moves at the speed the previous frame left.
        e.trigger->AttackCdStun = true;
        // The flag is lowered again before either pause is over, so the pause must run on its own
        // timer and not just follow the flag. Left raised, it could start a second pause.
        e.trigger->Invoke("AttackCdStunFalse", 0.1f);
        fresh.Step(1, kDt);
        // Noted after the frame that took the flag, since that frame still moved.
        const float start = e.root->transform().position().x;
        fresh.StepSeconds(row.pause - 3.0f * kDt, kDt);
        EXPECT_EQ(e.root->transform().position().x, start);
        EXPECT_TRUE(e.walk->AttackCdStun);
        fresh.StepSeconds(3.0f * kDt, kDt);
        EXPECT_FALSE(e.walk->AttackCdStun);
        // The timer has to be back at zero, or the next strike would get a shortened pause.
        EXPECT_EQ(e.walk->AttackCdStunTimer, 0.0f);
        // Two frames: the one that ends the pause restores the speed, and only a later one is sure
        // to move with it.
        fresh.Step(2, kDt);
        EXPECT_LT(e.root->transform().position().x, start);
    }
}

TEST_F(EnemyWalkTest, UnderControlThePauseComesFromTheControlledTriggerOnly) {
    GameObject* prey = world.Create("Prey");
    prey->SetTag("Alive");
    prey->transform().SetPosition({-100.0f, 0.0f, 0.0f});
    EnemyParts e = Enemy();
    world.Step(1, kDt);
    e.walk->OnTriggerEnter2D(Touch("Controll"));
    // Past the tenth of a second after which control swaps the strike children, so the controlled
    // trigger is the one in use.
    world.StepSeconds(0.2f, kDt);

    // The ordinary trigger's flag means nothing to a controlled enemy...
    e.trigger->AttackCdStun = true;
    world.Step(2, kDt);
    EXPECT_FALSE(e.walk->AttackCdStun);
    e.trigger->AttackCdStun = false;
    // ...its controlled trigger's flag stops it for StunDuration.
    e.controlledTrigger->AttackCdStun = true;
    e.controlledTrigger->Invoke("AttackCdStunFalse", 0.1f);
    world.Step(1, kDt);
    const float start = X(e);
    // Checked at about 0.42 s and 0.57 s after the flag was taken, on either side of the 0.5 s
    // pause.
    world.StepSeconds(0.4f, kDt);
    EXPECT_TRUE(e.walk->AttackCdStun);
    EXPECT_EQ(X(e), start);
    world.StepSeconds(0.15f, kDt);
    EXPECT_FALSE(e.walk->AttackCdStun);
    world.Step(2, kDt);
    EXPECT_LT(X(e), start);
}

// ---- levitation ---------------------------------------------------------------------------------------

TEST_F(EnemyWalkTest, LevitationLiftsFreezesTheHeightAfterHalfASecondAndLetsGoAfterFive) {
    Heroine({-100.0f, 0.0f, 0.0f});
    EnemyValues v;
    // Neither the 0 used while lifted nor 1, so the value restored at the end can only be the one
    // the enemy remembered.
    v.gravityScale = 2.0f;
    EnemyParts e = Enemy(v);
    world.Step(1, kDt);
    EXPECT_EQ(e.walk->GravityToSetAfterLavitated, 2.0f);
    e.walk->OnTriggerEnter2D(Touch("Levitation"));
    EXPECT_TRUE(e.walk->Levitated);
    EXPECT_EQ(e.body->gravityScale, 0.0f);
    EXPECT_FLOAT_EQ(e.body->pendingForce().y, 7000.0f);

    // The checks fall at 0.4 s, still rising; 0.6 s, height frozen; 4.8 s, still held; and 5.1 s,
    // let go. Rotation stays frozen throughout, so freezing and releasing the height must not drop
    // that bit.
    world.StepSeconds(0.4f, kDt);
    EXPECT_EQ(e.body->constraints, constraints::FreezeRotation);
    world.StepSeconds(0.2f, kDt);
    EXPECT_EQ(e.body->constraints, constraints::FreezePositionY | constraints::FreezeRotation);
    const float x = X(e);
    world.StepSeconds(4.2f, kDt);
    EXPECT_EQ(X(e), x);
    EXPECT_EQ(e.walk->moveSpeed, 0.0f);

    world.StepSeconds(0.3f, kDt);
    EXPECT_FALSE(e.walk->Levitated);
    EXPECT_EQ(e.body->gravityScale, 2.0f);
    EXPECT_EQ(e.body->constraints, constraints::FreezeRotation);
    EXPECT_EQ(e.walk->moveSpeed, kSpeed);
    // The release restores the speed during its frame; the next one walks with it.
    world.Step(1, kDt);
    EXPECT_LT(X(e), x);
}

TEST_F(EnemyWalkTest, LevitationOnAnUnliftableEnemyWithThePerkHoldsItFiveSecondsAndDisarmsItTwo) {
    keys::LevitationProfoundControl.Set(world.store(), 1);
    Heroine({-100.0f, 0.0f, 0.0f});
    EnemyValues v;
    // Worth noting that gravity, force and the height freeze all belong to the lift, so none of
    // them may appear on this path.
    v.gravityScale = 2.0f;
    EnemyParts e = Enemy(v);
    e.walk->AllowLevitation = false;
    world.Step(1, kDt);
    e.walk->OnTriggerEnter2D(Touch("Levitation"));
    EXPECT_FALSE(e.walk->Levitated);
    EXPECT_EQ(e.body->gravityScale, 2.0f);
    EXPECT_EQ(e.body->pendingForce().y, 0.0f);
    EXPECT_FALSE(e.walk->IsInvoking("FreezeY"));

    // The frame of the contact still moves at the speed the frame before left; so does the
    // one after the stun ends, since an ending effect restores the base speed until the
    // hold applies again. Every other frame of the five seconds stands still.
    world.Step(1, kDt);
    int framesAtSpeed = 0;
    // Starts at 1 because the contact frame has been taken already, so the loop ends after 250
    // frames, which is 5 s.
    int step = 1;
    for (; step < 250; ++step) {
        world.Step(1, kDt);
        if (e.walk->moveSpeed != 0.0f) ++framesAtSpeed;
        const float t = step * kDt;
        // From 1.9 s to 2.1 s nothing is checked, as the exact frame in which the 2 s stun ends is
        // not part of the rule.
        if (t < 1.9f) {
            EXPECT_FALSE(e.attack->activeSelf()) << t;
        } else if (t > 2.1f) {
            EXPECT_TRUE(e.attack->activeSelf()) << t;
        }
    }
    // This is the frame at about 2 s in which the ending stun writes the base speed before the
    // five-second hold sets it to 0 again.
    EXPECT_EQ(framesAtSpeed, 1);
    EXPECT_TRUE(e.walk->Immobilized5Activator);
    world.StepSeconds(0.1f, kDt);
    EXPECT_FALSE(e.walk->Immobilized5Activator);
    EXPECT_EQ(e.walk->moveSpeed, kSpeed);
}

TEST_F(EnemyWalkTest, LevitationWithoutThePerkOnAnUnliftableEnemyDoesNothing) {
    EnemyParts e = Enemy();
    e.walk->AllowLevitation = false;
    world.Step(1, kDt);
    e.walk->OnTriggerEnter2D(Touch("Levitation"));
    for (Activator a : kAllEffects) EXPECT_FALSE(e.walk->*a);
    EXPECT_FALSE(e.walk->Levitated);
}

// ---- mind control -------------------------------------------------------------------------------------

TEST_F(EnemyWalkTest, ControlTurnsTheEnemyForFiveSecondsSwappingItsPartsAndLayer) {
    GameObject* heroine = Heroine({-100.0f, 0.0f, 0.0f});
    EnemyValues v;
    v.ranger = true;
    EnemyParts e = Enemy(v);
    // Changed on purpose, so that finding "Enemy" later proves that the swap sets the tag. It is
    // still "Enemy" once control ends: the earlier tag is not brought back.
    e.root->SetTag("Untagged");
    GameObject* marker = e.walk->AliveIndicator.get();
    GameObject* prey = world.Create("Prey");
    prey->SetTag("Alive");
    // On the opposite side from the heroine, so the direction of the walk tells which of them is
    // the target.
    prey->transform().SetPosition({100.0f, 0.0f, 0.0f});
    GameObject* ranged = e.walk->RangedAttack.get();
    GameObject* rangedControlled = e.walk->RangedAttackWhenControlled.get();
    GameObject* attackControlled = e.walk->AttackWhenControlled.get();
    world.Step(1, kDt);

    e.walk->OnTriggerEnter2D(Touch("Controll"));
    EXPECT_TRUE(e.walk->InControll);
    // The old target is dropped in the contact itself and the new one is looked up in the next
    // frame; between the two it is null, and code reading it has to cope with that.
    EXPECT_EQ(e.walk->target.get(), nullptr);
    // Its own marker goes at once: otherwise it would be the first "Alive" it finds.
    EXPECT_FALSE(marker->activeSelf());
    world.Step(1, kDt);
    EXPECT_EQ(e.walk->target.get(), prey);
    EXPECT_TRUE(e.attack->activeSelf());  // the swap waits a tenth of a second

    world.StepSeconds(0.1f, kDt);
    EXPECT_FALSE(e.attack->activeSelf());
    EXPECT_TRUE(attackControlled->activeSelf());
    EXPECT_FALSE(e.pulse->enabled());
    EXPECT_TRUE(e.controlledPulse->enabled());
    EXPECT_EQ(e.root->tag(), "Enemy");
    EXPECT_FALSE(ranged->activeSelf());
    EXPECT_TRUE(rangedControlled->activeSelf());
    EXPECT_EQ(e.root->layer(), es::test::LayerNamed("ControlledEnemy"));
    EXPECT_TRUE(e.walk->facingRight);
    const float x = X(e);

    // With the frames before it this makes about 4.97 s since the contact, just short of the five;
    // the next 0.15 s go past the end.
    world.StepSeconds(4.85f, kDt);
    EXPECT_TRUE(e.walk->InControll);
    EXPECT_GT(X(e), x);
    world.StepSeconds(0.15f, kDt);
    // From here on everything that control changed must be undone together: target, marker, strike
    // children, pulses, layer and shooters.
    EXPECT_FALSE(e.walk->InControll);
    EXPECT_EQ(e.walk->target.get(), heroine);
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_TRUE(e.attack->activeSelf());
    EXPECT_FALSE(attackControlled->activeSelf());
    EXPECT_TRUE(e.pulse->enabled());
    EXPECT_FALSE(e.controlledPulse->enabled());
    EXPECT_EQ(e.root->layer(), es::test::LayerNamed("Enemy"));
    EXPECT_TRUE(ranged->activeSelf());
    EXPECT_FALSE(rangedControlled->activeSelf());
    EXPECT_EQ(e.root->tag(), "Enemy");
}

TEST_F(EnemyWalkTest, ControlledEnemyWithNothingAliveHasNoTarget) {
    Heroine({-100.0f, 0.0f, 0.0f});
    EnemyParts e = Enemy();
    world.Step(1, kDt);
    e.walk->OnTriggerEnter2D(Touch("Controll"));
    const float x = X(e);
    // The heroine is still in the scene, but a controlled enemy must not fall back on her; with no
    // target it stands still.
    world.Step(3, kDt);
    EXPECT_EQ(e.walk->target.get(), nullptr);
    EXPECT_EQ(X(e), x);
}

TEST_F(EnemyWalkTest, MindControlOnAnEnemyThatCannotBeControlledDoesNothing) {
    GameObject* heroine = Heroine({-100.0f, 0.0f, 0.0f});
    EnemyParts e = Enemy();
    e.walk->AllowMindControll = false;
    world.Step(1, kDt);
    e.walk->OnTriggerEnter2D(Touch("Controll"));
    // Well past the tenth of a second at which a swap would happen, so one that was wrongly
    // scheduled would show.
    world.StepSeconds(0.5f, kDt);
    EXPECT_FALSE(e.walk->InControll);
    EXPECT_EQ(e.walk->target.get(), heroine);
    EXPECT_TRUE(e.attack->activeSelf());
    EXPECT_EQ(e.root->layer(), es::test::LayerNamed("Enemy"));
}

// ---- enraging ---------------------------------------------------------------------------------------------

TEST_F(EnemyWalkTest, UpdateSpeedDoublesTheBaseSpeedForGoodHalvesThePauseAndSpeedsUpTheAnimation) {
    EnemyParts e = Enemy();
    world.Step(1, kDt);
    e.walk->UpdateSpeed();
    EXPECT_EQ(e.walk->oldSpeed, 30.0f);
    EXPECT_EQ(e.walk->moveSpeed, 30.0f);
    EXPECT_EQ(e.walk->StunDuration, 0.25f);
    EXPECT_EQ(e.anim->speed, 2.0f);

    // A slow that ends goes back to the new base speed.
    e.walk->OnTriggerEnter2D(Touch("FireBall"));
    // The fireball's slow lasts 0.5 s. What it restores is oldSpeed, which is why enraging has to
    // raise that field and not only moveSpeed.
    world.StepSeconds(0.6f, kDt);
    EXPECT_EQ(e.walk->moveSpeed, 30.0f);

    // Enraging adds up: a second call doubles 30 to 60 and halves 0.25 to 0.125.
    e.walk->UpdateSpeed();
    EXPECT_EQ(e.walk->oldSpeed, 60.0f);
    EXPECT_EQ(e.walk->StunDuration, 0.125f);
}

TEST_F(EnemyWalkTest, EnemyHealthEnragingSpeedsUpTheWalkAndThePulse) {
    es::test::AddCanvas(world);  // the enraging threshold comes with the growth factor
    EnemyParts e = Enemy();
    e.health->Rage = true;
    world.Step(1, kDt);
    e.health->ChangeHealth(-80.0f);
    // The damage goes through the health component, and one frame is allowed for the enraging to
    // reach the walk, the animator and both pulses, including the controlled one that is not in
    // use.
    world.Step(1, kDt);
    EXPECT_EQ(e.walk->oldSpeed, 30.0f);
    EXPECT_EQ(e.pulse->attackCd, 0.5f);
    EXPECT_EQ(e.controlledPulse->attackCd, 0.5f);
    EXPECT_EQ(e.anim->speed, 2.0f);
}

TEST_F(EnemyWalkTest, EnemyHealthFollowsTheFacingEveryFrame) {
    GameObject* heroine = Heroine({100.0f, 0.0f, 0.0f});
    EnemyParts e = Enemy();
    // One frame for the walk to turn and one for the health to take over the facing, so the order
    // in which the two update does not matter.
    world.Step(2, kDt);
    EXPECT_TRUE(e.health->FacingRight);
    heroine->transform().SetPosition({-100.0f, 0.0f, 0.0f});
    world.Step(2, kDt);
    EXPECT_FALSE(e.health->FacingRight);
}

TEST_F(EnemyWalkTest, DeathRemovesTheWalkThePulseAndTheGroundCheck) {
    Heroine({-100.0f, 0.0f, 0.0f});
    EnemyParts e = Enemy();
    world.Step(1, kDt);
    e.health->ChangeHealth(-1000.0f);
    world.Step(2, kDt);
    // Asked of the root again, which outlives them; e.walk and e.pulse point at removed components
    // by now and must not be followed.
    EXPECT_EQ(e.root->GetComponent<EnemyWalk>(), nullptr);
    EXPECT_EQ(e.root->GetComponent<es::game::EnemyAttackWithAnim>(), nullptr);
    EXPECT_EQ(e.root->GetComponent<es::game::MobGroundChecker>(), nullptr);
    const float x = X(e);
    world.Step(10, kDt);
    EXPECT_EQ(X(e), x);
}

}  // namespace
