// The dive from the air: the button works only in the air and once per jump,
// pays at the press, makes the heroine heavy; the landing opens the blast for
// 0.05 s and the clean-up gives her back her weight; the perk makes her immune
// for exactly that long.
#include <gtest/gtest.h>

#include "abilities/AtShift.h"
#include "abilities/AttackButton.h"
#include "abilities/AttackFromAir.h"
#include "combat/CombatLog.h"
#include "combat/Damage.h"
#include "combat/DmgOnCollide.h"
#include "flow/SetFalse.h"
#include "platform/physics/PlatformerController.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using es::game::AttackButton;
using es::game::AttackFromAir;
using es::test::TestWorld;

namespace {

// The normal and the dive weights differ in both values, so a test can tell from the body alone
// which state she is in.
constexpr float kMass = 25.0f;
constexpr float kGravity = 20.0f;
constexpr float kDiveMass = 60.0f;
constexpr float kDiveGravity = 80.0f;

/// Ground, the heroine with her controller, mana and health, the movement and
/// strike buttons, and the air-attack button wired to a dive object, its landing
/// blast and the clean-up object as the battle has them.
class DiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Stored before the components that use it are created. It keeps the mana from refilling,
        // so the tests can compare exact amounts after many frames.
        es::game::keys::ManaRegenPer.Set(world.store(), -100.0f);
        es::game::keys::BaseHealth.Set(world.store(), 100.0f);
        es::test::AddSounds(world, {"AirAttackCast", "AirAttackHit"});
        GameObject* ground = world.Create("Ground");
        ground->SetLayer(PhysicsLayers::NameToLayer("Ground"));
        // The box is 10 high and centred at -5, so the ground's surface lies at y 0. The heroine's
        // box is 16 high and centred at 8, so she starts standing on it, with the feet marker at y
        // 0 too.
        ground->transform().SetPosition({0.0f, -5.0f, 0.0f});
        ground->AddComponent<BoxCollider2D>()->size = {400.0f, 10.0f, 0.0f};

        heroine = world.Create("Character");
        heroine->SetLayer(PhysicsLayers::NameToLayer("Player"));
        heroine->transform().SetPosition({0.0f, 8.0f, 0.0f});
        body = heroine->AddComponent<Rigidbody2D>();
        body->mass = kMass;
        body->gravityScale = kGravity;
        body->constraints = RigidbodyConstraints2D::FreezeRotation;
        heroine->AddComponent<BoxCollider2D>()->size = {8.0f, 16.0f, 0.0f};
        anim = heroine->AddComponent<Animator>();
        health = heroine->AddComponent<es::game::Damage>();
        mana = heroine->AddComponent<es::game::ManaScript>();
        feet = world.Create("GroundCheck", heroine);
        feet->transform().SetLocalPosition({0.0f, -8.0f, 0.0f});
        auto* controller = heroine->AddComponent<PlatformerController>();
        controller->groundCheck = feet;
        controller->groundedRadius = 1.0f;
        // Leaves her movement to the physics and to the positions the tests set.
        controller->useInput = false;

        dive = world.Create("AirAttack", heroine);
        // Both the dive object and its blast start inactive; the press switches on the first, the
        // landing the second.
        dive->SetActive(false);
        fromAir = dive->AddComponent<AttackFromAir>();
        blast = world.Create("Blast", dive);
        blast->SetActive(false);
        blast->SetLayer(PhysicsLayers::NameToLayer("PlayerAttack"));
        // With her standing at y 8 the blast is centred at y 2 and covers y -2 to 6, and 20 to
        // either side of her.
        blast->transform().SetLocalPosition({0.0f, -6.0f, 0.0f});
        auto* region = blast->AddComponent<BoxCollider2D>();
        region->isTrigger = true;
        region->size = {40.0f, 8.0f, 0.0f};
        blast->AddComponent<es::game::DmgOnCollide>();
        cleanUp = world.Create("AirAttackEnd", heroine);
        cleanUp->SetActive(false);
        // Both components sit on the clean-up object: one switches off the dive, the other the
        // clean-up object itself. Each is given the normal weight, so their order does not matter
        // to the body.
        for (GameObject* off : {dive, cleanUp}) {
            auto* s = cleanUp->AddComponent<es::game::SetFalse>();
            s->setFalse = off;
            s->rb = body;
            s->mass = kMass;
            s->gravity = kGravity;
        }
        fromAir->attackTrigger = blast;
        fromAir->Destroyer = cleanUp;
        fromAir->m_GroundCheck = feet;
        fromAir->m_WhatIsGround = PhysicsLayers::GetMask({"Ground"});

        left = world.Create("Left");
        right = world.Create("Right");
        jump = world.Create("Jump");
        strike = world.Create("Attack")->AddComponent<Button>();
        coolDown = world.Create("CoolDown")->AddComponent<Button>();
        GameObject* airButton = world.Create("AirAttackButton");
        button = airButton->AddComponent<Button>();
        auto* shift = airButton->AddComponent<es::game::AtShift>();
        shift->AttackFromAir = button;
        // The same feet marker and ground mask serve the button and the dive, so the two agree on
        // when she is on the ground.
        shift->m_GroundCheck = feet;
        shift->m_WhatIsGround = PhysicsLayers::GetMask({"Ground"});
        side = world.Create("SideActivator");

        press = heroine->AddComponent<AttackButton>();
        press->AttackFromAirActivator = dive;
        press->CoolDown = coolDown;
        press->Right = right;
        press->Left = left;
        press->Jump = jump;
        press->Attack = strike;
        press->SideActivator = side;
        press->mass = kDiveMass;
        press->gravity = kDiveGravity;
        press->rb = body;
    }

    /// Everything live, a few frames standing, then mana set.
    void Begin(float currentMana = 100.0f) {
        world.scene().SpawnAll();
        world.Step(5);
        // Set last, so that the start-up of the components in the frames before cannot overwrite
        // the amount a test asks for.
        mana->currentmana = currentMana;
    }
    /// Puts her high in the air at rest and lets one frame see it.
    void Airborne(float height = 60.0f) {
        heroine->transform().SetPosition({0.0f, height, 0.0f});
        // Clears the speed left from an earlier fall, so that every drop starts alike.
        body->velocity = {0.0f, 0.0f};
        world.Step();
    }
    /// Steps until her feet are on the ground again (at most two seconds).
    void UntilLanded() {
        // Gives up silently after 120 frames, so a test that depends on the landing has to check
        // m_Grounded itself.
        for (int i = 0; i < 120 && !fromAir->m_Grounded; ++i) world.Step();
    }
    int Casts() { return world.engine().Get<es::game::CombatLog>().of(es::game::DamageKind::Air).casts; }

    // Owns all the objects below; the plain pointers only refer to them. Each test gets a new
    // fixture and with it a new world.
    TestWorld world;
    GameObject* heroine = nullptr;
    GameObject* feet = nullptr;
    GameObject* dive = nullptr;
    GameObject* blast = nullptr;
    GameObject* cleanUp = nullptr;
    GameObject *left = nullptr, *right = nullptr, *jump = nullptr, *side = nullptr;
    Rigidbody2D* body = nullptr;
    Animator* anim = nullptr;
    es::game::Damage* health = nullptr;
    es::game::ManaScript* mana = nullptr;
    AttackFromAir* fromAir = nullptr;
    AttackButton* press = nullptr;
    Button* button = nullptr;
    Button* strike = nullptr;
    Button* coolDown = nullptr;
};

TEST_F(DiveTest, TheButtonIsUsableOnlyWhileSheIsOffTheGround) {
    Begin();
    EXPECT_FALSE(button->interactable);
    // Separate from interactable: on the ground the button is greyed out although the jump's
    // single use is still available.
    EXPECT_TRUE(press->AllowUse);
    Airborne();
    EXPECT_TRUE(button->interactable);
    UntilLanded();
    // One more frame lets the button's own ground check notice the landing.
    world.Step();
    EXPECT_FALSE(button->interactable);
}

struct ManaCase {
    float mana;
    bool dives;
};

class DiveManaTest : public DiveTest, public ::testing::WithParamInterface<ManaCase> {};

TEST_P(DiveManaTest, APressInTheAirNeedsTheWholeCostAndPaysAtOnce) {
    Begin(GetParam().mana);
    Airborne();
    // No step follows before the checks, so payment, weight, animation and sound must all happen
    // within the call itself.
    press->AttackFromAirActivator1();
    const float paid = GetParam().dives ? 15.0f : 0.0f;
    EXPECT_FLOAT_EQ(mana->currentmana, GetParam().mana - paid);
    EXPECT_EQ(dive->activeSelf(), GetParam().dives);
    EXPECT_EQ(body->mass, GetParam().dives ? kDiveMass : kMass);
    EXPECT_EQ(body->gravityScale, GetParam().dives ? kDiveGravity : kGravity);
    EXPECT_EQ(anim->TriggerCount("AttackingFromAir"), GetParam().dives ? 1 : 0);
    EXPECT_EQ(es::test::Sound(world, "AirAttackCast")->playCount(), GetParam().dives ? 1 : 0);
    // Works the other way round from the rest: it is active by default and a successful press
    // switches it off.
    EXPECT_EQ(side->activeSelf(), !GetParam().dives);
    EXPECT_EQ(Casts(), GetParam().dives ? 1 : 0);
}

// Exactly the cost of 15, just below it, nothing, and more than enough. The first two pin the
// comparison down: 15 must pass and 14.9 must not.
INSTANTIATE_TEST_SUITE_P(Mana, DiveManaTest,
                         ::testing::Values(ManaCase{15.0f, true}, ManaCase{14.9f, false},
                                           ManaCase{0.0f, false}, ManaCase{40.0f, true}));

TEST_F(DiveTest, OnlyTheFirstPressOfAJumpDivesAndLandingAllowsTheNext) {
    Begin(100.0f);
    // A jump that ends without a dive leaves the next jump its dive.
    Airborne();
    UntilLanded();
    Airborne();
    press->AttackFromAirActivator1();
    // A second press in the same frame must not be paid: 100 - 15 = 85 and not 70.
    press->AttackFromAirActivator1();
    EXPECT_FLOAT_EQ(mana->currentmana, 85.0f);
    EXPECT_FALSE(press->AllowUse);
    world.Step(3);
    press->AttackFromAirActivator1();
    EXPECT_FLOAT_EQ(mana->currentmana, 85.0f);

    UntilLanded();
    // Gives the blast and the clean-up time to finish, so the next jump starts with the dive
    // object off and her normal weight.
    world.StepSeconds(0.2f);
    Airborne();
    press->AttackFromAirActivator1();
    // The second dive is paid in full: 85 - 15 = 70.
    EXPECT_FLOAT_EQ(mana->currentmana, 70.0f);
    EXPECT_TRUE(dive->activeSelf());
    EXPECT_EQ(Casts(), 2);
}

TEST_F(DiveTest, TheLandingOpensTheBlastFor005sThenTheCleanUpRestoresHerWeight) {
    Begin();
    Airborne();
    press->AttackFromAirActivator1();
    int frames = 0;
    // Counts the frames of the fall and checks before each one that the blast is still closed; the
    // limit keeps the loop finite if she never lands.
    for (; frames < 120 && !fromAir->m_Grounded; ++frames) {
        EXPECT_FALSE(blast->activeSelf()) << "not before she lands";
        world.Step();
    }
    ASSERT_TRUE(fromAir->m_Grounded);
    EXPECT_LT(frames, 40) << "the dive falls fast";
    // Open from the first grounded frame until 0.05 s later (three frames of 1/60 s).
    const float openedAt = world.engine().time().time;
    EXPECT_TRUE(blast->activeSelf());
    EXPECT_GE(es::test::Sound(world, "AirAttackHit")->playCount(), 1);
    while (blast->activeSelf() && world.engine().time().time - openedAt < 0.2f) world.Step();
    // The tolerance is half a frame, about 0.008 s, so only three frames (0.05 s) fit; two (0.033
    // s) or four (0.067 s) would fail.
    EXPECT_NEAR(world.engine().time().time - openedAt, 0.05f, 0.5f * TestWorld::kFrame);
    EXPECT_TRUE(cleanUp->activeSelf());

    // The clean-up has only just been switched on; two frames let it put the dive away and restore
    // the weight.
    world.Step(2);
    EXPECT_FALSE(dive->activeSelf());
    EXPECT_EQ(body->mass, kMass);
    EXPECT_EQ(body->gravityScale, kGravity);
    // The later grounded frames' calls fall due too; afterwards all is at rest.
    world.StepSeconds(0.5f);
    EXPECT_FALSE(blast->activeSelf());
    EXPECT_FALSE(cleanUp->activeSelf()) << "the clean-up switches itself off";
    EXPECT_EQ(body->mass, kMass);
}

TEST_F(DiveTest, TheLandingBlastHitsTheEnemiesSheComesDownOn) {
    es::game::keys::BaseAir.Set(world.store(), 30.0f);
    world.Script({0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f});
    // 14 to the side is within the blast's reach of 20, while 80 is far outside it. Both enemies
    // are made before Begin, which spawns the scene.
    es::game::EnemyHealth* near = es::test::QuietKnight(world, {14.0f, 5.0f, 0.0f});
    es::game::EnemyHealth* far = es::test::QuietKnight(world, {80.0f, 5.0f, 0.0f});
    Begin();
    Airborne();
    press->AttackFromAirActivator1();
    world.StepSeconds(1.0f);
    // 500 - 30 = 470: the base damage once, with nothing added, although the blast stays open for
    // several frames.
    EXPECT_FLOAT_EQ(near->currenthealth, 470.0f);
    EXPECT_FLOAT_EQ(far->currenthealth, 500.0f);
    EXPECT_EQ(world.engine().Get<es::game::CombatLog>().of(es::game::DamageKind::Air).hits, 1);
}

struct ImmunityCase {
    int perk;
    bool immuneWhileDiving;
};

class DiveImmunityTest : public DiveTest, public ::testing::WithParamInterface<ImmunityCase> {};

TEST_P(DiveImmunityTest, ThePerkMakesHerImmuneFromThePressUntilTheBlastIsOver) {
    // Stored before Begin, so the perk is already in place when the scene spawns.
    es::game::keys::AirAttackImmunity.Set(world.store(), GetParam().perk);
    Begin();
    Airborne();
    press->AttackFromAirActivator1();
    // Checked without a step in between: the immunity must come with the press itself, not with
    // the next frame.
    EXPECT_EQ(health->Immune, GetParam().immuneWhileDiving);
    UntilLanded();
    EXPECT_EQ(health->Immune, GetParam().immuneWhileDiving) << "still while the blast is open";
    // Twice the 0.05 s of the blast, so the immunity must have ended with it.
    world.StepSeconds(0.1f);
    EXPECT_FALSE(health->Immune);
}

// The value 2 must act like 0: only exactly 1 grants the immunity.
INSTANTIATE_TEST_SUITE_P(Perk, DiveImmunityTest,
                         ::testing::Values(ImmunityCase{1, true}, ImmunityCase{0, false},
                                           ImmunityCase{2, false}));

TEST_F(DiveTest, WithoutThePerkTheDiveLeavesHerImmunityAlone) {
    Begin();
    // Without the perk the end of the dive must not clear a flag it never set, or it would cancel
    // an immunity from another source.
    health->Immune = true;  // from something else
    Airborne();
    press->AttackFromAirActivator1();
    UntilLanded();
    world.StepSeconds(0.3f);
    EXPECT_TRUE(health->Immune);
}

TEST_F(DiveTest, TheStaffButtonIsOffFor075sAndTheCoolDownButtonBackAfter05s) {
    Begin();
    // Switched off by the test, so that finding it on later proves the press brought it back.
    coolDown->SetEnabled(false);
    Airborne(400.0f);  // still falling when the staff comes back
    press->AttackFromAirActivator1();
    EXPECT_FALSE(strike->enabled());
    // The checks fall at 0.45, 0.55 and 0.77 s after the press, on both sides of 0.5 s for the
    // cool-down button and of 0.75 s for the staff.
    world.StepSeconds(0.45f);
    EXPECT_FALSE(coolDown->enabled());
    world.StepSeconds(0.1f);
    EXPECT_TRUE(coolDown->enabled());
    EXPECT_FALSE(strike->enabled());
    world.StepSeconds(0.22f);
    EXPECT_TRUE(strike->enabled());
    // Confirms that she is still in the air, so it was the time and not a landing that gave the
    // buttons back.
    EXPECT_FALSE(fromAir->m_Grounded);
}

}  // namespace
